#pragma once
// The stress the user marked with U+0301, made audible. The synthesiser ignores the
// mark (and the mark even spoils its dictionary lookup), so a marked word is looked up
// bare, its phonemes get the stress moved to the marked vowel with the vowels around
// re-derived, and the result goes to the synthesiser as phoneme input.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace akc::speech {

constexpr char32_t kStressMark = 0x0301;
// A letter of a word a voice reads: Cyrillic or Latin.
bool isWordLetter(char32_t c);
// Where the word starting at text[i] ends: letters and stress marks, and a hyphen
// between two letters.
std::size_t markedWordEnd(const std::vector<char32_t>& text, std::size_t i);

// What to hand the synthesiser for one marked word.
struct StressedWord {
    bool phonemes = false; // true: `text` is a phoneme string for [[ ]]; false: plain text
    std::string text;
};

// The synthesiser's phoneme string for the bare word ("z|a|m|'o|k", '|' between
// phonemes, ' primary and , secondary stress, a blank between words) and the marked
// vowels (0-based among the word's vowel letters): the phoneme string with the stress
// on the first marked vowel (further marks get secondary stress), adjusted for
// phoneme input; nullopt when the synthesiser's own reading already stresses that
// vowel or the phonemes do not pair with the letters.
std::optional<std::string> moveStress(std::string_view bareLowerWord, std::string_view phonemes,
                                      const std::vector<int>& markedVowels);

class StressRewriter {
public:
    using PhonemeLookup = std::function<std::string(const std::string& bareLowerWord)>;
    explicit StressRewriter(PhonemeLookup lookup) : m_lookup(std::move(lookup)) {}

    // A word (letters, U+0301, inner hyphens) holding at least one mark.
    StressedWord rewrite(std::string_view markedWord);

private:
    PhonemeLookup m_lookup;
    std::unordered_map<std::string, std::optional<std::string>> m_cache; // lower-case marked word
};

} // namespace akc::speech
