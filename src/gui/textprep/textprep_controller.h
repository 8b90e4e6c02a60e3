#pragma once
// Text preparation: the contents split, paragraph and word-break clean-up, the
// paragraph pauses, the lower-case view, the Latin look-alikes and spaced-out
// words (asked about on the "Заменить?" bar), the foreign-word page, notes insertion,
// the names list, and the paragraph pauses over a batch of files.
// Every rule is the core's (core/textprep); this side asks and shows. A change of
// the document is one undo step of the text view.
#include "app/controller.h"
#include "common/busy_guard.h"
#include "core/textprep/edits.h"
#include "core/textprep/paragraphs.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QWidget;

namespace akc::gui {

class DocumentController;
class DocumentView;
class PromptBar;
class BatchDialog;
class ContentsDialog;
class LinesFrame;
class ListDialog;
class NotesTaskDialog;
class WordsListDialog;

class TextprepController : public Controller {
    Q_OBJECT
public:
    TextprepController(WindowServices& services, DocumentController& document, QObject* parent);
    ~TextprepController() override;

    // The batch dialog the lexicons share; the batch of pauses waits for it.
    void setBatchForm(BatchDialog* batch);

    void ContentsMenuItemClick();
    void AbzacMenuItemClick();
    void NoWrapMenuItemClick();
    void SeparateParagraphMenuItemClick();
    void RedLinePacketMenuItemClick();
    void LowerCaseMenuItemClick();
    void ReplacenotRussianMenuItemClick();
    void MenuFindnotRussianClick();
    void SearchBadWordsMenuItemClick();
    void NotesMenuItemClick();
    void NameListMenuItemClick();

    ContentsDialog* contentsForm() const { return ContentsForm; }
    WordsListDialog* wordsListForm() const { return WordsListForm; }
    // The frame of the "Иностранные слова" page (null until the page was first shown).
    LinesFrame* foreignWordsFrame() const { return m_foreignWordsFrame; }
    PromptBar& promptBar() { return *m_prompt; }

    // The text shows in lower case (the mark of "LowerCaseMenuItem").
    bool lowerCaseViewOn() const;

public slots:
    // The mark of the lower-case view goes; the text stays as it is.
    void dropLowerCaseMark();
    // The document that was read: the contents split proposes its name; the
    // lower-case mark is cleared.
    void documentLoaded(const QString& fileName, bool plainText);
    // The homograph search asked about the lower-case view: the mark goes; no gives
    // the document back.
    void lowerCaseSearchAnswered(bool searchLowerCase);

private:
    DocumentController& m_document;
    DocumentView& m_view;
    BusyFlag m_busy;
    PromptBar* m_prompt = nullptr;
    ContentsDialog* ContentsForm = nullptr;
    WordsListDialog* WordsListForm = nullptr;
    NotesTaskDialog* m_notesDialog = nullptr;
    ListDialog* ListForm = nullptr;
    QAction* LowerCaseMenuItem = nullptr;
    QAction* MenuFindnotRussian = nullptr;
    QAction* RedLinePacketMenuItem = nullptr;
    BatchDialog* m_batch = nullptr;
    QWidget* m_foreignPage = nullptr; // owned by the window's pages once added
    LinesFrame* m_foreignWordsFrame = nullptr;
    akc::LowerCaseView m_lowerCase;
    std::string m_lowerCaseDocument; // the text the lower-case view was made from
    QString m_documentName;
    bool m_ownEdit = false;     // the walk is changing the view itself
    bool m_foreignEdit = false; // something else changed the view during the walk

    void createActions();
    // Brings the document page to front; its text is then the view's.
    void showDocument();
    std::string viewText();
    // The command's new text into the document, one undo step (nothing when it is
    // the same); the caret goes to the start.
    void replaceViewText(const std::string& text);
    // change(the document's text, or from) on a worker; its result is applied as above
    // after applied(), and the status names the command (caption) and says whether it
    // ended or was stopped, the text then as it was.
    using TextChange = std::function<std::optional<std::string>(const std::string&, akc::Progress&)>;
    void runOnText(const QString& caption, TextChange change, std::function<void()> applied = {},
                   std::optional<std::string> from = std::nullopt);
    void message(std::string_view text);
    void writeContentsParts(const akc::Lines& lines);

    // The look-alikes and the spaced rows: the dialog, then the walk over the
    // ticked entries, asking on the bar when "Подтверждение" is checked.
    using Walk = std::function<akc::EditRun(std::string_view text, const akc::ConfirmEdit& confirm)>;
    void runWordsDialog(const QString& caption, const QString& yesCaption, const QStringList& entries,
                        const std::function<Walk(const std::vector<bool>& ticked)>& makeWalk);
    void runEditWalk(const Walk& walk, bool confirm);
    akc::PromptAnswer askAt(const akc::EditPrompt& p, bool& firstEdit);
};

} // namespace akc::gui
