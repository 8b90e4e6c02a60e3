/*
 * Builds the page that shows the open book and ties the text widget to the model that edits it.
 * The constructor makes the widget first and then a DocumentModel over the widget's own
 * QTextDocument, so typing and commands change one text and nothing is copied between them. Clicks
 * and key releases seen by the event filter, and changes of the document's modified flag, go out
 * as signals.
 */
#include "document/document_view.h"

#include "app/window_services.h"
#include "common/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace akc::gui {

namespace {

const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");

} // namespace

DocumentView::DocumentView(WindowServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    textPage = named(new QWidget, "textPage");
    auto* layout = new QVBoxLayout(textPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ViewText = named(new QPlainTextEdit(textPage), "ViewText");
    ViewText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ViewText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setToolTip(kViewTextHint);
    ViewText->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keys reach the widget itself but mouse events reach its viewport, so the filter has to sit
    // on both.
    ViewText->installEventFilter(this);
    ViewText->viewport()->installEventFilter(this);
    layout->addWidget(ViewText, 1);
    buildControlPanel();
    layout->addWidget(ControlPanel);
    m_services.addPage(textPage, QStringLiteral("Файл"));

    m_model = new DocumentModel(ViewText->document(), this);
    // A whole new text (open, "Удалить всё") starts with the caret at the top. Only
    // setPlainText changes the document with its undo switched off.
    connect(ViewText->document(), &QTextDocument::contentsChange, this, [this](int from, int, int) {
        if (from == 0 && !ViewText->document()->isUndoRedoEnabled())
            ViewText->setTextCursor(QTextCursor(ViewText->document()));
    });
    connect(m_model, &DocumentModel::modificationChanged, this, &DocumentView::modificationChanged);
}

void DocumentView::buildControlPanel() {
    ControlPanel = named(new QWidget(textPage), "ControlPanel");
    new QHBoxLayout(ControlPanel);
    ControlPanel->setVisible(false);
}

bool DocumentView::pageActive() const {
    return m_services.pageActive(textPage);
}

void DocumentView::showPage() {
    m_services.showPage(textPage);
}

// Each call adds a connection, so a second menu would pop up along with the first. A scroll area
// reports the point in viewport coordinates, hence the mapping through the viewport.
void DocumentView::setContextMenu(QMenu* menu) {
    connect(ViewText, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(ViewText->viewport()->mapToGlobal(p)); });
}

// The widget counts UTF-16 units and one unit per line break; the map turns that into characters
// with CR LF as two. With the caret at the end of "аб\nв" the widget gives 4 and the result is 5.
int DocumentView::caretCharPos() {
    return int(m_model->positions().toCharPos(ViewText->textCursor().position()));
}

void DocumentView::clear() {
    m_model->setViewText(QString());
}

// Blocks only the user's input: edits made through the model still reach the document.
void DocumentView::setBusy(bool busy) {
    ViewText->setReadOnly(busy);
}

bool DocumentView::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == ViewText && e->type() == QEvent::KeyRelease) ||
        (watched == ViewText->viewport() && e->type() == QEvent::MouseButtonRelease))
        emit caretPlaced();
    return QObject::eventFilter(watched, e);
}

} // namespace akc::gui
