#pragma once
// m_table: the in-memory table of found homographs. Records, a cursor over the rows
// the filter shows, bookmarks, locate, edit/post, append, delete, the filter
// predicate, and change notifications a view model can subscribe to.
#include "core/homographs/suggestion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc {

// Field capacities in bytes (text is cut without splitting a character).
constexpr std::size_t kOmographBytes = 40;
constexpr std::size_t kIndexBytes = 2;
constexpr std::size_t kPhraseBytes = 200;

struct FoundRecord {
    std::optional<bool> check;         // the user's mark; null until set
    std::string omograph;              // the homograph as the dictionary writes it
    std::string Index = "0";           // number of the variant written, "0" before
    std::string phrase;                // the phrase around the occurrence
    std::optional<std::int32_t> count; // records of this homograph after the last search
    // Where the record's word begins in the text (code points before it, CR LF = 2),
    // kept up to date by the replacement; none for records read from a file.
    std::optional<std::size_t> wordCharPos;
    // The variant the word's sentence points to, once suggested (never saved).
    std::optional<Suggestion> suggestion;

    bool operator==(const FoundRecord&) const = default;
};

// Cuts the text fields to their capacities.
void fitToCapacity(FoundRecord& r);

// The frequency filter's radio buttons.
enum class FrequencyRule { None, LessOrEqual, GreaterOrEqual };

// The filter predicate: the one-homograph filter when on, else the frequency rule.
// A null count is less than any number.
struct FoundFilter {
    bool oneHomograph = false;  // FilterCheckBox
    std::string FilterOmograph; // the homograph it shows
    FrequencyRule rule = FrequencyRule::None;
    std::int32_t value = 0; // FilterSpinEdit

    bool passes(const FoundRecord& r) const;
};

class FoundTableListener {
public:
    virtual ~FoundTableListener() = default;
    // Rows changed wholesale (filter, clear, bulk work, resume after suspension).
    virtual void tableReset() {}
    virtual void rowChanged(std::size_t /*row*/) {}
    virtual void rowInserted(std::size_t /*row*/) {}
    virtual void rowRemoved(std::size_t /*row*/) {}
    // The cursor moved; row is -1 when the table shows no record.
    virtual void currentChanged(long /*row*/) {}
};

class FoundTable {
public:
    using Bookmark = std::uint64_t;

    // --- content, whatever the filter shows
    const std::vector<FoundRecord>& allRecords() const { return m_records; }
    std::size_t totalCount() const { return m_records.size(); }
    void clear();
    // Replaces every record (cut to capacity); cursor on the first row.
    void assign(std::vector<FoundRecord> records);
    // Deletes every record for which remove() is true, whatever the filter shows; the
    // cursor goes to the first row. Returns the number deleted.
    template <class Pred> std::size_t removeIf(Pred remove);
    // Changes every record in place (cut to capacity afterwards); cursor and rows stay.
    template <class F> void updateAll(F f);

    // --- the rows the filter shows (all records while filtering is off)
    std::size_t recordCount() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const FoundRecord& row(std::size_t r) const { return m_records[m_rows[r]]; }
    // Index into allRecords() of a shown row.
    std::size_t recordIndexOfRow(std::size_t r) const { return m_rows[r]; }

    // --- cursor
    bool hasCurrent() const { return !m_rows.empty(); }
    const FoundRecord& current() const; // precondition: hasCurrent()
    long currentRow() const { return m_rows.empty() ? -1 : static_cast<long>(m_cur); }
    // 1-based record number among the shown rows, 0 when empty.
    std::size_t RecNo() const { return m_rows.empty() ? 0 : m_cur + 1; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    // Moves by n rows (negative: back); returns the rows actually moved.
    long moveBy(long n);
    void setCurrentRow(std::size_t r);

    // --- bookmarks: survive edits, filters and deletion of other records
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);

