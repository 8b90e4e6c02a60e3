/*
 * Keeps a list of records, the ascending indices of those the filter shows, and a cursor that
 * counts in those shown rows, not in the records. Changes to the records or the filter end by
 * telling the listener, or, while controls are suspended, by setting one dirty flag that the last
 * resume turns into a full reset. An open edit lives in a separate buffer until post() writes it
 * through the cursor, so operations that move rows or replace record data first post or drop it.
 * Record ids run parallel to the records and let bookmarks outlive changes of index.
 */
#include "core/homographs/found_table.h"

#include "core/text/encoding.h"

#include <algorithm>
#include <cassert>

namespace akc {

void fitToCapacity(FoundRecord& r) {
    if (r.omograph.size() > kOmographBytes)
        r.omograph = std::string(cutToBytes(r.omograph, kOmographBytes));
    if (r.Index.size() > kIndexBytes)
        r.Index = std::string(cutToBytes(r.Index, kIndexBytes));
    if (r.phrase.size() > kPhraseBytes)
        r.phrase = std::string(cutToBytes(r.phrase, kPhraseBytes));
}

// The one-homograph test compares bytes, so letter case matters, and it bypasses the frequency
// rule. With value 3, a null count passes LessOrEqual and fails GreaterOrEqual. Rule None still
// filters: it hides records whose count is null, zero or negative.
bool FoundFilter::passes(const FoundRecord& r) const {
    if (oneHomograph)
        return r.omograph == FilterOmograph;
    switch (rule) {
    case FrequencyRule::LessOrEqual:
        return !r.count || *r.count <= value;
    case FrequencyRule::GreaterOrEqual:
        return r.count && *r.count >= value;
    case FrequencyRule::None:
        break;
    }
    return r.count && *r.count > 0;
}

// --- notifications

void FoundTable::notifyReset() {
    // Only the fact that something changed is remembered, not what, so a suspended row change also
    // comes out as a full reset.
    if (m_suspend > 0) {
        m_dirty = true;
        return;
    }
    if (m_listener) {
        m_listener->tableReset();
        m_listener->currentChanged(currentRow());
    }
}

void FoundTable::notifyCurrent() {
    if (m_suspend > 0) {
        m_dirty = true;
        return;
    }
    if (m_listener)
        m_listener->currentChanged(currentRow());
}

void FoundTable::notifyRow(std::size_t r) {
    if (m_suspend > 0) {
        m_dirty = true;
        return;
    }
    if (m_listener)
        m_listener->rowChanged(r);
}

void FoundTable::enableControls() {
    // An unmatched call is ignored; otherwise the depth would go negative and a later
    // disableControls() would not suspend anything.
    if (m_suspend == 0)
        return;
    if (--m_suspend == 0 && m_dirty) {
        m_dirty = false;
        notifyReset();
    }
}

// --- content

void FoundTable::clear() {
    m_records.clear();
    m_ids.clear();
    m_rows.clear();
    m_cur = 0;
    m_bof = m_eof = true;
    m_editing = false;
    notifyReset();
}

FoundTable FoundTable::detachedCopy() const {
    // The ids and the next id are copied too, so bookmarks taken from this table also resolve in
    // the copy.
    FoundTable copy = *this;
    copy.m_listener = nullptr;
    copy.m_suspend = 0;
    copy.m_dirty = false;
    return copy;
}

void FoundTable::takeState(FoundTable other) {
    // The move assignment overwrites every member, so the listener and the suspension depth are
    // set aside first and put back before notifyReset() needs them.
    FoundTableListener* listener = m_listener;
    const int suspend = m_suspend;
    *this = std::move(other);
    m_listener = listener;
    m_suspend = suspend;
    notifyReset();
}

void FoundTable::restoreRecords(const std::vector<std::pair<std::size_t, FoundRecord>>& records) {
    // An edit left open would still hold the old record, and a later post() would write it over
    // the restored one.
    if (m_editing)
        post();
    for (const auto& [index, record] : records)
        if (index < m_records.size())
            m_records[index] = record;
    notifyReset();
}

void FoundTable::setWordPositions(const std::vector<std::optional<std::size_t>>& positions) {
    if (m_editing)
        post();
    for (std::size_t i = 0; i < m_records.size() && i < positions.size(); ++i)
        m_records[i].wordCharPos = positions[i];
    notifyReset();
}

void FoundTable::setSuggestions(const std::vector<std::optional<Suggestion>>& suggestions) {
    if (m_editing)
        post();
    for (std::size_t i = 0; i < m_records.size() && i < suggestions.size(); ++i)
        m_records[i].suggestion = suggestions[i];
    notifyReset();
}

void FoundTable::assign(std::vector<FoundRecord> records) {
    m_records = std::move(records);
    m_ids.resize(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        fitToCapacity(m_records[i]);
        // Numbering continues across assignments, so an old bookmark fails instead of landing on a
        // new record: after ids 1 to 3, two new records get 4 and 5, and bookmark 2 finds nothing.
        m_ids[i] = m_nextId++;
    }
    startOverAfterBulkChange();
}

void FoundTable::startOverAfterBulkChange() {
    // The buffer is dropped, not posted: the record it was copied from may be gone.
    m_editing = false;
    rebuildRows(0);
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyReset();
}

// Sets the cursor to the first shown record at or after keepRecord, else to the last row. If
// records 0, 2 and 5 pass, keepRecord 3 gives row 2 (record 5), and so does keepRecord 6. Going
// through the records in index order keeps m_rows ascending, which the binary search in
// gotoBookmark() needs.
void FoundTable::rebuildRows(std::size_t keepRecord) {
    m_rows.clear();
    m_rows.reserve(m_records.size());
    std::size_t cur = 0;
    bool placed = false;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (!shows(m_records[i]))
            continue;
        if (!placed && i >= keepRecord) {
            cur = m_rows.size();
            placed = true;
        }
        m_rows.push_back(i);
    }
    if (!placed)
        cur = m_rows.empty() ? 0 : m_rows.size() - 1;
    m_cur = cur;
}

