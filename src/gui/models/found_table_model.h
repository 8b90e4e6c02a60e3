#pragma once
// The grid model over m_table (the found-homograph table of the core): the rows the
// table's filter shows, columns "Частота", "Выбор" (a check box, null until set),
// "Омограф", "Фраза" and "Подсказка" (the suggested variant and how sure it is). It
// listens to the table: bulk work done with the table's display updates suspended
// reaches the view as one reset.
#include "core/homographs/found_table.h"

#include <QAbstractTableModel>
#include <QString>

namespace akc {
class HomographDictionary;
}

namespace akc::gui {

class FoundTableModel : public QAbstractTableModel, public akc::FoundTableListener {
    Q_OBJECT
public:
    enum Column {
        CountColumn = 0,
        CheckColumn = 1,
        OmographColumn = 2,
        PhraseColumn = 3,
        SuggestionColumn = 4,
        ColumnCount = 5
    };

    // dict names the suggested variants.
    FoundTableModel(akc::FoundTable& table, const akc::HomographDictionary& dict, QObject* parent = nullptr);
    ~FoundTableModel() override;

    akc::FoundTable& table() { return m_table; }
    // Why there are no suggestions (the analyser is missing or failed); the column says
    // so for every record. Empty: the records' own suggestions show.
    void setSuggestionsUnavailable(const QString& why);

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
    QVariant suggestionData(const akc::FoundRecord& r, int role) const;

    akc::FoundTable& m_table;
    const akc::HomographDictionary& m_dict;
    QString m_suggestionsUnavailable;
    // The row count the view knows; follows the table through the notifications.
    int m_rows = 0;
};

} // namespace akc::gui
