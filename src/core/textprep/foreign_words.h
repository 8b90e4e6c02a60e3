#pragma once
// Words that hold a character outside the set allowed in Russian text (mostly Latin
// letters that look like Cyrillic ones), and their mending.
#include "core/text/delimiters.h"
#include "core/textprep/edits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline constexpr std::string_view kForeignWordsCaption = "Слова c иностранными символами"; // Latin c
inline constexpr std::string_view kForeignWordsYesCaption = "Замена";
inline constexpr std::string_view kNoForeignWordsMessage = "Cлова не найдены."; // Latin C
inline constexpr std::string_view kForeignWordsPageCaption = "Иностранные слова";

// 0..32 and ' ( ) , - . / : ; [ \ ] { } " `: unlike WordDelimiters, ! and ? stay in words.
const ByteSet& ForeignWordDelimiters();

// TestChar: true for the characters allowed in Russian text.
bool TestChar(char32_t c);
// ReplaceLatChar: the 22 Latin look-alikes become their Cyrillic twins.
std::string ReplaceLatChar(std::string_view text);
// A word (already trimmed) with at least one character TestChar refuses.
bool isForeignWord(std::string_view word);

// One occurrence of a word in the text the finder was given.
struct WordHit {
    std::string word;
    std::size_t bytePos = 0;
    std::size_t charPos = 0; // code points from 0, CR LF = 2
    std::size_t line = 0;    // from 0
};

// ReplacenotRussianMenuItemClick, finding: every foreign word (trimmed) of every line,
// one entry per occurrence, in document order.
std::vector<WordHit> FindForeignWords(std::string_view text);

// Mending: ReplaceLatChar on each ticked occurrence, at its own place (ticked has one
// flag per hit). With confirm, each is asked about on the prompt bar.
EditRun MendForeignWords(std::string_view text, const std::vector<WordHit>& hits,
                         const std::vector<bool>& ticked, const ConfirmEdit& confirm = {});

// MenuFindnotRussianClick: the foreign words sorted without repetitions, letter case
// ignored (the first spelling met stays).
std::vector<std::string> ForeignWordList(std::string_view text);

// Sorts words ignoring letter case and drops those equal to an earlier one but for
// case, keeping the first met. Shared by the word lists.
std::vector<std::string> caseInsensitiveSortedUnique(const std::vector<std::string>& words);

} // namespace akc
