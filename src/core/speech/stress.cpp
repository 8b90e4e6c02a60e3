/*
 * Moves the stress of a word to the vowels the user marked and respells the vowels around it.
 * rewrite() strips the marks, notes which vowels carried them and asks the lookup for the phonemes
 * of the bare lower-case word. moveStress() cuts those into tokens, pairs vowel tokens with vowel
 * letters by position, and gives a vowel a new phoneme when its place relative to the stress has
 * changed. When the pairing fails, the plain word is returned instead. Refusals are cached like
 * results, so a repeated spelling does not reach the lookup again.
 */
#include "core/speech/stress.h"

#include "core/text/encoding.h"

namespace akc::speech {
namespace {

struct Token {
    std::string ph;
    char stress = 0; // '\'' primary, ',' secondary
    bool wordStart = false;
};

enum class Place { Stressed, Pretonic, Other };

// The first character decides, so "a#", "E2" and "V#" are vowels too; "I^" is the exception. A 'j'
// joined to a vowel character makes one vowel token, while a lone "j" is a consonant.
bool isVowelPhoneme(const std::string& ph) {
    if (ph.empty() || ph == "I^")
        return false;
    static const std::string vowels = "aAVoOuUiIyeE8@3";
    if (vowels.find(ph[0]) != std::string::npos)
        return true;
    return ph[0] == 'j' && ph.size() > 1 && vowels.find(ph[1]) != std::string::npos;
}

std::vector<Token> parsePhonemes(std::string_view s) {
    std::vector<Token> out;
    bool nextWordStart = true;
    std::size_t i = 0;
    while (i <= s.size()) {
        std::size_t end = i;
        while (end < s.size() && s[end] != '|' && s[end] != ' ')
            ++end;
        Token t;
        std::string_view raw = s.substr(i, end - i);
        // A primary sign wins over a secondary one in either order. '%' and '=' are dropped and
        // leave nothing in the token.
        while (!raw.empty() && (raw[0] == '\'' || raw[0] == ',' || raw[0] == '%' || raw[0] == '=')) {
            if (raw[0] == '\'' || (raw[0] == ',' && t.stress == 0))
                t.stress = raw[0];
            raw.remove_prefix(1);
        }
        t.ph = std::string(raw);
        t.wordStart = nextWordStart;
        // When a token is dropped here, nextWordStart stays set, so the next token kept still
        // opens the word.
        if (!t.ph.empty() && t.ph != "@-") {
            out.push_back(t);
            nextWordStart = false;
        }
        if (end < s.size() && s[end] == ' ')
            nextWordStart = true;
        i = end + 1;
    }
    return out;
}

struct Letter {
    char32_t cp;
    char32_t prev; // 0 at a word start
    bool wordStart;
    bool wordEnd;
};

// A hyphen counts as a word edge: in "кто-то" both letters "о" have wordEnd set, and a vowel right
// after a hyphen has prev 0.
std::vector<Letter> vowelLetters(std::string_view word) {
    const std::vector<char32_t> cps = decodeCodePoints(word);
    std::vector<Letter> out;
    for (std::size_t k = 0; k < cps.size(); ++k) {
        if (!isRussianVowel(cps[k]))
            continue;
        const bool start = k == 0 || cps[k - 1] == U'-';
        const bool end = k + 1 == cps.size() || cps[k + 1] == U'-';
        out.push_back({cps[k], start ? 0 : cps[k - 1], start, end});
    }
    return out;
}

bool hushing(char32_t c) {
    return c == U'ж' || c == U'ш';
}

// The vowel phoneme of a letter in a place, as the synthesiser writes it; empty when
// the letter's phoneme does not depend on the stress.
std::string vowelFor(const Letter& l, Place place, const std::string& prevPhoneme) {
    const bool afterJ = prevPhoneme == "j";
    switch (l.cp) {
    case U'а':
    case U'я':
        if (place == Place::Stressed)
            return afterJ ? "a" : "A";
        if (place == Place::Pretonic)
            return "a";
        // The word end is tested first, so an unstressed one-letter word gives "a#" and not "a".
        return l.wordEnd ? "a#" : (l.wordStart ? "a" : "V");
    case U'о':
        return place == Place::Stressed ? "o" : "V";
    case U'ё':
        if (hushing(l.prev))
            return place == Place::Stressed ? "o" : "O";
        return place == Place::Stressed ? "8" : "V";
    case U'е':
        if (hushing(l.prev) || l.prev == U'ц')
            return place == Place::Stressed ? "E" : "y";
        // This needs a separate "j" token before the vowel. A token that holds its own j, such as
        // "je", is not respelled by moveStress() at all.
        if (afterJ && (l.wordStart || l.wordEnd))
            return place == Place::Stressed ? "e" : "I";
        return place == Place::Stressed ? "e" : "i";
    case U'э':
        if (place == Place::Stressed)
            return "E";
        if (place == Place::Pretonic || l.wordStart || l.wordEnd)
            return "E#";
        return "E2";
    default:
        // Letters such as "и" and "у" come here; the caller takes the empty string as an order to
        // keep the phoneme it has.
        return {};
    }
}

// Place of every vowel for a stress on `stressed` (indices into vowels); a pretonic
// vowel stands right before a stressed one within the same word.
std::vector<Place> places(const std::vector<Token>& tokens, const std::vector<std::size_t>& vowels,
                          const std::vector<bool>& stressed) {
    std::vector<Place> p(vowels.size(), Place::Other);
    for (std::size_t i = 0; i < vowels.size(); ++i) {
        if (stressed[i]) {
            p[i] = Place::Stressed;
            continue;
        }
        if (i + 1 < vowels.size() && stressed[i + 1]) {
            bool sameWord = true;
            // The range takes in the next vowel's own token, because that token may itself open a
            // new word.
            for (std::size_t t = vowels[i] + 1; t <= vowels[i + 1]; ++t)
                sameWord = sameWord && !tokens[t].wordStart;
            if (sameWord)
                p[i] = Place::Pretonic;
        }
    }
    return p;
}

} // namespace

std::optional<std::string> moveStress(std::string_view bareLowerWord, std::string_view phonemes,
                                      const std::vector<int>& markedVowels) {
    if (markedVowels.empty() || phonemes.find('(') != std::string_view::npos)
        return std::nullopt; // a language switch: not a Russian reading
    std::vector<Token> tokens = parsePhonemes(phonemes);
    std::vector<Letter> letters = vowelLetters(bareLowerWord);
    std::vector<std::size_t> vowels;
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (isVowelPhoneme(tokens[t].ph))
            vowels.push_back(t);
    // The first mark gets the primary stress. A negative index turns into a huge number in this
    // cast and fails the range check below.
    const auto target = static_cast<std::size_t>(markedVowels.front());
    // Equal counts are what justifies reading the n-th vowel token as the sound of the n-th vowel
    // letter. With unequal counts a letter could respell some other letter's sound.
    if (vowels.size() != letters.size() || target >= vowels.size())
        return std::nullopt;
    // Already the first primary stress: the synthesiser's own reading is the one wanted.
    bool earlierPrimary = false;
    for (std::size_t i = 0; i < target; ++i)
        earlierPrimary = earlierPrimary || tokens[vowels[i]].stress == '\'';
    if (tokens[vowels[target]].stress == '\'' && !earlierPrimary)
        return std::nullopt;

    // The synthesiser's secondary stresses are kept, but its primary goes unless that vowel is
    // marked. Example: "z|a|m|'o|k" with vowel 0 marked. The first vowel moves from Pretonic to
    // Stressed and becomes "A", the second from Stressed to Other and becomes "V", which gives
    // "z|'A|m|V|k".
    std::vector<bool> oldStressed(vowels.size()), newStressed(vowels.size());
    for (std::size_t i = 0; i < vowels.size(); ++i) {
        const char s = tokens[vowels[i]].stress;
        oldStressed[i] = s != 0;
        newStressed[i] = s == ',';
    }
    for (int m : markedVowels)
        if (m >= 0 && static_cast<std::size_t>(m) < vowels.size())
            newStressed[static_cast<std::size_t>(m)] = true;
    const std::vector<Place> before = places(tokens, vowels, oldStressed);
    const std::vector<Place> after = places(tokens, vowels, newStressed);

    for (std::size_t i = 0; i < vowels.size(); ++i) {
        Token& t = tokens[vowels[i]];
        const std::string prev = vowels[i] > 0 ? tokens[vowels[i] - 1].ph : std::string();
        // A token like "ja" holds the consonant as well, and a bare vowel in its place would lose
        // the j, so its spelling stays.
        if (before[i] != after[i] && !(t.ph.size() > 1 && t.ph[0] == 'j')) {
            std::string v = vowelFor(letters[i], after[i], prev);
            if (!v.empty())
                t.ph = v;
        }
        // The synthesiser applies its vowel rules again to phoneme input.
        if (after[i] == Place::Pretonic) {
            // This step also applies to a pretonic vowel whose place did not change. The two cases
            // exclude each other: "a" has to end as "V" and must not run on to "V#".
            if (t.ph == "V")
                t.ph = "V#";
            else if (t.ph == "a")
                t.ph = "V";
        }
        // The sign is set anew for every vowel, which is how the old primary stress disappears.
        if (i == target)
            t.stress = '\'';
        else if (newStressed[i])
            t.stress = ',';
        else
            t.stress = 0;
    }

    std::string out;
    std::size_t vowelIndex = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (t > 0)
            out += tokens[t].wordStart ? ' ' : '|';
        const bool isVowel = vowelIndex < vowels.size() && vowels[vowelIndex] == t;
        if (isVowel) {
            // Inner means neither the first nor the last vowel of the whole phoneme string, words
            // not considered. Of three unstressed vowels, the middle one alone gets the "%%".
            const bool inner = vowelIndex > 0 && vowelIndex + 1 < vowels.size();
            if (tokens[t].stress)
                out += tokens[t].stress;
            else if (inner)
                out += "%%";
            ++vowelIndex;
        } else if (tokens[t].stress) {
            // A sign that stood on a token not counted as a vowel is written back as it came.
            out += tokens[t].stress;
        }
        out += tokens[t].ph;
    }
    return out;
}

