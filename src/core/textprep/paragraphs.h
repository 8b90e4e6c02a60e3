#pragma once
// Paragraph and line clean-up of the text view: an empty line after each sentence
// end, word breaks at line ends joined, a pause before each indented paragraph (also
// over a batch of files), and the lower-case view. Each takes the text and gives
// the new text; the window puts it back into the view as one step.
#include "core/text/lines.h"
#include "core/text/progress.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline constexpr std::string_view kAbzacCaption = "Отделить абзацы пустой строкой";
inline constexpr std::string_view kNoWrapCaption = "Удалить перенос слов в тексте";
inline constexpr std::string_view kSeparateParagraphCaption = "Отделить абзац паузой";
inline constexpr std::string_view kRedLinePacketCaption = "Отделить абзац паузой  (пакетный режим)";
inline constexpr std::string_view kLowerCaseCaption = "Изменить прописные буквы на строчные";
// ParagraphPause: TTSPauseSpinEdit, 0 to 1200 in steps of 50, 500 by default.
inline constexpr int kParagraphPauseDefault = 500;
inline constexpr int kParagraphPauseMax = 1200;

// The three clean-ups of a whole text move the progress over its lines and give
// nothing when stopped: a book's text is either changed whole or not at all.

// AbzacMenuItemClick: an empty line before every non-blank line that follows a line
// ending (as it stands) with . ? ! : ; (a blank line there is emptied instead; the
// last line is never looked at), white space trimmed off the end, word breaks joined.
std::optional<std::string> AbzacText(std::string_view text, Progress& progress = nullProgress());
// NoWrapMenuItemClick: only the word breaks at line ends joined.
std::optional<std::string> NoWrapText(std::string_view text, Progress& progress = nullProgress());
// Step 3 of SeparateParagraphMenuItemClick: the pause line between a non-blank line and
// a following line that starts with a blank (0x20).
void separateParagraphs(Lines& lines, int pauseMs);
// SeparateParagraphMenuItemClick on a whole text (lines joined with CR LF).
std::optional<std::string> separateParagraphText(std::string_view text, int pauseMs,
                                                 Progress& progress = nullProgress());

// RedLinePacketMenuItemClick: each file's bytes, as they are, split into lines, the
// pauses inserted, written under the same name into outputFolder.
struct RedLineBatch {
    std::vector<std::string> files;
    std::string outputFolder;
    int pauseMs = kParagraphPauseDefault;
};
struct RedLineBatchResult {
    std::vector<std::string> written;
    bool cancelled = false; // stopped between files; the files written stay
};
// Shows "Обрабатывается файл: " + path per file. Throws UserError: no output folder
// (the batch dialog's message), a file that can't be read or written (the files
// written before stay; a target is replaced whole or not at all).
RedLineBatchResult RedLinePacket(const RedLineBatch& batch, Progress& progress);

// The lower-case view (LowerCaseMenuItem). DocumentText itself never changes case.
// Checking shows lower(DocumentText); unchecking shows DocumentText again.
std::string lowerCaseText(std::string_view text);
// PreparedLines are lower-cased in place when the view is checked.
void lowerCaseLines(Lines& lines);

// The check mark and the texts it switches between. Before it switches, the view's
// text is taken up, so edits made in the view are never thrown away: checked, the
// view's text becomes DocumentText; unchecked, an edited lower-case view stays as it
// is (and becomes DocumentText), an unedited one gives DocumentText back.
class LowerCaseView {
public:
    bool checked() const { return m_checked; }
    // Flips the mark; returns the text the view shows now. DocumentText is updated
    // with the view's edits as described above.
    std::string toggle(std::string& DocumentText, std::string_view viewText);
    // Opening a document or a batch substitution clears the mark without touching text.
    void clear() { m_checked = false; }

private:
    bool m_checked = false;
    std::string m_shown; // what checking put into the view
};

} // namespace akc
