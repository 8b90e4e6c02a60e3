#pragma once
// The document page: the text view with its position map, the document text the
// homograph page works on while the view is behind, and the "Заменить?" bar.
#include "common/text_position.h"
#include "core/document/document.h"

#include <QObject>
#include <QString>

#include <string>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace akc::gui {

class WindowServices;

class DocumentView : public QObject {
    Q_OBJECT
public:
    DocumentView(WindowServices& services, QObject* parent);

    QWidget* page() const { return FileTabSheet; }
    QPlainTextEdit* view() const { return ViewText; }
    bool pageActive() const;
    void showPage();
    // The text view's context menu (built by the window from the registered commands).
    void setContextMenu(QMenu* menu);

    // UTF-8, lines joined by CR LF. While the homograph page shows, it holds the
    // replacements made there and the view is behind.
    std::string DocumentText;
    // The answer of the "Заменить?" bar: 0 yes, 1 no, 2 cancel.
    int ControlPanelAnswer = 0;

    // The view's text with '\n' between lines and its position map, rebuilt only
    // after the view changed.
    const TextPositions& viewPositions();
    // The view's whole text in the document's form (UTF-8, CR LF).
    std::string viewWholeText();
    void setViewText(const QString& viewText);
    void setViewLines(const akc::Lines& lines);
    void setViewWholeText(const std::string& wholeText);
    // Puts DocumentText back into the view as one undoable step (nothing when equal).
    void restoreViewFromDocumentText();
    // Character position of the caret / selection in the view.
    int caretCharPos();
    // Forgets the text (the end of a run).
    void clear();

    bool isModified() const;
    void setModified(bool modified);

signals:
    // The user put the caret somewhere (a click or a key in the view).
    void caretPlaced();
    void modificationChanged(bool modified);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WindowServices& m_services;
    QWidget* FileTabSheet = nullptr;
    QPlainTextEdit* ViewText = nullptr;
    QWidget* ControlPanel = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TextPositions m_positions;
    bool m_positionsDirty = true;
    void buildControlPanel();
};

} // namespace akc::gui
