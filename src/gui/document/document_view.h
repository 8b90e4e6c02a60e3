#pragma once
// The document page: the text view showing the document model, and the
// "Заменить?" bar.
#include "document/document_model.h"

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

    QWidget* page() const { return textPage; }
    QPlainTextEdit* view() const { return ViewText; }
    bool pageActive() const;
    void showPage();
    // The text view's context menu (built by the window from the registered commands).
    void setContextMenu(QMenu* menu);

    // The open book's text: the view shows it, every command edits it.
    DocumentModel& model() { return *m_model; }
    // The hidden place under the text view where a command shows its question bar; the
    // command fills it and owns what it puts there.
    QWidget* barArea() const { return ControlPanel; }

    // Character position of the caret / selection in the view.
    int caretCharPos();
    // Forgets the text (the end of a run).
    void clear();

    // While a long command runs the text is read-only.
    void setBusy(bool busy);

signals:
    // The user put the caret somewhere (a click or a key in the view).
    void caretPlaced();
    void modificationChanged(bool modified);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WindowServices& m_services;
    QWidget* textPage = nullptr;
    QPlainTextEdit* ViewText = nullptr;
    QWidget* ControlPanel = nullptr;
    DocumentModel* m_model = nullptr;
    void buildControlPanel();
};

} // namespace akc::gui
