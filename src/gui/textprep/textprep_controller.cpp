/*
 * Runs the text preparation commands: a menu slot typically takes the document's text, hands it to
 * a core function and shows or writes the result. Longer changes go through runOnText() or
 * work().run(), where a worker computes on copies and a second callback applies the result;
 * quicker ones run in place under m_busy. The lower-case view is spread over m_lowerCase,
 * m_lowerCaseDocument and the mark on LowerCaseMenuItem; the mark can be dropped alone, and the
 * next click sorts that out. createActions() has to run first, since other methods use the menu
 * items without a null check.
 */
#include "textprep/textprep_controller.h"

#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/text_position.h"
#include "common/wait_cursor.h"
#include "core/text/error.h"
#include "core/textprep/contents.h"
#include "core/textprep/foreign_words.h"
#include "core/textprep/names.h"
#include "core/textprep/notes.h"
#include "core/textprep/phoneme_batch.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/contents_dialog.h"
#include "dialogs/lines_frame.h"
#include "dialogs/list_dialog.h"
#include "dialogs/notes_task_dialog.h"
#include "dialogs/words_list_dialog.h"
#include "document/document_controller.h"
#include "document/document_view.h"
#include "textprep/prompt_bar.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace akc::gui {

TextprepController::TextprepController(WindowServices& services, DocumentController& document,
                                       QObject* parent)
    : Controller(services, parent), m_document(document), m_view(document.view()) {
    QWidget* w = m_services.window();
    m_prompt = new PromptBar(m_view.barArea(), w, this);
    ContentsForm = new ContentsDialog(w);
    WordsListForm = new WordsListDialog(w);
    m_notesDialog = new NotesTaskDialog(w);
    ListForm = new ListDialog(ProgramFolder(), w);
    createActions();
    // Anything but the walk's own edits changing the view ends the walk.
    connect(m_view.view()->document(), &QTextDocument::contentsChanged, this, [this] {
        // m_ownEdit keeps the walk's own replacements from cancelling it. m_foreignEdit records
        // that this Cancel came from a change of the text, not from a button.
        if (m_prompt->waiting() && !m_ownEdit) {
            m_foreignEdit = true;
            m_prompt->store(akc::PromptAnswer::Cancel);
        }
    });
}

TextprepController::~TextprepController() = default;

void TextprepController::createActions() {
    ActionRegistry& r = m_services.actions();
    struct Command {
        const char* name;
        QString caption;
        void (TextprepController::*slot)();
    };
    const Command commands[] = {
        {"NameListMenuItem", qs(akc::kNameListCaption), &TextprepController::NameListMenuItemClick},
        {"ContentsMenuItem", QStringLiteral("Разбить файл на части по оглавлению"),
         &TextprepController::ContentsMenuItemClick},
        {"NotesMenuItem", QStringLiteral("Вставка примечаний в текст"),
         &TextprepController::NotesMenuItemClick},
        {"AbzacMenuItem", qs(akc::kAbzacCaption), &TextprepController::AbzacMenuItemClick},
        {"NoWrapMenuItem", qs(akc::kNoWrapCaption), &TextprepController::NoWrapMenuItemClick},
        {"SeparateParagraphMenuItem", qs(akc::kSeparateParagraphCaption),
         &TextprepController::SeparateParagraphMenuItemClick},
        {"ReplacenotRussianMenuItem", QStringLiteral("Поиск слов не русского алфавита"),
         &TextprepController::ReplacenotRussianMenuItemClick},
        {"SearchBadWordsMenuItem", QStringLiteral("Поиск текста в разрядку"),
         &TextprepController::SearchBadWordsMenuItemClick},
        {"LowerCaseMenuItem", qs(akc::kLowerCaseCaption), &TextprepController::LowerCaseMenuItemClick},
        {"RedLinePacketMenuItem", qs(akc::kRedLinePacketCaption),
         &TextprepController::RedLinePacketMenuItemClick},
        {"MenuFindnotRussian", QStringLiteral("Поиск иностранных слов"),
         &TextprepController::MenuFindnotRussianClick},
    };
    // The name is also the key by which r.get() finds the action again below, so the two spellings
    // must match.
    for (const Command& c : commands) {
        QAction* a = r.create(this, c.name, c.caption);
        connect(a, &QAction::triggered, this, c.slot);
    }
    LowerCaseMenuItem = r.get("LowerCaseMenuItem");
    // A checkable action flips its mark before it emits triggered, so LowerCaseMenuItemClick()
    // already sees the new state.
    LowerCaseMenuItem->setCheckable(true);
    RedLinePacketMenuItem = r.get("RedLinePacketMenuItem");
    RedLinePacketMenuItem->setEnabled(false); // until the batch dialog is there
    // The foreign-word page works, but its menu item stays as the window lays it out:
    // invisible and disabled.
    MenuFindnotRussian = r.get("MenuFindnotRussian");
    MenuFindnotRussian->setCheckable(true);
    MenuFindnotRussian->setVisible(false);
    MenuFindnotRussian->setEnabled(false);
}

