#pragma once
// TDualListDialog1 "Словари IVONA TTS": the two-list chooser of PLS dictionaries.
// ListBox1 holds the dictionaries of the chosen folder, ListBox2 the chooser's copy
// of the active list (stored as "ListBox2.Items"). Entries move by the arrow
// buttons or by dragging between the lists; dragging within ListBox2 reorders it.
// The settings dialog drives it through DictionaryChooser.
#include "dialogs/tform2.h"
#include "settings/form_settings.h"

#include <QDialog>
#include <QListWidget>

class QFileDialog;
class QGridLayout;
class QMenu;
class QPushButton;

namespace akc::gui {

// A list that takes drops only from the chooser's two lists; the owner decides
// what a drop does.
class DictionaryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DictionaryListBox(QWidget* parent);
    // The drag's source list named in the drag's data; nullptr for any other drag.
    static QString sourceName(const QMimeData* data);

signals:
    // A drop from the list named source at row (count() = below the last entry).
    void dropped(const QString& source, int row);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool accepts(const QMimeData* data) const;
};

class TDualListDialog1 : public QDialog, public DictionaryChooser {
    Q_OBJECT
public:
    // settings: nullptr = SettingsFile::current(); listFolder: where the list
    // files' dialogs start.
    explicit TDualListDialog1(QWidget* parent = nullptr, SettingsFile* settings = nullptr,
                              QString listFolder = {});

    // DictionaryChooser
    QStringList activeList() const override;
    void setActiveList(const QStringList& paths) override;
    bool chooseFrom(const QStringList& available) override;

    void ToRightBitBtnClick();
    void ToLeftBitBtnClick();
    // The drops, as the lists report them.
    void dropOnActive(const QString& source, int row);
    void dropOnAvailable(const QString& source);
    void LoadButtonClick();
    void SaveButtonClick();
    bool loadList(const QString& fileName);
    bool saveList(const QString& fileName);

    DictionaryListBox* ListBox1 = nullptr;
    DictionaryListBox* ListBox2 = nullptr;
    QPushButton* ToRightBitBtn = nullptr;
    QPushButton* ToLeftBitBtn = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

private:
    QString m_listFolder;
    void buildUi();
    void buildButtons(QGridLayout* grid);
    QFileDialog* makeListDialog(const char* name, bool save);
    // Last member: stores the list while the widgets still exist.
    FormSettings m_settings;
};

} // namespace akc::gui