// One pass builds two spellings. bare keeps the letter case and serves as the plain-text answer;
// lowerMarked keeps the marks and is the cache key, so the same letters with another vowel marked
// get their own entry.
StressedWord StressRewriter::rewrite(std::string_view markedWord) {
    std::string bare, lowerMarked;
    std::vector<int> marked;
    int vowelCount = 0;
    bool lastWasVowel = false;
    for (std::size_t i = 0; i < markedWord.size();) {
        const char32_t cp = decodeUtf8(markedWord, i);
        if (cp == kStressMark) {
            // A mark after a consonant is ignored, and a second mark on the same vowel is recorded
            // once. In "замо́к" two vowels have been counted when the mark is met, so index 1 is
            // stored.
            if (lastWasVowel && (marked.empty() || marked.back() != vowelCount - 1))
                marked.push_back(vowelCount - 1);
            appendUtf8(lowerMarked, cp);
            continue;
        }
        appendUtf8(bare, cp);
        const char32_t lower = toLowerCp(cp);
        appendUtf8(lowerMarked, lower);
        lastWasVowel = isRussianVowel(lower);
        if (lastWasVowel)
            ++vowelCount;
    }
    auto it = m_cache.find(lowerMarked);
    if (it == m_cache.end()) {
        std::optional<std::string> moved;
        if (!marked.empty()) {
            const std::string lowerBare = toLowerUtf8(bare);
            moved = moveStress(lowerBare, m_lookup(lowerBare), marked);
        }
        // An empty optional is stored too, both for a word without a usable mark and for one
        // moveStress() refused.
        it = m_cache.emplace(lowerMarked, std::move(moved)).first;
    }
    if (it->second)
        return {true, *it->second};
    return {false, bare};
}

// The first range is the whole Cyrillic block, not just the Russian letters. Digits are outside,
// so a digit ends a word.
bool isWordLetter(char32_t c) {
    return (c >= 0x0400 && c <= 0x04FF) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Returns i itself when no word starts there, so a caller that loops must step forward on its own.
// A trailing hyphen is left out: "кто-" ends after three characters.
std::size_t markedWordEnd(const std::vector<char32_t>& text, std::size_t i) {
    std::size_t e = i;
    while (e < text.size()) {
        if (isWordLetter(text[e]) || text[e] == kStressMark)
            ++e;
        else if (text[e] == U'-' && e + 1 < text.size() && isWordLetter(text[e + 1]) && e > i)
            ++e;
        else
            break;
    }
    return e;
}

} // namespace akc::speech