// Null takes the dialog away again and greys the menu item. RedLinePacketMenuItemClick() still
// checks m_batch, since it can be called without the menu.
void TextprepController::setBatchForm(BatchDialog* batch) {
    m_batch = batch;
    RedLinePacketMenuItem->setEnabled(batch != nullptr);
}

// The view has a new text, so the old lower-case state is forgotten and nothing is put back.
// setChecked() does not emit triggered, so clearing the mark does not run the menu slot.
void TextprepController::documentLoaded(const QString& fileName, bool) {
    m_documentName = fileName;
    m_lowerCase.clear();
    LowerCaseMenuItem->setChecked(false);
}

bool TextprepController::lowerCaseViewOn() const {
    return LowerCaseMenuItem->isChecked();
}

// m_lowerCase stays on here. LowerCaseMenuItemClick() notices the disagreement at the next click
// and starts from the text then shown.
void TextprepController::dropLowerCaseMark() {
    LowerCaseMenuItem->setChecked(false);
}

void TextprepController::lowerCaseSearchAnswered(bool searchLowerCase) {
    LowerCaseMenuItem->setChecked(false);
    if (!m_lowerCase.checked())
        return;
    // clear() leaves m_lowerCaseDocument as it is, so the original text can still be put back
    // below.
    m_lowerCase.clear();
    if (!searchLowerCase)
        replaceViewText(m_lowerCaseDocument);
}

// ---- shared steps ----

void TextprepController::showDocument() {
    if (!m_view.pageActive())
        m_view.showPage();
}

std::string TextprepController::viewText() {
    return m_view.model().text();
}

void TextprepController::replaceViewText(const std::string& text) {
    if (m_view.model().replaceWholeText(text))
        m_view.view()->moveCursor(QTextCursor::Start);
}

// The text is copied before the worker starts, so the worker does not touch the view. The result
// comes back as an optional: nullopt means the command was stopped, while an empty string is a
// real result and empties the document.
void TextprepController::runOnText(const QString& caption, TextChange change, std::function<void()> applied,
                                   std::optional<std::string> from) {
    // An engaged from is used even when it holds an empty string; the view is read only when from
    // is absent.
    std::string text = from ? std::move(*from) : m_view.model().text();
    const QString command = QStringLiteral("Команда «") + caption + QStringLiteral("»");
    m_services.setStatusText(command + QStringLiteral(" выполняется..."));
    m_services.work().run<std::optional<std::string>>(
        [change = std::move(change), text = std::move(text)](akc::Progress& progress) {
            return change(text, progress);
        },
        [this, command, applied = std::move(applied)](std::optional<std::string> changed) {
            if (!changed) {
                m_services.setStatusText(command + QStringLiteral(" прервана. Текст не изменён."));
                return;
            }
            // applied() runs before the text changes, so state tied to the old text is already
            // dropped when the view reports the change; after a stop it is not run at all.
            if (applied)
                applied();
            replaceViewText(*changed);
            m_services.setStatusText(command + QStringLiteral(" завершена."));
        });
}

void TextprepController::message(std::string_view text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Акцентум"), qs(text), QMessageBox::Ok,
                    m_services.window());
    // Without this Qt guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// ---- paragraphs and word breaks ----

void TextprepController::AbzacMenuItemClick() {
    if (m_services.work().busy())
        return;
    showDocument();
    runOnText(qs(akc::kAbzacCaption),
              [](const std::string& text, akc::Progress& p) { return akc::AbzacText(text, p); });
}

void TextprepController::NoWrapMenuItemClick() {
    if (m_services.work().busy())
        return;
    showDocument();
    runOnText(qs(akc::kNoWrapCaption),
              [](const std::string& text, akc::Progress& p) { return akc::NoWrapText(text, p); });
}