// --- cursor

const FoundRecord& FoundTable::current() const {
    assert(!m_rows.empty());
    return m_records[m_rows[m_cur]];
}

void FoundTable::first() {
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyCurrent();
}

void FoundTable::last() {
    m_cur = m_rows.empty() ? 0 : m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    notifyCurrent();
}

void FoundTable::next() {
    // Written as m_cur + 1 because size() - 1 would wrap around on an empty table. Standing on the
    // last row does not set m_eof; only a step that fails does, and that step sends no
    // notification.
    if (m_cur + 1 < m_rows.size()) {
        ++m_cur;
        m_bof = m_eof = false;
        notifyCurrent();
    } else {
        m_eof = true;
    }
}

void FoundTable::prior() {
    if (m_cur > 0 && !m_rows.empty()) {
        --m_cur;
        m_bof = m_eof = false;
        notifyCurrent();
    } else {
        m_bof = true;
    }
}

long FoundTable::moveBy(long n) {
    if (m_rows.empty())
        return 0;
    // Signed arithmetic lets the target fall below zero before it is clamped. With 5 rows, the
    // cursor on row 3 and n = 4, the target is 7: m_eof is set, the cursor stops on row 4 and 1 is
    // returned. Landing exactly on row 4 leaves m_eof false.
    long target = static_cast<long>(m_cur) + n;
    long maxRow = static_cast<long>(m_rows.size()) - 1;
    m_bof = target < 0;
    m_eof = target > maxRow;
    target = std::clamp(target, 0L, maxRow);
    long moved = target - static_cast<long>(m_cur);
    m_cur = static_cast<std::size_t>(target);
    if (moved != 0)
        notifyCurrent();
    return moved;
}

void FoundTable::setCurrentRow(std::size_t r) {
    if (r >= m_rows.size())
        return;
    m_cur = r;
    m_bof = m_eof = false;
    notifyCurrent();
}

// --- bookmarks

FoundTable::Bookmark FoundTable::bookmark() const {
    // 0 can mean "no record" because ids start at 1.
    return m_rows.empty() ? 0 : m_ids[m_rows[m_cur]];
}

bool FoundTable::gotoBookmark(Bookmark b) {
    if (b == 0)
        return false;
    // Ids grow with the record index, so the record is found by binary search.
    auto it = std::lower_bound(m_ids.begin(), m_ids.end(), b);
    if (it == m_ids.end() || *it != b)
        return false;
    std::size_t rec = static_cast<std::size_t>(it - m_ids.begin());
    // The record exists but may be hidden by the filter; then the cursor stays where it is.
    auto rit = std::lower_bound(m_rows.begin(), m_rows.end(), rec);
    if (rit == m_rows.end() || *rit != rec)
        return false;
    setCurrentRow(static_cast<std::size_t>(rit - m_rows.begin()));
    return true;
}

// --- locate

