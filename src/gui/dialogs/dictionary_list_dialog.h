#pragma once
// DictionaryListDialog "Словари IVONA TTS": the two-list chooser of PLS dictionaries.
// folderListBox holds the dictionaries of the chosen folder, activeListBox the chooser's copy
// of the active list (stored as "ListBox2.Items"). Entries move by the arrow
// buttons or by dragging between the lists; dragging within activeListBox reorders it.
// The settings dialog drives it through DictionaryChooser.
#include "dialogs/settings_dialog.h"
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

class DictionaryListDialog : public QDialog, public DictionaryChooser {
    Q_OBJECT
public:
    // settings: nullptr = SettingsFile::current(); listFolder: where the list
    // files' dialogs start.
    explicit DictionaryListDialog(QWidget* parent = nullptr, SettingsFile* settings = nullptr,
                                  QString listFolder = {});

    // DictionaryChooser
    QStringList activeList() const override;
    void setActiveList(const QStringList& paths) override;
    bool chooseFrom(const QStringList& available) override;

    void toRightButtonClick();
    void toLeftButtonClick();
    // The drops, as the lists report them.
    void dropOnActive(const QString& source, int row);
    void dropOnAvailable(const QString& source);
    void LoadButtonClick();
    void SaveButtonClick();
    bool loadList(const QString& fileName);
    bool saveList(const QString& fileName);

    DictionaryListBox* folderListBox = nullptr;
    DictionaryListBox* activeListBox = nullptr;
    QPushButton* toRightButton = nullptr;
    QPushButton* toLeftButton = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QMenu* listMenu = nullptr;
    QFileDialog* openDialog = nullptr;
    QFileDialog* saveDialog = nullptr;

private:
    QString m_listFolder;
    void buildUi();
    void buildButtons(QGridLayout* grid);
    QFileDialog* makeListDialog(const char* name, bool save);
    // Last member: stores the list while the widgets still exist.
    FormSettings m_settings;
};

} // namespace akc::gui
