/*
 * Turns a template and a homograph into a PCRE2 expression and lists the places where it matches a
 * UTF-8 text. compileFor escapes the homograph and joins it to the template halves; compile keeps
 * that pattern as the source, passes it through rewritePattern and gives the result to PCRE2.
 * rewritePattern walks the pattern once from left to right and hands a bracketed class to
 * rewriteClass, which moves the shared index past it. matches then works with the code and match
 * data held in Impl, so it finds nothing until a compile has succeeded.
 */
#include "core/homographs/pattern.h"

#include <cctype>

#include "core/text/encoding.h"
#include "core/text/error.h"

// Must stand before the include: it binds the generic pcre2_ names to the 8-bit library, so
// lengths and offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace akc {

namespace {

// The members of the program's sets, written for the inside of a PCRE2 class.
constexpr std::string_view kWordMembers = "A-Za-z0-9_\\x{410}-\\x{44F}\\x{401}\\x{451}";
// The hyphen is escaped because these members are pasted among others, where a bare one could form
// a range.
constexpr std::string_view kSpaceMembers = " \\t\\n\\r\\f\\-\"()";

std::string setClass(std::string_view members, bool negated) {
    return std::string(negated ? "[^" : "[") + std::string(members) + "]";
}

// Builds \b (or \B) from lookarounds, which consume nothing. Either end of the text counts as a
// non-word side: before "мок" at the very start, (?<!w) holds and (?=w) sees "м", so that is a
// boundary.
std::string wordBoundary(bool atBoundary) {
    const std::string w = setClass(kWordMembers, false);
    if (atBoundary)
        return "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
    return "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
}

// One UTF-8 character starting at s[i] (at least one byte).
std::string_view charAt(std::string_view s, std::size_t i) {
    std::size_t j = i;
    decodeUtf8(s, j);
    return s.substr(i, j - i);
}

constexpr char32_t kLowA = 0x430, kLowYa = 0x44F, kLowYo = 0x451;
constexpr char32_t kUpA = 0x410, kUpYa = 0x42F, kUpYo = 0x401;

// Rewrites a character class starting at pattern[i] == '['; advances i past its ']'.
std::string rewriteClass(std::string_view p, std::size_t& i) {
    std::size_t start = i;
    ++i; // '['
    bool negated = false;
    if (i < p.size() && p[i] == '^') {
        negated = true;
        ++i;
    }
    std::string content;
    std::vector<std::string_view> negatedSets; // \W, \S inside the class
    bool extendLower = false, extendUpper = false;
    bool firstItem = true;
    while (i < p.size()) {
        char c = p[i];
        // A ']' right after '[' or '[^' is a literal member, so "[]а]" holds two characters.
        if (c == ']' && !firstItem)
            break;
        firstItem = false;
        // Copied whole, or the ']' inside "[:alpha:]" would end the class too early.
        if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') { // POSIX class
            auto close = p.find(":]", i + 2);
            if (close != std::string_view::npos) {
                content.append(p.substr(i, close + 2 - i));
                i = close + 2;
                continue;
            }
        }
        if (c == '\\' && i + 1 < p.size()) {
            char e = p[i + 1];
            if (e == 'w')
                content.append(kWordMembers);
            else if (e == 's')
                content.append(kSpaceMembers);
            else if (e == 'W')
                negatedSets.push_back(kWordMembers);
            else if (e == 'S')
                negatedSets.push_back(kSpaceMembers);
            else {
                content.push_back('\\');
                content.append(charAt(p, i + 1));
                i += 1 + charAt(p, i + 1).size();
                continue;
            }
            i += 2;
            continue;
        }
        // A literal character, maybe the start of a range.
        std::size_t j = i;
        char32_t lo = decodeUtf8(p, j);
        if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']' && p[j + 1] != '\\' && p[j + 1] != '[') {
            std::size_t k = j + 1;
            char32_t hi = decodeUtf8(p, k);
            content.append(p.substr(i, k - i));
            // Ё and ё lie outside the unbroken runs А-Я and а-я, so a range covering a whole run
            // gets its letter added, unless it reaches that far itself. For "а-я", 0x44F is below
            // 0x451 and ё is added; "а-п" stops short of я and stays as it is.
            if (lo <= kLowA && hi >= kLowYa && !(lo <= kLowYo && hi >= kLowYo))
                extendLower = true;
            if (lo <= kUpA && hi >= kUpYa && !(lo <= kUpYo && hi >= kUpYo))
                extendUpper = true;
            i = k;
            continue;
        }
        content.append(p.substr(i, j - i));
        i = j;
    }
    if (i >= p.size()) { // no closing bracket: leave it for PCRE2 to report
        return std::string(p.substr(start));
    }
    ++i; // ']'
    if (extendLower)
        content.append("\\x{451}");
    if (extendUpper)
        content.append("\\x{401}");
    if (negatedSets.empty())
        return std::string(negated ? "[^" : "[") + content + "]";
    // A negated set cannot be listed among a class's members, so the class becomes a group that
    // still consumes one character. "[а\W]" turns into an alternation of [а] and the negated word
    // set. Under '^' the conditions must hold together: "[^а\W]" becomes (?![а]) followed by the
    // word set, and with several sets all but the last are lookaheads.
    std::string out = "(?:";
    if (!negated) {
        bool first = true;
        if (!content.empty()) {
            out += "[" + content + "]";
            first = false;
        }
        for (auto s : negatedSets) {
            if (!first)
                out += "|";
            out += setClass(s, true);
            first = false;
        }
    } else {
        if (!content.empty())
            out += "(?![" + content + "])";
        for (std::size_t k = 0; k + 1 < negatedSets.size(); ++k)
            out += "(?=" + setClass(negatedSets[k], false) + ")";
        out += setClass(negatedSets.back(), false);
    }
    return out + ")";
}

} // namespace

