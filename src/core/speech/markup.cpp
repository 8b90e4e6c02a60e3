#include "core/speech/markup.h"

#include "core/speech/phoneme_table.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <cctype>

namespace akc::speech {

void PositionMap::addReplaced(std::size_t outCharPos, std::size_t outCharLen, std::size_t userCharPos,
                              std::size_t userCharLen) {
    m_segments.push_back({outCharPos, outCharLen, userCharPos, userCharLen});
}

const PositionMap::Segment* PositionMap::segmentAtOrBefore(std::size_t outCharPos) const {
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), outCharPos,
                               [](std::size_t pos, const Segment& s) { return pos < s.out; });
    return it == m_segments.begin() ? nullptr : &*(it - 1);
}

std::size_t PositionMap::userStart(std::size_t outCharPos) const {
    const Segment* s = segmentAtOrBefore(outCharPos);
    if (!s)
        return outCharPos;
    if (outCharPos < s->out + s->outLen)
        return s->user;
    return s->user + s->userLen + (outCharPos - s->out - s->outLen);
}

std::size_t PositionMap::userEnd(std::size_t outCharEnd) const {
    if (outCharEnd == 0)
        return 0;
    const Segment* s = segmentAtOrBefore(outCharEnd - 1);
    if (s && outCharEnd - 1 < s->out + s->outLen)
        return s->user + s->userLen;
    return userStart(outCharEnd - 1) + 1;
}

namespace {

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0xFEFF;
}

// A control character other than a line break or a tab: the synthesiser's text ends at
// a NUL, and the others mean nothing to it.
bool isControl(char32_t c) {
    return (c < 0x20 && c != U'\t' && c != U'\r' && c != U'\n') || c == 0x7F;
}

// A character of an alphabet other than Latin and Cyrillic (Greek, Armenian, Hebrew,
// Arabic, the Indic scripts, Georgian, CJK...). espeak-ng switches its translator to that
// alphabet's language for it and then, depending on what follows, reads freed memory
// (a Greek tonos, an unassigned Greek code, Devanagari signs, a Greek letter among
// replacement characters: all found by fuzzing). A Russian voice has nothing to say for
// such a character that a listener could follow, so it goes as a blank.
bool switchesTheSynthesiser(char32_t c) {
    return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x0530 && c <= 0x1CFF) || (c >= 0x1F00 && c <= 0x1FFF) ||
           (c >= 0x2C00 && c <= 0x2C5F) || (c >= 0x2C80 && c <= 0x2DFF) || (c >= 0x2E80 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0xFF61 && c <= 0xFFDC);
}

// What the notice shows of a word: its first characters.
std::string shortened(std::string_view text) {
    constexpr std::size_t kShown = 30;
    const std::vector<char32_t> cps = decodeCodePoints(text);
    std::string out;
    for (std::size_t k = 0; k < cps.size() && k < kShown; ++k)
        appendUtf8(out, cps[k]);
    return cps.size() > kShown ? out + "…" : out;
}

class Translator {
public:
    Translator(std::string_view userText, bool xml, StressRewriter& stress)
        : m_in(decodeCodePoints(userText)), m_xml(xml), m_stress(stress) {
        m_result.userCharCount = m_in.size();
    }

