/*
 * Pairs each record a replacement changed with its position, in the old and the new version, and
 * exchanges the versions on undo and redo. A swap is all or nothing: every expected record is
 * checked before the table is written.
 */
#include "homographs/records_undo.h"

namespace akc::gui {

std::unique_ptr<RecordsUndo> RecordsUndo::between(akc::FoundTable& table, const akc::FoundTable& before,
                                                  const akc::FoundTable& after) {
    const auto& a = before.allRecords();
    const auto& b = after.allRecords();
    // Records are compared by position, which means nothing between tables of different length.
    if (a.size() != b.size())
        return nullptr;
    Records was, now;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            was.emplace_back(i, a[i]);
            now.emplace_back(i, b[i]);
        }
    if (was.empty())
        return nullptr;
    return std::unique_ptr<RecordsUndo>(new RecordsUndo(table, std::move(was), std::move(now)));
}

void RecordsUndo::swap(const Records& from, const Records& to) {
    const auto& records = m_table.allRecords();
    // The bound comes first, since the table may have become shorter than the saved positions.
    for (const auto& [index, record] : from)
        if (index >= records.size() || records[index] != record)
            return;
    m_table.restoreRecords(to);
}

void RecordsUndo::undo() {
    swap(m_after, m_before);
}

void RecordsUndo::redo() {
    swap(m_before, m_after);
}

} // namespace akc::gui