std::string rewritePattern(std::string_view p) {
    std::string out;
    out.reserve(p.size() * 2);
    std::size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            char e = p[i + 1];
            switch (e) {
            case 'w':
                out += setClass(kWordMembers, false);
                break;
            case 'W':
                out += setClass(kWordMembers, true);
                break;
            case 's':
                out += setClass(kSpaceMembers, false);
                break;
            case 'S':
                out += setClass(kSpaceMembers, true);
                break;
            case 'b':
                out += wordBoundary(true);
                break;
            case 'B':
                out += wordBoundary(false);
                break;
            // Copied with its markers, since a '[' or \w in here is plain text; without \E it runs
            // to the pattern's end.
            case 'Q': { // literal up to \E
                auto end = p.find("\\E", i + 2);
                std::size_t stop = end == std::string_view::npos ? p.size() : end + 2;
                out.append(p.substr(i, stop - i));
                i = stop;
                continue;
            }
            default: {
                // Taking the pair together keeps "\[" from opening a class and the "w" of "\\w"
                // from being read as \w.
                auto ch = charAt(p, i + 1);
                out.push_back('\\');
                out.append(ch);
                i += 1 + ch.size();
                continue;
            }
            }
            i += 2;
            continue;
        }
        if (c == '[') {
            out += rewriteClass(p, i);
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

struct HomographRegExpr::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* md = nullptr;
    ~Impl() {
        if (md)
            pcre2_match_data_free(md);
        if (code)
            pcre2_code_free(code);
    }
};

// Defaulted here, where Impl is complete, because unique_ptr must be able to delete it.
HomographRegExpr::HomographRegExpr() = default;
HomographRegExpr::~HomographRegExpr() = default;
HomographRegExpr::HomographRegExpr(HomographRegExpr&&) noexcept = default;
HomographRegExpr& HomographRegExpr::operator=(HomographRegExpr&&) noexcept = default;

bool HomographRegExpr::compiled() const {
    return m_impl && m_impl->code;
}

void HomographRegExpr::compile(std::string_view pattern) {
    // Dropped first, so a failed compile leaves compiled() false while source() already returns
    // the new pattern. The error quotes that source, not the longer rewritten text.
    m_impl.reset();
    m_source = std::string(pattern);
    std::string rewritten = rewritePattern(pattern);
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rewritten.data()), rewritten.size(),
                                     PCRE2_UTF | PCRE2_CASELESS, &err, &errOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(err, buf, sizeof buf);
        throw UserError("Ошибка в регулярном выражении \"" + m_source +
                        "\": " + reinterpret_cast<const char*>(buf));
    }
    auto impl = std::make_unique<Impl>();
    impl->code = code;
    impl->md = pcre2_match_data_create_from_pattern(code, nullptr);
    m_impl = std::move(impl);
}

void HomographRegExpr::compileFor(const PatternParts& halves, std::string_view omograph) {
    // The homograph is a word: its characters are matched as they are, so a key such as
    // "за|мок" or "за+мок" from an edited dictionary is no pattern of its own.
    std::string literal;
    literal.reserve(omograph.size() * 2);
    for (char c : omograph) {
        // Bytes from 0x80 up belong to Cyrillic letters and must not be split by a backslash;
        // ASCII letters and digits stay bare because an escape would give them a meaning, as in
        // \d.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 && !std::isalnum(b) && b != '_')
            literal += '\\';
        literal += c;
    }
    compile(halves.PatternPrefix + literal + halves.PatternSuffix);
}

// Though const, it writes to the match data in Impl, so one object must not serve two threads at
// once.
std::vector<std::pair<std::size_t, std::size_t>> HomographRegExpr::matches(std::string_view subject) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (!compiled())
        return out;
    const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
    // Text already found valid skips PCRE2's own check on each call; otherwise that check stays on
    // and its error ends the loop.
    std::uint32_t checkFlag = isValidUtf8(subject) ? PCRE2_NO_UTF_CHECK : 0;
    PCRE2_SIZE offset = 0;
    std::uint32_t options = 0;
    while (offset <= subject.size()) {
        int rc =
            pcre2_match(m_impl->code, s, subject.size(), offset, options | checkFlag, m_impl->md, nullptr);
        if (rc < 0) {
            if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
                // An empty match was refused here: step one character and go on.
                if (offset >= subject.size())
                    break;
                offset += utf8SeqLen(static_cast<unsigned char>(subject[offset]));
                options = 0;
                continue;
            }
            break;
        }
        // The first pair spans the whole match, so whitespace matched by the template's prefix is
        // part of the range.
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_impl->md);
        out.emplace_back(ov[0], ov[1]);
        offset = ov[1];
        // After an empty match the same offset is tried again for a non-empty one, otherwise the
        // loop would never advance. With "а*" on "ба": (0,0), the retry fails and steps to 2, then
        // (2,4) and (4,4).
        options = ov[0] == ov[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    }
    return out;
}

} // namespace akc