    Translated run() {
        std::size_t i = 0;
        if (!m_in.empty() && m_in[0] == 0xFEFF)
            replaced(i, 1, "");
        while (i < m_in.size()) {
            const char32_t c = m_in[i];
            if (isWordLetter(c))
                i = word(i);
            else if (m_xml && c == U'<' && tag(i, i))
                continue;
            else if (c == U'<')
                replaced(i, 1, "&lt;");
            else if (c == U'>')
                replaced(i, 1, "&gt;");
            else if (const std::size_t n = c == U'&' && m_xml ? entityLength(i) : 0)
                replaced(i, n, utf8(i, i + n)); // kept whole
            else if (c == U'&')
                replaced(i, 1, "&amp;");
            else if (c == U'[' && i + 1 < m_in.size() && m_in[i + 1] == U'[')
                replaced(i, 1, "[ "); // "[[" would open phoneme input
            else if (c == kStressMark)
                replaced(i, 1, ""); // a mark away from a vowel
            else if (isControl(c) || switchesTheSynthesiser(c))
                replaced(i, 1, " ");
            else
                copy(i, 1);
        }
        return std::move(m_result);
    }

private:
    // Copies n characters from position i (advancing i) one to one.
    void copy(std::size_t& i, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            std::string c;
            appendUtf8(c, m_in[i + k]);
            const std::string out = fitRun(c, true);
            if (out.size() > c.size()) // a blank went before it
                m_result.map.addReplaced(m_outChars, 1, i + k, 0);
            m_result.text += out;
            m_outChars += out.size() > c.size() ? 2 : 1;
        }
        i += n;
    }
    // n characters from position i (advancing i) stand as `out`; a `splittable` one may
    // get blanks inside.
    void replaced(std::size_t& i, std::size_t n, std::string_view out, bool splittable = false) {
        const std::string fitted = fitRun(out, !splittable);
        const std::size_t outLen = codePointCount(fitted);
        m_result.map.addReplaced(m_outChars, outLen, i, n);
        m_result.text += fitted;
        m_outChars += outLen;
        i += n;
    }

    // espeak-ng reads a run of characters without a blank into a buffer of 160 bytes,
    // a dotted abbreviation together with the word after it, and overflows it from about
    // 165 bytes on ("т.е. " and a word of 82 letters crash it). A run is kept within
    // kMaxTextRunBytes by a blank where it would grow past it: before a whole piece, or
    // inside a splittable one at a character.
    std::string fitRun(std::string_view piece, bool whole) {
        std::string out;
        auto blankIfFull = [&](std::size_t bytes) {
            if (m_runBytes > 0 && m_runBytes + bytes > kMaxTextRunBytes) {
                out += ' ';
                m_runBytes = 0;
            }
        };
        if (whole) {
            blankIfFull(std::min(piece.find_first_of(" \t\r\n"), piece.size()));
            out += piece;
            const std::size_t last = piece.find_last_of(" \t\r\n");
            m_runBytes = last == std::string_view::npos ? m_runBytes + piece.size() : piece.size() - last - 1;
            return out;
        }
        for (std::size_t at = 0; at < piece.size();) {
            const std::size_t from = at;
            const char32_t c = decodeUtf8(piece, at);
            if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
                m_runBytes = 0;
            } else {
                blankIfFull(at - from);
                m_runBytes += at - from;
            }
            out += piece.substr(from, at - from);
        }
        return out;
    }

    // A word; one with a stress mark is rewritten.
    std::size_t word(std::size_t i) {
        const std::size_t e = markedWordEnd(m_in, i);
        if (std::find(m_in.begin() + static_cast<long>(i), m_in.begin() + static_cast<long>(e),
                      kStressMark) == m_in.begin() + static_cast<long>(e)) {
            copy(i, e - i);
            return i;
        }
        const std::string marked = utf8(i, e);
        StressedWord w = m_stress.rewrite(marked);
        if (w.phonemes && fits(w.text, marked)) {
            replaced(i, e - i, "[[" + w.text + "]]");
            return i;
        }
        // Read from the spelling, without the marks.
        while (i < e) {
            if (m_in[i] == kStressMark)
                replaced(i, 1, "");
            else
                copy(i, 1);
        }
        return i;
    }

    // Phoneme input the synthesiser can take; otherwise the first such word (`shown`) is
    // named in the notice, and false.
    bool fits(std::string_view phonemes, std::string_view shown) {
        if (phonemeInputFits(phonemes))
            return true;
        if (m_result.notice.empty())
            m_result.notice = "Произношение «" + shortened(shown) +
                              "» длиннее любого слова: вместо него читается написание.";
        return false;
    }

    std::string utf8(std::size_t from, std::size_t to) const {
        std::string s;
        for (std::size_t k = from; k < to; ++k)
            appendUtf8(s, m_in[k]);
        return s;
    }

    // The characters of an entity ("&amp;") at i, the ";" included; 0 when none is there.
    std::size_t entityLength(std::size_t i) const {
        std::size_t e = i + 1;
        while (e < m_in.size() && e - i < 12 &&
               (isWordLetter(m_in[e]) || (m_in[e] >= U'0' && m_in[e] <= U'9') || m_in[e] == U'#'))
            ++e;
        return e < m_in.size() && m_in[e] == U';' && e > i + 1 ? e + 1 - i : 0;
    }

    // A tag at i: translated or dropped, `next` set past it; false when "<" does not
    // open a well-formed tag (it is then read as a character).
    bool tag(std::size_t i, std::size_t& next) {
        const std::optional<MarkupTag> t = readMarkupTag(m_in, i);
        if (!t)
            return false;
        if (t->name == "silence" && t->silenceMs)
            replaced(i, t->end - i, "<break time=\"" + std::to_string(*t->silenceMs) + "ms\"/>");
        else if (t->name == "phoneme")
            phoneme(i, t->end, t->phonemes);
        else
            replaced(i, t->end - i, ""); // markup the synthesiser has no use for
        next = i;
        return true;
    }

    // <phoneme ph="P"/> speaks P in place of the word it precedes (written right after
    // it), or on its own where it replaced the word.
    void phoneme(std::size_t& i, std::size_t end, const std::string& value) {
        const std::size_t wordTo =
            end < m_in.size() && isWordLetter(m_in[end]) ? markedWordEnd(m_in, end) : end;
        auto ph = lexiconToEspeak(value);
        if (ph && !fits(*ph, wordTo > end ? utf8(end, wordTo) : value))
            ph.reset();
        if (ph) {
            replaced(i, wordTo - i, "[[" + *ph + "]]");
            return;
        }
        // A symbol without a Russian counterpart, or too many: the word is read from its
        // spelling.
        if (wordTo > end) {
            replaced(i, end - i, "");
            i = word(i);
            return;
        }
        // What the text itself could not hand over (markup, another alphabet, a stray
        // mark) cannot come in through the value either.
        std::string spelled;
        for (const char32_t c : decodeCodePoints(value)) {
            if (c == kStressMark)
                continue;
            if ((c < 0x80 &&
                 std::string_view("_\"'<>&[]").find(static_cast<char>(c)) != std::string_view::npos) ||
                isControl(c) || switchesTheSynthesiser(c))
                spelled += ' ';
            else
                appendUtf8(spelled, c);
        }
        replaced(i, end - i, spelled, true);
    }

    std::vector<char32_t> m_in;
    bool m_xml;
    StressRewriter& m_stress;
    Translated m_result;
    std::size_t m_outChars = 0;
    std::size_t m_runBytes = 0; // bytes of the text handed over since its last blank
};

