#pragma once
// The open book's text, owned once. The text view shows this model's QTextDocument;
// every command edits through the calls below, each call one undo step, and reads
// the text in the document's form (UTF-8, CR LF) that the model keeps in step with
// every change, the user's typing included. Nothing else holds a copy to write back.
#include "common/text_position.h"
#include "core/text/lines.h"
#include "core/text/text_change.h"

#include <QAbstractUndoItem>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QTextDocument;

namespace akc::gui {

class DocumentModel : public QObject {
    Q_OBJECT
public:
    DocumentModel(QTextDocument* document, QObject* parent);

    QTextDocument* document() const { return m_document; }
    // The text in the document's form: UTF-8, lines joined by CR LF.
    const std::string& text();
    // The same text held for a worker: it stays as it is whatever the document does
    // afterwards, and taking it copies nothing.
    std::shared_ptr<const std::string> textSnapshot();
    // The view's text ('\n' between lines) and its position map.
    const TextPositions& positions();

    // Open, new and "Удалить всё": the whole text, with no undo history; caret at
    // the start, not modified.
    void setViewText(const QString& viewText);  // '\n' between lines
    void setText(const std::string& wholeText); // the document's form
    void setLines(const akc::Lines& lines);

    // The edit interface. Positions and lengths count characters of text() (code
    // points, CR LF = 2). Each call is one undo step; alsoUndo (taken over) is
    // undone and redone with it, so that state outside the text (the found table)
    // follows the text's undo. Return false when the text did not change (alsoUndo
    // is then dropped).
    bool replaceRange(std::size_t charPos, std::size_t charLength, const std::string& text,
                      std::unique_ptr<QAbstractUndoItem> alsoUndo = {});
    bool insert(std::size_t charPos, const std::string& text);
    // A core command's edits, each at its position in the text before any of them.
    bool applyEdits(std::vector<akc::TextChange> edits, std::unique_ptr<QAbstractUndoItem> alsoUndo = {});
    // A command's whole new text: only the range that differs is replaced.
    bool replaceWholeText(const std::string& text, std::unique_ptr<QAbstractUndoItem> alsoUndo = {});

    bool isModified() const;
    void setModified(bool modified);

signals:
    void modificationChanged(bool modified);
    // Any change of the text, a command's or the user's.
    void textChanged();

private:
    QTextDocument* m_document;
    std::shared_ptr<const std::string> m_text = std::make_shared<const std::string>();
    TextPositions m_positions;
    bool m_textStale = true;
    bool m_positionsStale = true;
};

} // namespace akc::gui