    // --- locate among the shown rows; the cursor moves only when found
    bool locateOmograph(std::string_view value, bool caseInsensitive = false, bool partialKey = false);

    // --- editing the current record
    void edit();
    bool editing() const { return m_editing; }
    FoundRecord& editBuffer() { return m_buffer; } // valid while editing()
    void post();
    void cancel();
    // edit() + assign + post() in one call.
    void updateCurrent(const FoundRecord& r);
    // Appends at the end and makes it current (shown even when it fails the filter,
    // until the next refresh).
    void append(FoundRecord r);
    // Deletes the current record; the cursor moves to the next row (or the last).
    void deleteCurrent();

    // --- filter
    const FoundFilter& filter() const { return m_filter; }
    void setFilter(const FoundFilter& f); // refreshes when filtering is on
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);
    // Re-evaluates the predicate; the cursor stays on its record when it is still shown,
    // else on the nearest shown record after it (or the last).
    void refresh();

    // --- work on a copy (another thread), then take its result
    // A copy that notifies no one.
    FoundTable detachedCopy() const;
    // Takes other's records, rows, cursor and filter; this table's listener and
    // suspension stay, and its views are reset.
    void takeState(FoundTable other);
    // Puts records back by their index in allRecords() (an undone or redone edit);
    // rows and cursor stay.
    void restoreRecords(const std::vector<std::pair<std::size_t, FoundRecord>>& records);
    // Every record's word position, by index in allRecords() (the text changed under
    // them); rows and cursor stay, nothing else of a record is read or written.
    void setWordPositions(const std::vector<std::optional<std::size_t>>& positions);
    // Every record's suggestion, by index in allRecords(); rows and cursor stay.
    void setSuggestions(const std::vector<std::optional<Suggestion>>& suggestions);

    // --- change notifications
    void setListener(FoundTableListener* l) { m_listener = l; }
    // DisableControls/EnableControls: nested; while suspended nothing is sent,
    // and the last resume sends one tableReset() and currentChanged().
    void disableControls() { ++m_suspend; }
    void enableControls();
    bool controlsDisabled() const { return m_suspend > 0; }

private:
    bool shows(const FoundRecord& r) const { return !m_filtered || m_filter.passes(r); }
    void rebuildRows(std::size_t keepRecord);
    void notifyReset();
    // After the records were replaced or thinned out: rows rebuilt, cursor on the first, views reset.
    void startOverAfterBulkChange();
    void notifyCurrent();
    void notifyRow(std::size_t r);

    std::vector<FoundRecord> m_records;
    std::vector<Bookmark> m_ids; // parallel to m_records
    Bookmark m_nextId = 1;
    std::vector<std::size_t> m_rows; // shown record indices, ascending
    std::size_t m_cur = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_editing = false;
    FoundRecord m_buffer;
    FoundFilter m_filter;
    bool m_filtered = false;
    FoundTableListener* m_listener = nullptr;
    int m_suspend = 0;
    bool m_dirty = false;
};

template <class Pred> std::size_t FoundTable::removeIf(Pred remove) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (remove(static_cast<const FoundRecord&>(m_records[i])))
            continue;
        if (out != i) {
            m_records[out] = std::move(m_records[i]);
            m_ids[out] = m_ids[i];
        }
        ++out;
    }
    std::size_t removed = m_records.size() - out;
    m_records.resize(out);
    m_ids.resize(out);
    startOverAfterBulkChange();
    return removed;
}

template <class F> void FoundTable::updateAll(F f) {
    if (m_editing)
        post();
    for (auto& r : m_records) {
        f(r);
        fitToCapacity(r);
    }
    notifyReset();
}

// The distinct homographs of the table, duplicates judged without regard to letter
// case, sorted the same way (the search box after a search).
std::vector<std::string> distinctHomographs(const FoundTable& t);
// The largest count over all records (null counts as 0).
std::int32_t largestCount(const FoundTable& t);

} // namespace akc
