#pragma once
// The confirmed edit walk shared by the clean-ups that change words in place (Latin
// look-alikes, spaced-out words, notes). The finders return each place with its
// position in the text they were given; the walk applies the chosen ones in order
// and, when asked to, lets the caller answer the "Заменить?" prompt bar for each.
#include "core/text/lines.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

// The prompt bar ControlPanel under the text view, and its answers as it keeps them.
inline constexpr std::string_view kPromptText = "Заменить?";
inline constexpr std::string_view kPromptYesCaption = " &Да";
inline constexpr std::string_view kPromptNoCaption = " &Нет";
inline constexpr std::string_view kPromptCancelCaption = " Отмена";
enum class PromptAnswer { None = 0, Yes = 6, No = 7, Cancel = 2 };

// The words dialog WordsListDialog and the status lines of the lists.
inline constexpr std::string_view kSelectAllCaption = "Выбрать все";
inline constexpr std::string_view kConfirmationCaption = "Подтверждение";
inline constexpr std::string_view kCloseCaption = "Выйти";
// "Всего : " + n, the status line of every word list.
std::string totalStatusText(std::size_t n);

// One change: the bytes [bytePos, bytePos + original.size()) of the text become
// replacement. Positions refer to the text the finder was given.
struct TextEdit {
    std::size_t bytePos = 0;
    std::string original;
    std::string replacement;
};

// What the prompt bar is shown for: the place in the text as it stands at that
// moment, i.e. with the edits accepted before it already made. charPos counts code
// points from 0 (CR LF = 2, as the text view's positions are counted). A window
// selects that range, waits for the bar and, answering Yes, puts edit->replacement
// in place of the selection itself, so its view and the walk stay in step.
struct EditPrompt {
    std::size_t index = 0; // into the edit list
    std::size_t bytePos = 0;
    std::size_t charPos = 0;
    std::size_t charLen = 0; // of the original
    const TextEdit* edit = nullptr;
};
using ConfirmEdit = std::function<PromptAnswer(const EditPrompt&)>;

// An edit made, where it stands in the resulting text (later edits all lie after it),
// so a window can make the same changes in its view, in order, as one undo step.
struct MadeEdit {
    std::size_t index = 0;   // into the edit list
    std::size_t charPos = 0; // code points from 0, CR LF = 2
    std::size_t charLen = 0; // of the original
    std::string replacement;
};

struct EditRun {
    std::string text;           // the text with every accepted edit made
    std::vector<MadeEdit> made; // in order
    std::size_t applied = 0;    // edits made
    std::size_t skipped = 0;    // no longer at their place, or overlapping an earlier one
    bool cancelled = false;     // " Отмена": nothing after it was changed
};

// Applies the edits in order of position (the list must be sorted by bytePos). An edit
// whose original is not at its place any more is skipped, as the program passes over
// a word it no longer finds. With a confirm callback each edit is asked about: Yes
// makes it, No leaves it, Cancel (or None, a closed bar) ends the walk. Linear in the
// text.
EditRun applyEdits(std::string_view text, const std::vector<TextEdit>& edits,
                   const ConfirmEdit& confirm = {});

// Character positions of increasing byte positions of one text, counted once.
class CharCursor {
public:
    explicit CharCursor(std::string_view text) : m_text(text) {}
    // Code points before bytePos; bytePos must not be below the previous call's.
    std::size_t charPosOf(std::size_t bytePos);

private:
    std::string_view m_text;
    std::size_t m_byte = 0;
    std::size_t m_chars = 0;
};

} // namespace akc
