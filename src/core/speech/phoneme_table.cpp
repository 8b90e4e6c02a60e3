/*
 * Turns a lexicon pronunciation into phonemes joined by "|". lexiconToEspeak picks one of two
 * symbol tables by whether the text holds a non-ASCII byte, tokenize cuts the text into that
 * table's symbols, and the tokens are joined with the stress marks moved onto vowels. An unknown
 * symbol, or a result without a phoneme, gives nullopt instead of a partial pronunciation. The
 * tables are constant and nothing is kept between calls.
 */
#include "core/speech/phoneme_table.h"

#include <array>
#include <vector>

namespace akc::speech {
namespace {

// Both views point at string literals, so they stay valid for the whole run. Symbols are compared
// as UTF-8 bytes, and their sizes are byte counts too.
struct Entry {
    std::string_view symbol;
    std::string_view espeak; // "" drops the symbol; "'" "," stress; ";" softness
};

// Longer symbols first where one starts another.
constexpr std::array kIpa{
    Entry{"t͡ʃ", "tS"}, Entry{"t͡ɕ", "tS;"}, Entry{"t͡s", "ts"}, Entry{"d͡ʒ", "dZ"}, Entry{"d͡z", "dz"},
    Entry{"tʃ", "tS"}, Entry{"tɕ", "tS;"}, Entry{"ts", "ts"}, Entry{"dʒ", "dZ"}, Entry{"ɕː", "S;"},
    Entry{"a", "a"},   Entry{"ɑ", "a"},    Entry{"æ", "a"},   Entry{"ɐ", "V"},   Entry{"ʌ", "V"},
    Entry{"ə", "V"},   Entry{"o", "o"},    Entry{"ɔ", "o"},   Entry{"ɒ", "o"},   Entry{"ɵ", "o"},
    Entry{"u", "u"},   Entry{"ʊ", "u"},    Entry{"ʉ", "u\""}, Entry{"i", "i"},   Entry{"ɪ", "I"},
    Entry{"ɨ", "y"},   Entry{"ɯ", "y"},    Entry{"y", "u\""}, Entry{"e", "e"},   Entry{"ɛ", "E"},
    Entry{"ɜ", "E"},   Entry{"ɝ", "E"},    Entry{"ɚ", "V"},   Entry{"ø", "o"},   Entry{"œ", "E"},
    Entry{"p", "p"},   Entry{"b", "b"},    Entry{"t", "t"},   Entry{"d", "d"},   Entry{"k", "k"},
    Entry{"g", "g"},   Entry{"ɡ", "g"},    Entry{"f", "f"},   Entry{"v", "v"},   Entry{"s", "s"},
    Entry{"z", "z"},   Entry{"m", "m"},    Entry{"n", "n"},   Entry{"l", "l"},   Entry{"r", "r"},
    Entry{"x", "x"},   Entry{"j", "j"},    Entry{"ʃ", "S"},   Entry{"ʂ", "S"},   Entry{"ʒ", "Z"},
    Entry{"ʐ", "Z"},   Entry{"ɕ", "S;"},   Entry{"ʑ", "Z;"},  Entry{"h", "x"},   Entry{"ɦ", "x"},
    Entry{"ɣ", "g"},   Entry{"ŋ", "n"},    Entry{"ɲ", "n;"},  Entry{"ɫ", "l"},   Entry{"ɾ", "r"},
    Entry{"ɹ", "r"},   Entry{"ʎ", "l;"},   Entry{"w", "v"},   Entry{"ʋ", "v"},   Entry{"θ", "s"},
    Entry{"ð", "z"},   Entry{"ç", "x"},    Entry{"c", "k;"},  Entry{"ɟ", "g;"},  Entry{"ʔ", ""},
    Entry{"ʲ", ";"},   Entry{"ː", ""},     Entry{"ˑ", ""},    Entry{".", ""},    Entry{"‿", ""},
    Entry{"͡", ""},     Entry{"ˈ", "'"},    Entry{"ˌ", ","},   Entry{"'", "'"},
};

// The same character can differ from the IPA table: "'" is softness here but stress there, and
// stress is written as a double quote or "%". A doubled backslash in the source is one character
// of the symbol.
constexpr std::array kXsampa{
    Entry{"ts\\", "tS;"}, Entry{"tS", "tS"},  Entry{"ts", "ts"}, Entry{"dZ", "dZ"}, Entry{"dz", "dz"},
    Entry{"s\\", "S;"},   Entry{"z\\", "Z;"}, Entry{"h\\", "x"}, Entry{"r\\", "r"}, Entry{"v\\", "v"},
    Entry{"J\\", "g;"},   Entry{"i\\", "y"},  Entry{"_j", ";"},  Entry{"a", "a"},   Entry{"A", "a"},
    Entry{"V", "V"},      Entry{"6", "V"},    Entry{"@", "V"},   Entry{"{", "a"},   Entry{"o", "o"},
    Entry{"O", "o"},      Entry{"Q", "o"},    Entry{"2", "o"},   Entry{"8", "o"},   Entry{"u", "u"},
    Entry{"U", "u"},      Entry{"}", "u\""},  Entry{"y", "u\""}, Entry{"i", "i"},   Entry{"I", "I"},
    Entry{"1", "y"},      Entry{"M", "y"},    Entry{"7", "y"},   Entry{"e", "e"},   Entry{"E", "E"},
    Entry{"3", "E"},      Entry{"9", "E"},    Entry{"p", "p"},   Entry{"b", "b"},   Entry{"t", "t"},
    Entry{"d", "d"},      Entry{"k", "k"},    Entry{"g", "g"},   Entry{"f", "f"},   Entry{"v", "v"},
    Entry{"s", "s"},      Entry{"z", "z"},    Entry{"m", "m"},   Entry{"n", "n"},   Entry{"l", "l"},
    Entry{"5", "l"},      Entry{"r", "r"},    Entry{"4", "r"},   Entry{"x", "x"},   Entry{"j", "j"},
    Entry{"S", "S"},      Entry{"Z", "Z"},    Entry{"h", "x"},   Entry{"G", "g"},   Entry{"N", "n"},
    Entry{"J", "n;"},     Entry{"L", "l;"},   Entry{"w", "v"},   Entry{"T", "s"},   Entry{"D", "z"},
    Entry{"C", "x"},      Entry{"c", "k;"},   Entry{"?", ""},    Entry{"'", ";"},   Entry{"\"", "'"},
    Entry{"%", ","},      Entry{":", ""},     Entry{".", ""},    Entry{"-", ""},
};

bool isEspeakVowel(std::string_view ph) {
    // The first character decides, so u" counts as a vowel as plain u does. It is asked about the
    // phonemes on the right side of the tables, not about lexicon symbols.
    return !ph.empty() && std::string_view("aAVoOuiIyeE8").find(ph[0]) != std::string_view::npos;
}

template <class Table>
std::optional<std::vector<std::string>> tokenize(std::string_view s, const Table& table) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '_' || s[i] == '\t') {
            ++i;
            continue;
        }
        const Entry* best = nullptr;
        // The longest match wins, so "tS" is taken as one affricate and not as "t" and "S". Near
        // the end substr gives a shorter piece, which cannot equal a longer symbol.
        for (const Entry& e : table)
            if (s.substr(i, e.symbol.size()) == e.symbol && (!best || e.symbol.size() > best->symbol.size()))
                best = &e;
        // One unknown symbol rejects the whole text; skipping it would yield a different word.
        if (!best)
            return std::nullopt;
        if (!best->espeak.empty()) {
            // A palatalised consonant is written as the consonant and a separate ";".
            std::string_view ph = best->espeak;
            // Splitting makes both spellings alike: "J" from the table and "n" followed by "'"
            // each give the tokens "n" and ";". A lone ";" passes through whole.
            if (ph.size() > 1 && ph.back() == ';' && ph != ";") {
                out.emplace_back(ph.substr(0, ph.size() - 1));
                out.emplace_back(";");
            } else {
                out.emplace_back(ph);
            }
        }
        // Moves on even when the symbol was dropped, and no symbol is empty, so the loop ends.
        i += best->symbol.size();
    }
    return out;
}

} // namespace

