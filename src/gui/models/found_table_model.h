#pragma once
// The grid model over Table1 (the found-homograph table of the core): the rows the
// table's filter shows, columns "Частота", "Выбор" (a check box, null until set),
// "Омограф" and "Фраза". It listens to the table: bulk work done with the table's
// display updates suspended reaches the view as one reset.
#include "core/homographs/found_table.h"

#include <QAbstractTableModel>

namespace akc::gui {

class FoundTableModel : public QAbstractTableModel, public akc::FoundTableListener {
    Q_OBJECT
public:
    enum Column { CountColumn = 0, CheckColumn = 1, OmographColumn = 2, PhraseColumn = 3, ColumnCount = 4 };

    explicit FoundTableModel(akc::FoundTable& table, QObject* parent = nullptr);
    ~FoundTableModel() override;

    akc::FoundTable& table() { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only the check column is editable; the record is edited and posted at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // FoundTableListener
    void tableReset() override;
    void rowChanged(std::size_t row) override;
    void rowInserted(std::size_t row) override;
    void rowRemoved(std::size_t row) override;
    void currentChanged(long row) override;

signals:
    // The table's cursor moved (row -1: no record shown).
    void currentRowChanged(int row);

private:
    akc::FoundTable& m_table;
    // The row count the view knows; follows the table through the notifications.
    int m_rows = 0;
};

} // namespace akc::gui