bool isTerminator(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?' || c == U'…';
}
bool isCloser(char32_t c) {
    return c == U'»' || c == U'"' || c == U'\'' || c == U')' || c == U']' || c == U'”' || c == U'’';
}

} // namespace

std::optional<MarkupTag> readMarkupTag(const std::vector<char32_t>& text, std::size_t at) {
    std::size_t close = at + 1;
    while (close < text.size() && close - at < 4096 && text[close] != U'>' && text[close] != U'<' &&
           text[close] != U'\n' && text[close] != U'\r')
        ++close;
    if (close >= text.size() || text[close] != U'>' || close == at + 1)
        return std::nullopt;
    const char32_t first = text[at + 1];
    if (!(isWordLetter(first) || first == U'/' || first == U'?' || first == U'!'))
        return std::nullopt;
    std::string body;
    for (std::size_t k = at + 1; k < close; ++k)
        appendUtf8(body, text[k]);
    MarkupTag tag;
    tag.end = close + 1;
    for (char c : body) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        tag.name += c;
    }
    if (tag.name == "silence") {
        std::string digits;
        if (const auto ms = body.find("msec="); ms != std::string::npos)
            for (std::size_t k = ms + 5; k < body.size(); ++k) {
                if (body[k] >= '0' && body[k] <= '9')
                    digits += body[k];
                else if (body[k] != '"' && body[k] != '\'')
                    break;
            }
        if (!digits.empty() && digits.size() <= 6)
            tag.silenceMs = std::stoi(digits);
    } else if (tag.name == "phoneme") {
        if (const auto ph = body.find("ph="); ph != std::string::npos && ph + 3 < body.size()) {
            const char q = body[ph + 3];
            const std::size_t to = body.rfind(q);
            if ((q == '"' || q == '\'') && to != std::string::npos && to >= ph + 4)
                tag.phonemes = body.substr(ph + 4, to - ph - 4); // quotes inside the value stay in it
            else
                tag.phonemes = body.substr(ph + 3);
        }
    }
    return tag;
}

bool phonemeInputFits(std::string_view phonemes) {
    std::size_t symbols = 0;
    for (char c : phonemes) {
        if (c == ' ')
            symbols = 0;
        else if (c != '|' && ++symbols > kMaxPhonemeWordSymbols)
            return false;
    }
    return true;
}

Translated translateForSynthesis(std::string_view userText, bool xml, StressRewriter& stress) {
    Translated tr = Translator(userText, xml, stress).run();
    std::string_view t = tr.text;
    constexpr std::string_view open = "<break time=\"", close = "ms\"/>";
    for (;;) {
        while (!t.empty() && (t[0] == ' ' || t[0] == '\t' || t[0] == '\r' || t[0] == '\n'))
            t.remove_prefix(1);
        if (t.substr(0, open.size()) != open)
            break;
        t.remove_prefix(open.size());
        int ms = 0;
        std::size_t k = 0;
        for (; k < t.size() && k < 7 && t[k] >= '0' && t[k] <= '9'; ++k)
            ms = ms * 10 + (t[k] - '0');
        if (k == 0 || t.substr(k, close.size()) != close)
            break;
        tr.leadingSilenceMs += ms;
        t.remove_prefix(k + close.size());
    }
    return tr;
}

std::vector<CharRange> sentenceRanges(std::string_view userText) {
    const std::vector<char32_t> in = decodeCodePoints(userText);
    std::vector<CharRange> out;
    std::size_t i = 0;
    while (i < in.size()) {
        while (i < in.size() && isBlank(in[i]))
            ++i;
        if (i >= in.size())
            break;
        const std::size_t start = i;
        std::size_t lastNonBlank = i;
        while (i < in.size() && in[i] != U'\r' && in[i] != U'\n') {
            if (!isBlank(in[i]))
                lastNonBlank = i;
            if (isTerminator(in[i])) {
                std::size_t e = i;
                while (e < in.size() && (isTerminator(in[e]) || isCloser(in[e])))
                    ++e;
                if (e >= in.size() || isBlank(in[e])) {
                    lastNonBlank = e - 1;
                    i = e;
                    break;
                }
            }
            ++i;
        }
        out.push_back({start, lastNonBlank + 1 - start});
    }
    return out;
}

} // namespace akc::speech