// Works on the document itself: a lower-case view ends first and gives the
// document back (unless the user edited the lower-case text, which then stays).
// Stopped, the view and its mark stay as they were.
void TextprepController::SeparateParagraphMenuItemClick() {
    if (m_services.work().busy())
        return;
    std::optional<std::string> from;
    if (m_lowerCase.checked()) {
        // toggle() works on copies of the state and of the stored document. If the worker is
        // stopped, m_lowerCase and m_lowerCaseDocument are untouched and the lower-case view goes
        // on working.
        akc::LowerCaseView ended = m_lowerCase;
        std::string document = m_lowerCaseDocument;
        from = ended.toggle(document, viewText());
    }
    showDocument();
    // Read here and captured by value: the worker uses the pause set at the click even if the
    // options change while it runs.
    const int pauseMs = m_services.options().paragraphPauseMs();
    runOnText(
        qs(akc::kSeparateParagraphCaption),
        [pauseMs](const std::string& text, akc::Progress& p) {
            return akc::separateParagraphText(text, pauseMs, p);
        },
        [this] {
            m_lowerCase.clear();
            LowerCaseMenuItem->setChecked(false);
        },
        std::move(from));
}

// Each chosen file's lines, as its bytes are, get the paragraph pauses and are written
// under the same name into the output folder. The dialog's size and saving controls
// mean nothing here and are hidden while it is shown.
void TextprepController::RedLinePacketMenuItemClick() {
    if (m_services.work().busy() || !m_batch)
        return;
    // The dialog is shared with other commands, so its controls must come back on whichever way
    // this method ends; the destructor does it after a rejected dialog as well as after a started
    // batch.
    struct SizeControlsHidden {
        BatchDialog* form;
        explicit SizeControlsHidden(BatchDialog* f) : form(f) { form->setSizeControlsVisible(false); }
        ~SizeControlsHidden() { form->setSizeControlsVisible(true); }
    } hidden(m_batch);
    if (m_batch->exec() != QDialog::Accepted)
        return;
    akc::RedLineBatch batch;
    batch.files = toPaths(m_batch->BatchFiles);
    batch.outputFolder = toPath(m_batch->SavedBatchDirectory);
    batch.pauseMs = m_services.options().paragraphPauseMs();
    showDocument();
    m_services.work().run<akc::RedLineBatchResult>(
        [batch](akc::Progress& p) { return akc::RedLinePacket(batch, p); },
        [this](akc::RedLineBatchResult r) {
            if (r.cancelled) {
                m_services.setStatusText(QStringLiteral("Пакетная обработка прервана. Записано файлов: ") +
                                         QString::number(r.written.size()));
                return;
            }
            message(akc::kBatchDoneMessage);
        });
}

// The mark was flipped by the click. A mark cleared elsewhere (a homograph search,
// an opened document) has left the view as it is; the next click starts afresh.
void TextprepController::LowerCaseMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy) {
        // The click has already flipped the mark, so a refused click sets it back from
        // m_lowerCase.
        LowerCaseMenuItem->setChecked(m_lowerCase.checked());
        return;
    }
    // An ordinary click makes the two differ: view off, mark now on, or view on, mark now off.
    // Both on means the mark was cleared elsewhere while m_lowerCase stayed on; the stale state is
    // dropped, so toggle() switches on from the present text instead of giving back the old
    // document.
    if (m_lowerCase.checked() == LowerCaseMenuItem->isChecked())
        m_lowerCase.clear();
    showDocument();
    WaitCursor wait;
    const std::string shown = m_lowerCase.toggle(m_lowerCaseDocument, viewText());
    LowerCaseMenuItem->setChecked(m_lowerCase.checked());
    replaceViewText(shown);
}

// ---- the foreign-word page ----

// The tick flips; on, the page "Иностранные слова" lists the view's foreign words
// once each (letter case aside), sorted; off, the page goes.
void TextprepController::MenuFindnotRussianClick() {
    MenuFindnotRussian->setChecked(!MenuFindnotRussian->isChecked());
    if (!MenuFindnotRussian->isChecked()) {
        if (m_foreignPage) {
            // Back to the text rather than to whichever page happens to be next.
            if (m_services.pageActive(m_foreignPage))
                m_view.showPage();
            // m_foreignPage is kept and the next tick adds the same widget again, so removePage()
            // must not delete it.
            m_services.removePage(m_foreignPage);
        }
        return;
    }
    if (!m_foreignPage) {
        m_foreignPage = new QWidget;
        m_foreignPage->setObjectName(QStringLiteral("foreignWordsPage"));
        auto* layout = new QVBoxLayout(m_foreignPage);
        m_foreignWordsFrame = new LinesFrame(m_foreignPage);
        layout->addWidget(m_foreignWordsFrame);
    }
    m_foreignWordsFrame->textEdit->clear();
    m_foreignWordsFrame->setSaveFolder(documentFolder(m_documentName));
    if (m_services.pageCount() < 3)
        m_services.addPage(m_foreignPage, QStringLiteral("Иностранные слова"));
    akc::Lines words;
    {
        WaitCursor wait;
        words = akc::ForeignWordList(viewText());
    }
    m_foreignWordsFrame->setLines(words);
    m_services.setStatusText(QStringLiteral("Всего : ") + QString::number(words.size()));
    m_services.showPage(m_foreignPage);
}