std::optional<std::string> lexiconToEspeak(std::string_view pronunciation) {
    bool ipa = false;
    // One byte from 0x80 up makes the whole text IPA, so a mixture with symbols such as "@" is
    // rejected. The cast is needed because plain char may be signed and would then never reach
    // 0x80.
    for (char c : pronunciation)
        ipa = ipa || static_cast<unsigned char>(c) >= 0x80;
    auto tokens = ipa ? tokenize(pronunciation, kIpa) : tokenize(pronunciation, kXsampa);
    if (!tokens)
        return std::nullopt;
    std::string out;
    std::string pendingStress;
    bool any = false;
    // In X-SAMPA, za"mok gives z, a, ', m, o, k. The mark waits past "m" and lands on the vowel,
    // making z|a|m|'o|k. A newer mark replaces a waiting one, and one with no vowel after it is
    // dropped.
    for (const std::string& t : *tokens) {
        if (t == "'" || t == ",") {
            pendingStress = t; // IPA and X-SAMPA mark the syllable; the synthesiser marks its vowel
            continue;
        }
        if (any)
            out += '|';
        if (isEspeakVowel(t)) {
            out += pendingStress;
            pendingStress.clear();
        }
        out += t;
        any = true;
    }
    // Reached by an empty text and by one made of stress marks or dropped symbols alone.
    if (!any)
        return std::nullopt;
    return out;
}

} // namespace akc::speech
