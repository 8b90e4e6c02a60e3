/*
 * Answers a Qt item view from the core's found-homograph records and turns check box clicks into
 * edits of them. Cell values are read from the table when the view asks; of the table's state the
 * model keeps just the row count. An edit goes through setData() into the table's current record,
 * and the view hears of changes through the listener callbacks, which emit the matching model
 * signals. Those callbacks also keep m_rows in step, so the count the view sees changes together
 * with the signals Qt expects.
 */
#include "models/found_table_model.h"

#include "common/qt_text.h"
#include "core/homographs/dictionary.h"

#include <QPalette>

#include <algorithm>

namespace akc::gui {

FoundTableModel::FoundTableModel(akc::FoundTable& table, const akc::HomographDictionary& dict,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_dict(dict), m_rows(int(table.recordCount())) {
    m_table.setListener(this);
}

FoundTableModel::~FoundTableModel() {
    // The table must still be alive here, since m_table is a reference. Without this call it would
    // go on notifying a destroyed model.
    m_table.setListener(nullptr);
}

int FoundTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int FoundTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundTableModel::data(const QModelIndex& index, int role) const {
    // While the table is suspended its rows may differ from what the view knows.
    if (!index.isValid() || index.row() >= m_rows || std::size_t(index.row()) >= m_table.recordCount())
        return {};
    const akc::FoundRecord& r = m_table.row(std::size_t(index.row()));
    switch (index.column()) {
    case CountColumn:
        // An empty count falls through to an empty QVariant, so the cell stays blank instead of
        // showing 0.
        if (role == Qt::DisplayRole && r.count)
            return *r.count;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case CheckColumn:
        if (role == Qt::CheckStateRole) {
            if (!r.check)
                return Qt::PartiallyChecked; // null: never set
            return *r.check ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case OmographColumn:
        if (role == Qt::DisplayRole)
            return qs(r.omograph);
        break;
    case PhraseColumn:
        if (role == Qt::DisplayRole)
            return qs(r.phrase);
        if (role == Qt::ToolTipRole)
            return qs(r.phrase);
        break;
    case SuggestionColumn:
        return suggestionData(r, role);
    default:
        break;
    }
    return {};
}

// "все́ (уверенно)", "нет подсказки"; nothing before the suggestions are made.
QVariant FoundTableModel::suggestionData(const akc::FoundRecord& r, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole)
        return {};
    // Variant 0 or below counts as no suggestion: variant 2 shows variants[2], while variant 0
    // shows the name of level None.
    const bool none = !r.suggestion || r.suggestion->variant <= 0;
    // An empty QVariant leaves the text colour to the view; records without a suggestion are
    // greyed.
    if (role == Qt::ForegroundRole)
        return none ? QVariant(QPalette().color(QPalette::Disabled, QPalette::Text)) : QVariant();
    // A record that has a suggestion still shows it while a reason is set. For the others the cell
    // holds one short word and the tooltip the full reason.
    if (!m_suggestionsUnavailable.isEmpty() && !r.suggestion)
        return role == Qt::DisplayRole ? QStringLiteral("недоступна") : m_suggestionsUnavailable;
    if (!r.suggestion)
        return {};
    const auto variants = m_dict.variants(r.omograph);
    // max() comes before the conversion because a negative variant would become a huge
    // std::size_t.
    const auto v = std::size_t(std::max(0, r.suggestion->variant));
    if (none || v >= variants.size())
        return QString::fromUtf8(akc::levelName(akc::SuggestionLevel::None));
    return qs(variants[v]) + QStringLiteral(" (") + QString::fromUtf8(akc::levelName(r.suggestion->level)) +
           QStringLiteral(")");
}

void FoundTableModel::setSuggestionsUnavailable(const QString& why) {
    if (why == m_suggestionsUnavailable)
        return;
    m_suggestionsUnavailable = why;
    // With no rows the lower corner would be row -1, an invalid index.
    if (m_rows > 0)
        emit dataChanged(index(0, SuggestionColumn), index(m_rows - 1, SuggestionColumn));
}

QVariant FoundTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QVariant(); // the row indicator, no numbers
    switch (section) {
    case CountColumn:
        return QStringLiteral("Частота");
    case CheckColumn:
        return QStringLiteral("Выбор");
    case OmographColumn:
        return QStringLiteral("Омограф");
    case PhraseColumn:
        return QStringLiteral("Фраза");
    case SuggestionColumn:
        return QStringLiteral("Подсказка");
    default:
        return {};
    }
}

Qt::ItemFlags FoundTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool FoundTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != CheckColumn || role != Qt::CheckStateRole)
        return false;
    if (std::size_t(index.row()) >= m_table.recordCount())
        return false;
    // The table edits its current record, so the cursor has to stand on the clicked row before
    // current() is read.
    if (m_table.currentRow() != index.row())
        m_table.setCurrentRow(std::size_t(index.row()));
    akc::FoundRecord r = m_table.current();
    // Unchecked and PartiallyChecked both store false, so an edit made here does not bring the
    // null state back.
    r.check = Qt::CheckState(value.toInt()) == Qt::Checked;
    m_table.updateCurrent(r);
    return true;
}

void FoundTableModel::tableReset() {
    // m_rows has to change between the begin and end calls, or the view would see a count that no
    // signal announced.
    beginResetModel();
    m_rows = int(m_table.recordCount());
    endResetModel();
}

void FoundTableModel::rowChanged(std::size_t row) {
    // Rows the view has not been told of are dropped: with m_rows 5, row 5 has no valid index.
    if (int(row) >= m_rows)
        return;
    emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
}

void FoundTableModel::rowInserted(std::size_t row) {
    beginInsertRows({}, int(row), int(row));
    // The count is read again instead of incremented, so the table must already hold the new row
    // when it calls this.
    m_rows = int(m_table.recordCount());
    endInsertRows();
}

void FoundTableModel::rowRemoved(std::size_t row) {
    beginRemoveRows({}, int(row), int(row));
    // As with insertion, the table's count must already be without the row.
    m_rows = int(m_table.recordCount());
    endRemoveRows();
}

void FoundTableModel::currentChanged(long row) {
    emit currentRowChanged(int(row));
}

} // namespace akc::gui