// ---- the contents split ----

void TextprepController::ContentsMenuItemClick() {
    if (m_services.work().busy())
        return;
    // The entries are built from these lines and the same lines are passed on to
    // writeContentsParts(), so the two fit together when the parts are written.
    const akc::Lines lines = akc::splitLines(m_view.model().text());
    const std::vector<akc::ContentsEntry> entries = akc::BuildContents(lines);
    if (entries.empty())
        return; // an empty document has nothing to split
    ContentsForm->setEntries(entries);
    if (ContentsForm->exec() != QDialog::Accepted)
        return;
    writeContentsParts(lines);
}

void TextprepController::writeContentsParts(const akc::Lines& lines) {
    QFileDialog d(m_services.window(), qs(akc::kContentsSaveDialogTitle));
    d.setObjectName(QStringLiteral("ContentsSaveDialog"));
    d.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                 QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(dialogFilters(qs(akc::kContentsSaveFilter)));
    if (!m_documentName.isEmpty())
        d.selectFile(m_documentName);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    // The init-captures read the dialogs on this thread before the work starts; the worker gets
    // values and does not touch a widget.
    m_services.work().run<akc::ContentsSplitResult>(
        [lines, entries = ContentsForm->entries(), name = toPath(d.selectedFiles().constFirst()),
         pauseMs = ContentsForm->pauseMs()](akc::Progress& p) {
            return akc::WriteContentsParts(lines, entries, name, pauseMs, p);
        },
        [this](akc::ContentsSplitResult r) {
            // An error is looked at first, so a run that both failed and was stopped shows the
            // error, not the count.
            if (!r.error.empty())
                message(r.error);
            else if (r.cancelled)
                m_services.setStatusText(
                    QStringLiteral("Разбивка по оглавлению прервана. Записано частей: ") +
                    QString::number(r.written.size()));
            else
                message(akc::kContentsDoneMessage);
        });
}

// ---- notes and names ----

void TextprepController::NotesMenuItemClick() {
    // m_busy stays taken until the method returns, through both dialogs too, so another command
    // guarded by it is refused meanwhile.
    BusyScope busy(m_busy);
    if (!busy)
        return;
    showDocument();
    // The plan is made for exactly this string. InsertNotes() gets the same copy at the end rather
    // than a fresh reading of the view, so that plan and text can't drift apart.
    const std::string text = viewText();
    const akc::NotesPlan plan = akc::PrepareNotes(text);
    if (plan.status != akc::NotesStatus::Ready) {
        message(plan.message());
        return;
    }
    // The prepared list is shown, so the user sees how the notes were read. A book's
    // hundreds of notes would push the buttons off the screen: the box then shows
    // the first lines and the whole list under "Show Details".
    const QString list = qs(plan.questionText());
    const QStringList lines = list.split(QStringLiteral("\r\n"));
    constexpr int kShownLines = 25;
    // With 25 lines the box shows the whole list; with 26 it shows the first 25 and "…", and all
    // 26 go under the details.
    const bool longList = lines.size() > kShownLines;
    QMessageBox ask(QMessageBox::Question, qs(plan.questionCaption()),
                    longList ? lines.mid(0, kShownLines).join(u'\n') + QStringLiteral("\n…") : list,
                    QMessageBox::Yes | QMessageBox::No, m_services.window());
    ask.setObjectName(QStringLiteral("NotesQuestion"));
    ask.setTextFormat(Qt::PlainText);
    if (longList)
        ask.setDetailedText(lines.join(u'\n'));
    // Nothing has been changed up to here, so No, or leaving the style dialog, needs no undoing.
    if (ask.exec() != QMessageBox::Yes)
        return;
    if (m_notesDialog->exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    replaceViewText(akc::InsertNotes(text, plan, m_notesDialog->styleIndex()));
}

void TextprepController::NameListMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    showDocument();
    std::vector<std::string> names;
    {
        WaitCursor wait;
        names = akc::NameList(viewText());
    }
    // The status is set before the empty check, so a text without names still reports a total of
    // 0.
    m_services.setStatusText(qs(akc::totalStatusText(names.size())));
    if (names.empty())
        return;
    QStringList lines;
    lines.reserve(qsizetype(names.size()));
    for (const auto& n : names)
        lines << qs(n);
    ListForm->textEdit->setPlainText(lines.join(u'\n'));
    ListForm->exec();
}

} // namespace akc::gui
