#pragma once
// The found table's part of a replacement's undo step: the records the replacement
// changed, before and after. Undo and redo of the text put them back, but only
// while the table still holds what the step left (a new search or an opened
// document has made another table, which an old step must not touch).
#include "core/homographs/found_table.h"

#include <QAbstractUndoItem>

#include <memory>
#include <utility>
#include <vector>

namespace akc::gui {

class RecordsUndo : public QAbstractUndoItem {
public:
    using Records = std::vector<std::pair<std::size_t, akc::FoundRecord>>;
    // The records of after that differ from before (the same table before and after
    // a command that changes records in place). Null when none differs.
    static std::unique_ptr<RecordsUndo> between(akc::FoundTable& table, const akc::FoundTable& before,
                                                const akc::FoundTable& after);
    void undo() override;
    void redo() override;

private:
    RecordsUndo(akc::FoundTable& table, Records before, Records after)
        : m_table(table), m_before(std::move(before)), m_after(std::move(after)) {}
    // Puts to back when the table holds from now.
    void swap(const Records& from, const Records& to);

    akc::FoundTable& m_table;
    Records m_before;
    Records m_after;
};

} // namespace akc::gui
