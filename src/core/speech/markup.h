#pragma once
// The text a caller speaks, turned into what the synthesiser reads: SSML with the
// caller's <silence/> and <phoneme/> markup translated, everything else escaped,
// marked stresses rewritten as phoneme input; and the map back from positions in
// that text to positions in the caller's text.
#include "core/speech/stress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc::speech {

// Positions are characters (code points) from 0.
class PositionMap {
public:
    // A stretch of the synthesiser's text that stands for a stretch of the caller's
    // text as a whole (an escaped character, a rewritten word, a tag). Added in order.
    void addReplaced(std::size_t outCharPos, std::size_t outCharLen, std::size_t userCharPos,
                     std::size_t userCharLen);
    // Where the synthesiser's character lands in the caller's text: inside a
    // replaced stretch, at its start.
    std::size_t userStart(std::size_t outCharPos) const;
    // The end (exclusive) in the caller's text of a stretch ending before outCharEnd.
    std::size_t userEnd(std::size_t outCharEnd) const;

private:
    struct Segment {
        std::size_t out, outLen, user, userLen;
    };
    const Segment* segmentAtOrBefore(std::size_t outCharPos) const;
    std::vector<Segment> m_segments;
};

// The most symbols (bytes other than the "|" between phonemes) one word of phoneme
// input may hold. espeak-ng keeps a word's phonemes in 200 bytes and writes past them
// unchecked: 355 symbols crash it. The longest real words need well under half of this.
constexpr std::size_t kMaxPhonemeWordSymbols = 100;

// Every word (between blanks) of a phoneme string stays within kMaxPhonemeWordSymbols.
bool phonemeInputFits(std::string_view phonemes);

// A tag of the caller's markup, as every voice reads it: <silence msec="N"/> is a pause,
// <phoneme ph="P"/> a pronunciation, any other tag is dropped.
struct MarkupTag {
    std::size_t end = 0;          // the position past its ">"
    std::string name;             // the letters its body starts with: "silence", "phoneme"
    std::optional<int> silenceMs; // silence: the pause, when msec holds 1 to 6 digits
    std::string phonemes;         // phoneme: the value of ph (quotes inside it kept)
};
// The tag "<" at `at` opens (within 4096 characters, on its line); nullopt when it opens
// none, and the "<" is then read as a character.
std::optional<MarkupTag> readMarkupTag(const std::vector<char32_t>& text, std::size_t at);

// The longest run of text without a blank handed over (phoneme input and markup whole
// excepted): espeak-ng overflows a buffer of 160 bytes from about 165 bytes of a run,
// counting a dotted abbreviation and the word after it as one. 80 bytes are 40 Russian
// letters, more than any real word.
constexpr std::size_t kMaxTextRunBytes = 80;

struct Translated {
    std::string text; // for espeakSSML | espeakPHONEMES
    PositionMap map;
    std::size_t userCharCount = 0;
    // Pauses the text opens with: the synthesiser drops silence before the first sound,
    // so the engine plays these itself.
    std::int64_t leadingSilenceMs = 0;
    // Why a word was read from its spelling instead of the pronunciation it was given
    // (the first such word); empty when none was.
    std::string notice;
};

// `xml`: the caller's text carries markup (the XML flag of Speak). A byte-order mark at
// the start is dropped (positions still count it).
Translated translateForSynthesis(std::string_view userText, bool xml, StressRewriter& stress);

// Sentences of the caller's text, as [start, end) character ranges: a sentence ends
// after its terminator (. ! ? … with closing quotes and brackets) or at a line break;
// blanks between sentences belong to none.
struct CharRange {
    std::size_t charPos = 0;
    std::size_t charLen = 0;
};
std::vector<CharRange> sentenceRanges(std::string_view userText);

} // namespace akc::speech
