// The look-alikes and the spaced-out rows: found by the core, ticked in the words
// dialog, changed by the core's edit walk. With "Подтверждение" each place is
// selected in the view and asked about on the "Заменить?" bar; an accepted change
// is made in the view at once, all of them one undo step.
#include "common/qt_text.h"
#include "common/text_position.h"
#include "common/wait_cursor.h"
#include "core/textprep/foreign_words.h"
#include "core/textprep/spaced_words.h"
#include "dialogs/words_list_dialog.h"
#include "document/document_view.h"
#include "textprep/prompt_bar.h"
#include "textprep/textprep_controller.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace akc::gui {

void TextprepController::ReplacenotRussianMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    showDocument();
    std::vector<akc::WordHit> hits;
    {
        WaitCursor wait;
        hits = akc::FindForeignWords(viewText());
    }
    if (hits.empty()) {
        message(akc::kNoForeignWordsMessage);
        return;
    }
    QStringList entries;
    for (const auto& h : hits)
        entries << qs(h.word);
    runWordsDialog(qs(akc::kForeignWordsCaption), qs(akc::kForeignWordsYesCaption), entries,
                   [&hits](const std::vector<bool>& ticked) -> Walk {
                       return [&hits, ticked](std::string_view text, const akc::ConfirmEdit& confirm) {
                           return akc::MendForeignWords(text, hits, ticked, confirm);
                       };
                   });
}

void TextprepController::SearchBadWordsMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    showDocument();
    std::vector<akc::SpacedRow> rows;
    {
        WaitCursor wait;
        rows = akc::FindSpacedRows(viewText());
    }
    if (rows.empty()) {
        message(akc::kNoSpacedWordsMessage);
        return;
    }
    QStringList entries;
    for (const auto& r : rows)
        entries << qs(r.text);
    runWordsDialog(qs(akc::kSpacedWordsCaption), qs(akc::kSpacedWordsYesCaption), entries,
                   [&rows](const std::vector<bool>& ticked) -> Walk {
                       return [&rows, ticked](std::string_view text, const akc::ConfirmEdit& confirm) {
                           return akc::CloseUpSpacedRows(text, rows, ticked, confirm);
                       };
                   });
}

void TextprepController::runWordsDialog(
    const QString& caption, const QString& yesCaption, const QStringList& entries,
    const std::function<Walk(const std::vector<bool>& ticked)>& makeWalk) {
    WordsListForm->setup(caption, yesCaption, entries);
    if (WordsListForm->exec() != QDialog::Accepted)
        return;
    runEditWalk(makeWalk(WordsListForm->ticked()), WordsListForm->confirmation());
    WordsListForm->ConfirmationCheckBox->setChecked(false);
}

// The places found refer to the view's text as it was; a place no longer there is
// passed over by the walk. While the bar waits the view is read-only, and any
// other change of it (an opened document) ends the walk.
void TextprepController::runEditWalk(const Walk& walk, bool confirm) {
    QPlainTextEdit* v = m_view.view();
    const std::string text = viewText();
    if (!confirm) {
        WaitCursor wait;
        const akc::EditRun run = walk(text, {});
        if (run.applied)
            replaceViewText(run.text);
    } else {
        const bool wasReadOnly = v->isReadOnly();
        v->setReadOnly(true);
        m_foreignEdit = false;
        bool firstEdit = true;
        const akc::EditRun run = walk(text, [&](const akc::EditPrompt& p) { return askAt(p, firstEdit); });
        m_prompt->finish();
        v->setReadOnly(wasReadOnly);
        if (!m_foreignEdit && viewText() != run.text)
            replaceViewText(run.text);
    }
    QTextCursor c = v->textCursor();
    c.clearSelection();
    v->setTextCursor(c);
    v->setFocus();
}

akc::PromptAnswer TextprepController::askAt(const akc::EditPrompt& p, bool& firstEdit) {
    if (m_foreignEdit)
        return akc::PromptAnswer::Cancel;
    QPlainTextEdit* v = m_view.view();
    const auto select = [&] {
        const TextPositions& pos = m_view.model().positions();
        QTextCursor c(v->document());
        c.setPosition(int(pos.toViewPos(qsizetype(p.charPos))));
        c.setPosition(int(pos.toViewPos(qsizetype(p.charPos + p.charLen))), QTextCursor::KeepAnchor);
        return c;
    };
    v->setTextCursor(select());
    v->ensureCursorVisible();
    const akc::PromptAnswer a = m_prompt->ask();
    if (m_foreignEdit)
        return akc::PromptAnswer::Cancel;
    if (a == akc::PromptAnswer::Yes) {
        // The user may have moved the selection while the bar waited.
        QTextCursor c = select();
        m_ownEdit = true;
        if (firstEdit)
            c.beginEditBlock();
        else
            c.joinPreviousEditBlock();
        c.insertText(qs(p.edit->replacement));
        c.endEditBlock();
        m_ownEdit = false;
        firstEdit = false;
        v->setTextCursor(c);
    }
    return a;
}

} // namespace akc::gui
