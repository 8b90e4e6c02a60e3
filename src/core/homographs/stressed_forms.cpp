/*
 * Reads lists of stressed word forms and works out where a stress falls, as a vowel number plus a
 * flag for "ё". The two sources mark stress differently: addList takes lines with a bracketed
 * respelling, whose "+" stressOfRespelling turns into a StressPlace, while stressOfVariant reads
 * the combining accent or the "ё" of a written variant. Both give the same type, so their places
 * can be compared. Forms are stored under the lower-case word, which is also what formsOf expects.
 */
#include "core/homographs/stressed_forms.h"

#include "core/text/encoding.h"

#include <algorithm>

namespace akc {
namespace {

bool isVowel(char32_t c) {
    return isRussianVowel(toLowerCp(c));
}

std::vector<char32_t> vowelsOf(std::string_view s) {
    std::vector<char32_t> out;
    for (char32_t c : decodeCodePoints(s))
        if (isVowel(c))
            out.push_back(toLowerCp(c));
    return out;
}

// The "\r" is dropped so that lists with CRLF line ends read the same, since addList splits at
// "\n".
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The next field separated by tabs or blanks.
std::string_view nextField(std::string_view& rest) {
    rest = trimBlanks(rest);
    std::size_t end = rest.find_first_of(" \t");
    if (end == std::string_view::npos)
        end = rest.size();
    // "NN(gen, sg)" holds blanks: a field that opens a parenthesis runs to its close.
    const std::size_t open = rest.find('(');
    if (open < end) {
        const std::size_t close = rest.find(')', open);
        // In "NN(gen, sg)" the first blank is at 7 but the close at 10, so end becomes 11. Without
        // a close the field stops at the blank.
        if (close != std::string_view::npos)
            end = std::max(end, close + 1);
    }
    std::string_view f = rest.substr(0, end);
    rest.remove_prefix(end);
    return f;
}

// "[сл+ова]": where the stress falls on word, when the respelling keeps its vowels.
StressPlace stressOfRespelling(std::string_view word, std::string_view respelling) {
    const std::size_t plus = respelling.find('+');
    if (plus == std::string_view::npos || respelling.find('+', plus + 1) != std::string_view::npos)
        return {};
    const auto wordVowels = vowelsOf(word);
    const auto before = vowelsOf(respelling.substr(0, plus));
    const auto after = vowelsOf(respelling.substr(plus + 1));
    if (after.empty() || before.size() + after.size() != wordVowels.size())
        return {};
    StressPlace p;
    // The vowels before the "+" give the number: "сл+ова" has none there and two after it, which
    // matches the two of "слова", so vowel is 0.
    p.vowel = static_cast<int>(before.size());
    // For "еще" respelled "ищ+о" the stressed vowel is "е" in the word and "о" in the respelling,
    // so yo is set.
    const char32_t written = wordVowels[before.size()];
    // A respelling writes the "ё" the spelling leaves as "е" with an "о" or a "ё".
    p.yo = written == U'ё' || (written == U'е' && (after.front() == U'о' || after.front() == U'ё'));
    return p;
}

} // namespace

StressPlace stressOfVariant(std::string_view variant) {
    StressPlace p;
    int vowel = -1;
    int yoAt = -1;
    for (char32_t c : decodeCodePoints(variant)) {
        if (c == U'\u0301') {
            // A mark belongs to the vowel before it; one standing before the first vowel is
            // ignored. The mark wins over a "ё" elsewhere in the word, and yo then stays false.
            if (vowel >= 0) {
                p.vowel = vowel;
                return p;
            }
            continue;
        }
        if (isVowel(c)) {
            ++vowel;
            if (toLowerCp(c) == U'ё' && yoAt < 0)
                yoAt = vowel;
        }
    }
    if (yoAt >= 0) {
        p.vowel = yoAt;
        p.yo = true;
    }
    return p;
}

std::size_t StressedForms::addList(std::string_view text) {
    std::size_t taken = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view rest = text.substr(start, end - start);
        start = end + 1;
        if (trimBlanks(rest).empty() || trimBlanks(rest).front() == '#')
            continue;
        // A line must open with a number, which is checked and then dropped, as in "12 слова
        // NN(sg) [сл+ова]".
        std::string_view frequency = nextField(rest);
        if (frequency.empty() || frequency.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const std::string word = toLowerUtf8(nextField(rest));
        const std::string_view tagField = nextField(rest);
        const std::string_view respelling = trimBlanks(rest);
        const std::size_t open = tagField.find('(');
        if (word.empty() || open == std::string_view::npos || tagField.back() != ')' || respelling.empty() ||
            respelling.front() != '[')
            continue;
        const std::size_t close = respelling.find(']');
        if (close == std::string_view::npos)
            continue;
        StressedForm form;
        form.pos = std::string(tagField.substr(0, open));
        form.stress = stressOfRespelling(word, respelling.substr(1, close - 1));
        if (form.pos.empty() || !form.stress.known())
            continue;
        // Both parentheses are known to be there, so the length cannot underflow; "NN()" gives an
        // empty tag list.
        std::string_view tags = tagField.substr(open + 1, tagField.size() - open - 2);
        while (!tags.empty()) {
            std::size_t comma = tags.find(',');
            std::string_view t = trimBlanks(tags.substr(0, comma));
            if (!t.empty())
                form.tags.emplace_back(t);
            tags = comma == std::string_view::npos ? std::string_view{} : tags.substr(comma + 1);
        }
        // Forms are appended, so a second list adds to a word's forms and replaces none.
        m_forms[word].push_back(std::move(form));
        ++taken;
    }
    return taken;
}

// An unknown word gets a shared empty list, so a reference can be returned in both cases.
// suggestVariants keeps pointers to these lists, so the object must outlive its run.
const std::vector<StressedForm>& StressedForms::formsOf(std::string_view word) const {
    static const std::vector<StressedForm> none;
    auto it = m_forms.find(std::string(word));
    return it == m_forms.end() ? none : it->second;
}

} // namespace akc
