#include "document/document_view.h"

#include "app/window_services.h"
#include "common/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace akc::gui {

namespace {

const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");

// The view's form of a document text: '\n' for CR LF and for a lone CR.
QString viewFormOf(const std::string& wholeText) {
    QString q = fromUtf8KeepMark(wholeText);
    if (q.contains(u'\r')) {
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(u'\r', u'\n');
    }
    return q;
}

} // namespace

DocumentView::DocumentView(WindowServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    FileTabSheet = named(new QWidget, "FileTabSheet");
    auto* layout = new QVBoxLayout(FileTabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ViewText = named(new QPlainTextEdit(FileTabSheet), "ViewText");
    ViewText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ViewText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setToolTip(kViewTextHint);
    ViewText->setContextMenuPolicy(Qt::CustomContextMenu);
    ViewText->installEventFilter(this);
    ViewText->viewport()->installEventFilter(this);
    layout->addWidget(ViewText, 1);
    buildControlPanel();
    layout->addWidget(ControlPanel);
    m_services.addPage(FileTabSheet, QStringLiteral("Файл"));

    connect(ViewText->document(), &QTextDocument::contentsChanged, this, [this] { m_positionsDirty = true; });
    connect(ViewText->document(), &QTextDocument::modificationChanged, this,
            &DocumentView::modificationChanged);
}

// The "Заменить?" bar: hidden and disabled until the commands that ask it are built.
void DocumentView::buildControlPanel() {
    ControlPanel = named(new QWidget(FileTabSheet), "ControlPanel");
    auto* bar = new QHBoxLayout(ControlPanel);
    bar->setContentsMargins(4, 2, 4, 2);
    StaticText1 = named(new QLabel(QStringLiteral("Заменить?"), ControlPanel), "StaticText1");
    bar->addWidget(StaticText1);
    bar->addStretch(1);
    BitBtn1 = named(new QPushButton(QStringLiteral(" &Да"), ControlPanel), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral(" &Нет"), ControlPanel), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral(" Отмена"), ControlPanel), "BitBtn3");
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        bar->addWidget(b);
        b->setEnabled(false);
    }
    ControlPanel->setVisible(false);
}

bool DocumentView::pageActive() const {
    return m_services.pageActive(FileTabSheet);
}

void DocumentView::showPage() {
    m_services.showPage(FileTabSheet);
}

void DocumentView::setContextMenu(QMenu* menu) {
    connect(ViewText, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(ViewText->viewport()->mapToGlobal(p)); });
}

const TextPositions& DocumentView::viewPositions() {
    if (m_positionsDirty) {
        // The raw text keeps no-break spaces and line separators as they are; only
        // the paragraph separators become '\n'.
        QString raw = ViewText->document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, u'\n');
        m_positions = TextPositions(raw);
        m_positionsDirty = false;
    }
    return m_positions;
}

std::string DocumentView::viewWholeText() {
    QString s = viewPositions().viewText();
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s.toStdString();
}

void DocumentView::setViewText(const QString& viewText) {
    // Through the document: faster than the view's own call on a whole book.
    ViewText->document()->setPlainText(viewText);
    ViewText->document()->setModified(false);
    QTextCursor c(ViewText->document());
    c.movePosition(QTextCursor::Start);
    ViewText->setTextCursor(c);
    m_positions = TextPositions(viewText);
    m_positionsDirty = false;
}

void DocumentView::setViewLines(const akc::Lines& lines) {
    std::size_t size = 0;
    for (const auto& l : lines)
        size += l.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '\n';
        joined += lines[i];
    }
    setViewText(fromUtf8KeepMark(joined));
}

void DocumentView::setViewWholeText(const std::string& wholeText) {
    setViewText(viewFormOf(wholeText));
}

void DocumentView::restoreViewFromDocumentText() {
    const QString text = viewFormOf(DocumentText);
    if (text == viewPositions().viewText())
        return;
    // One edit step, so that the view's undo takes back what the homograph page did.
    QTextCursor c(ViewText->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
    c.movePosition(QTextCursor::Start);
    ViewText->setTextCursor(c);
    m_positions = TextPositions(text);
    m_positionsDirty = false;
}

int DocumentView::caretCharPos() {
    return int(viewPositions().toCharPos(ViewText->textCursor().position()));
}

void DocumentView::clear() {
    if (ControlPanel->isVisible())
        ControlPanelAnswer = 2;
    ViewText->clear();
    DocumentText.clear();
    m_positions = TextPositions();
    m_positionsDirty = true;
}

bool DocumentView::isModified() const {
    return ViewText->document()->isModified();
}

void DocumentView::setModified(bool modified) {
    ViewText->document()->setModified(modified);
}

bool DocumentView::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == ViewText && e->type() == QEvent::KeyRelease) ||
        (watched == ViewText->viewport() && e->type() == QEvent::MouseButtonRelease))
        emit caretPlaced();
    return QObject::eventFilter(watched, e);
}

} // namespace akc::gui