bool FoundTable::locateOmograph(std::string_view value, bool caseInsensitive, bool partialKey) {
    std::string lowValue = caseInsensitive ? toLowerUtf8(value) : std::string(value);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const std::string& om = m_records[m_rows[r]].omograph;
        std::string cmp = caseInsensitive ? toLowerUtf8(om) : om;
        // The prefix test fails when the homograph is shorter than the value, and an empty value
        // matches the first row. The search starts at the top, not at the cursor.
        bool hit = partialKey ? cmp.compare(0, lowValue.size(), lowValue) == 0 : cmp == lowValue;
        if (hit) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// --- editing

void FoundTable::edit() {
    // A second edit() keeps the buffer as it is, so changes already made there are not lost.
    if (m_rows.empty() || m_editing)
        return;
    m_buffer = current();
    m_editing = true;
}

void FoundTable::post() {
    if (!m_editing)
        return;
    // Cleared before the listener is called, so a post() made from rowChanged() returns at once.
    // The filter is not applied again here: an edited record that no longer passes stays shown
    // until refresh().
    m_editing = false;
    fitToCapacity(m_buffer);
    m_records[m_rows[m_cur]] = m_buffer;
    notifyRow(m_cur);
}

void FoundTable::cancel() {
    m_editing = false;
}

void FoundTable::updateCurrent(const FoundRecord& r) {
    if (m_rows.empty())
        return;
    m_editing = true;
    m_buffer = r;
    post();
}

void FoundTable::append(FoundRecord r) {
    // Must come before the cursor moves: post() writes through m_cur and would otherwise overwrite
    // the new record.
    if (m_editing)
        post();
    fitToCapacity(r);
    m_records.push_back(std::move(r));
    m_ids.push_back(m_nextId++);
    // The new record has the highest index and the highest id, so both m_rows and m_ids stay
    // ascending.
    m_rows.push_back(m_records.size() - 1);
    m_cur = m_rows.size() - 1;
    m_bof = m_eof = false;
    if (m_suspend > 0) {
        m_dirty = true;
    } else if (m_listener) {
        m_listener->rowInserted(m_cur);
        m_listener->currentChanged(currentRow());
    }
}

void FoundTable::deleteCurrent() {
    if (m_rows.empty())
        return;
    m_editing = false;
    std::size_t row = m_cur;
    std::size_t rec = m_rows[row];
    m_records.erase(m_records.begin() + static_cast<long>(rec));
    m_ids.erase(m_ids.begin() + static_cast<long>(rec));
    m_rows.erase(m_rows.begin() + static_cast<long>(row));
    // Records behind the erased one have moved down by one. With rows 0, 2, 5 and the cursor on
    // row 1, the rows become 0, 5 and then 0, 4, and the unchanged cursor now stands on the
    // following record.
    for (std::size_t k = row; k < m_rows.size(); ++k)
        --m_rows[k];
    bool wasLast = row >= m_rows.size();
    if (wasLast)
        m_cur = m_rows.empty() ? 0 : m_rows.size() - 1;
    // Deleting the last row reports the end, so a loop that deletes until eof() stops.
    m_eof = wasLast;
    m_bof = m_rows.empty();
    if (m_suspend > 0) {
        m_dirty = true;
    } else if (m_listener) {
        m_listener->rowRemoved(row);
        m_listener->currentChanged(currentRow());
    }
}

// --- filter

void FoundTable::setFilter(const FoundFilter& f) {
    m_filter = f;
    if (m_filtered)
        refresh();
}

void FoundTable::setFiltered(bool on) {
    if (m_filtered == on)
        return;
    m_filtered = on;
    refresh();
}

void FoundTable::refresh() {
    // Posted while m_cur still points at the edited record; after the rebuild the same row number
    // may mean another one.
    if (m_editing)
        post();
    std::size_t keep = m_rows.empty() ? 0 : m_rows[m_cur];
    rebuildRows(keep);
    m_bof = m_rows.empty();
    m_eof = m_rows.empty();
    notifyReset();
}

// --- helpers

std::vector<std::string> distinctHomographs(const FoundTable& t) {
    std::vector<std::pair<std::string, std::string>> keyed; // lower, original
    for (const auto& r : t.allRecords())
        keyed.emplace_back(toLowerUtf8(r.omograph), r.omograph);
    // The stable sort keeps record order among spellings that differ only in case, so the spelling
    // returned is the one that occurs first in the table.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            out.push_back(keyed[i].second);
    return out;
}

std::int32_t largestCount(const FoundTable& t) {
    std::int32_t m = 0;
    for (const auto& r : t.allRecords())
        if (r.count && *r.count > m)
            m = *r.count;
    return m;
}

} // namespace akc
