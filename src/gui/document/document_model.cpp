#include "document/document_model.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace akc::gui {

namespace {

// True when the view keeps text exactly as given: every line break a CR LF and no
// paragraph separator (anything else comes back as CR LF).
bool keptAsGiven(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return text.find("\xE2\x80\xA9") == std::string::npos;
}

} // namespace

DocumentModel::DocumentModel(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        m_textStale = true;
        m_positionsStale = true;
        emit textChanged();
    });
    connect(m_document, &QTextDocument::modificationChanged, this, &DocumentModel::modificationChanged);
}

const TextPositions& DocumentModel::positions() {
    if (m_positionsStale) {
        // The raw text keeps no-break spaces and line separators as they are; only
        // the paragraph separators become '\n'.
        QString raw = m_document->toRawText();
        raw.replace(QChar::ParagraphSeparator, u'\n');
        m_positions = TextPositions(raw);
        m_positionsStale = false;
    }
    return m_positions;
}

const std::string& DocumentModel::text() {
    if (m_textStale) {
        QString s = positions().viewText();
        s.replace(u'\n', QStringLiteral("\r\n"));
        m_text = std::make_shared<const std::string>(s.toStdString());
        m_textStale = false;
    }
    return *m_text;
}

std::shared_ptr<const std::string> DocumentModel::textSnapshot() {
    text();
    return m_text;
}

void DocumentModel::setViewText(const QString& viewText) {
    // Through the document: faster than the view's own call on a whole book.
    m_document->setPlainText(viewText);
    m_document->setModified(false);
    // setPlainText takes CR LF and a lone CR as one line break: the map is then
    // built from what the document holds.
    if (!viewText.contains(u'\r')) {
        m_positions = TextPositions(viewText);
        m_positionsStale = false;
    }
}

void DocumentModel::setText(const std::string& wholeText) {
    setViewText(fromUtf8KeepMark(wholeText));
}

void DocumentModel::setLines(const akc::Lines& lines) {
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

bool DocumentModel::applyEdits(std::vector<akc::TextChange> edits,
                               std::unique_ptr<QAbstractUndoItem> alsoUndo) {
    std::erase_if(edits, [](const akc::TextChange& e) { return e.charLength == 0 && e.text.empty(); });
    if (edits.empty())
        return false;
    // From the last to the first, so that each position still means the text before.
    std::stable_sort(edits.begin(), edits.end(), [](const akc::TextChange& a, const akc::TextChange& b) {
        return a.charPos > b.charPos;
    });
    const TextPositions& map = positions();
    // Edits without line breaks leave the text in the form the view gives back: it is
    // made here in one pass instead of read back from the whole view afterwards.
    std::shared_ptr<const std::string> after;
    if (!m_textStale && std::none_of(edits.begin(), edits.end(), [](const akc::TextChange& e) {
            return e.text.find_first_of("\r\n") != std::string::npos ||
                   e.text.find("\xE2\x80\xA9") != std::string::npos;
        })) {
        std::vector<akc::TextChange> forward(edits.rbegin(), edits.rend());
        after = std::make_shared<const std::string>(akc::applyTextChanges(*m_text, forward));
    }
    QTextCursor c(m_document);
    c.beginEditBlock();
    for (const akc::TextChange& e : edits) {
        c.setPosition(int(map.toViewPos(qsizetype(e.charPos))));
        c.setPosition(int(map.toViewPos(qsizetype(e.charPos + e.charLength))), QTextCursor::KeepAnchor);
        // The cursor turns CR LF and a lone CR into one paragraph break.
        c.insertText(fromUtf8KeepMark(e.text));
    }
    if (alsoUndo)
        m_document->appendUndoItem(alsoUndo.release());
    c.endEditBlock();
    if (after) {
        m_text = std::move(after);
        m_textStale = false;
    }
    return true;
}

bool DocumentModel::replaceRange(std::size_t charPos, std::size_t charLength, const std::string& text,
                                 std::unique_ptr<QAbstractUndoItem> alsoUndo) {
    return applyEdits({akc::TextChange{charPos, charLength, text}}, std::move(alsoUndo));
}

bool DocumentModel::insert(std::size_t charPos, const std::string& text) {
    return replaceRange(charPos, 0, text);
}

bool DocumentModel::replaceWholeText(const std::string& text, std::unique_ptr<QAbstractUndoItem> alsoUndo) {
    if (!applyEdits({akc::changedRange(this->text(), text)}, std::move(alsoUndo)))
        return false;
    if (keptAsGiven(text)) {
        m_text = std::make_shared<const std::string>(text);
        m_textStale = false;
    }
    return true;
}

bool DocumentModel::isModified() const {
    return m_document->isModified();
}

void DocumentModel::setModified(bool modified) {
    m_document->setModified(modified);
}

} // namespace akc::gui
