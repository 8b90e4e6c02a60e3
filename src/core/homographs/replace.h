#pragma once
// Writing a chosen variant into the document: CurrentOmographRecord and the four
// modes of ReplaceSelect, in time linear in the text for the bulk modes.
#include "core/homographs/pattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class FoundTable;
class Progress;

// ReplaceRadioGroup items.
enum class ReplaceMode { UnderCursor = 0, Smart = 1, Selected = 2, All = 3 };

// DocumentText and LowerDocumentText while a replacement command runs. Edits that
// move forward through the text cost only the distance moved.
class ReplaceSession {
public:
    // Takes the text and its lower-cased copy.
    explicit ReplaceSession(std::string DocumentText);
    ~ReplaceSession();
    ReplaceSession(const ReplaceSession&) = delete;
    ReplaceSession& operator=(const ReplaceSession&) = delete;

    // The text with every replacement made so far.
    std::string DocumentText() const;
    std::string takeDocumentText();

    // 1-based character position of the first occurrence of lowerNeedle (which holds no
    // stress mark) in LowerDocumentText at or after charStart, the text's stress marks
    // passed over; 0 when none. nChars: the occurrence's length in the text.
    std::size_t findLower(std::string_view lowerNeedle, std::size_t charStart, std::size_t& nChars);
    // The n characters of DocumentText (LowerDocumentText) from charPos (1-based).
    std::string documentSlice(std::size_t charPos, std::size_t nChars);
    std::string lowerSlice(std::size_t charPos, std::size_t nChars);
    // Replaces n characters at charPos by q in both texts.
    void replace(std::size_t charPos, std::size_t nChars, std::string_view q);
    // Where the last replacement began (1 before any).
    std::size_t lastReplacedAt() const;

    // The phrases of records that are nowhere in the text, as they were met.
    void notePhraseNotFound(std::string phrase);
    const std::vector<std::string>& phrasesNotFound() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The variant in the letter case of the word it replaces (original): a capital first
// letter makes the variant's first letter a capital, a word of capitals (two letters
// or more) puts the whole variant in capitals; otherwise the variant as it is written.
std::string matchLetterCase(std::string_view original, std::string_view variant);

// The new phrase: every match of re in the lower-cased phrase (ё read as е) is
// replaced in sourcePhrase by variant, in the letter case of the word it replaces;
// a kept delimiter that begins a match is put back in front of it. A match in a word
// that carries a stress mark after it is left: the text has its stress already.
// sourcePhrase and lowerPhrase have equal character counts. replaced: whether any
// match was replaced.
std::string buildReplacedPhrase(const HomographRegExpr& re, std::string_view sourcePhrase,
                                std::string_view lowerPhrase, std::string_view variant,
                                bool* replaced = nullptr);

// Replaces the current record's phrase in the text by the phrase with variant v
// (item v of variantList) and posts the record (phrase, Index). The phrase is looked
// for with stress marks ignored, in the first occurrence from charStart that still
// holds the homograph, else the first. Returns the character position just after the
// new phrase, or charStart when the phrase is not in the text (noted in the session
// when it stands nowhere in the text) or v has no item.
std::size_t CurrentOmographRecord(ReplaceSession& session, FoundTable& table, const HomographRegExpr& re,
                                  const std::vector<std::string>& variantList, int v, std::size_t charStart);

// Runs one mode over the records. selected: the selected item of the variant list
// (-1 when none, which replaces nothing). Modes 1..3 act on the shown records and only
// while filtering is on. Returns false when cancelled.
bool ReplaceSelect(ReplaceSession& session, FoundTable& table, const HomographRegExpr& re,
                   const std::vector<std::string>& variantList, ReplaceMode mode, int selected,
                   Progress& progress);

// The replace command (F3): compiles PatternPrefix + omograph + PatternSuffix (throws
// UserError with the expression's error, nothing replaced), then mode 0 plus a move to
// the next record when the one-homograph filter is off or the mode is 0, else the mode
// over the shown records with the cursor kept. DocumentText is updated in place.
struct ReplaceCommandResult {
    bool goToNextHomograph = false; // "Автоматический переход при замене" applies
    bool cancelled = false;
    std::vector<std::string> phrasesNotFound; // records whose phrase is gone from the text
};
// The status text for phrases a replacement did not find; empty when it found them all.
std::string phrasesNotFoundStatus(const std::vector<std::string>& phrases);
ReplaceCommandResult ReplaceCommand(std::string& DocumentText, FoundTable& table, const PatternParts& pattern,
                                    const std::vector<std::string>& variantList, ReplaceMode mode,
                                    int selected, bool autoNext, Progress& progress);

} // namespace akc
