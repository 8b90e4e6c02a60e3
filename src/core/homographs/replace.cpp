#include "core/homographs/replace.h"

#include "core/homographs/found_table.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"

#include <algorithm>
#include <cstring>

namespace akc {

namespace {

// Characters are counted as lead bytes (every byte but 10xxxxxx), the same rule in
// both directions, so positions stay consistent; on valid UTF-8 it is the code point count.
inline bool isLead(char c) {
    return !isUtf8Continuation(c);
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        n += isLead(c);
    return n;
}

// Byte offset after walking nChars characters of s from byte from (clamped to the end).
std::size_t walkChars(std::string_view s, std::size_t from, std::size_t nChars) {
    std::size_t i = from;
    const std::size_t size = s.size();
    for (std::size_t k = 0; k < nChars && i < size; ++k) {
        ++i;
        while (i < size && !isLead(s[i]))
            ++i;
    }
    return i;
}

// U+0301, the stress mark the variants carry and users type.
constexpr std::string_view kStressMark = "\xCC\x81";

bool stressMarkAt(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && s[i] == kStressMark[0] && s[i + 1] == kStressMark[1];
}

std::string withoutStressMarks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (stressMarkAt(s, i))
            ++i;
        else
            out.push_back(s[i]);
    }
    return out;
}

// The first occurrence of needle (which holds no stress mark) in hay at or after byte
// from, stress marks in hay passed over, its marks at the end included; its length in
// hay goes to len. A mark is two bytes of which the first is a lead byte, so it is
// only ever met where a character of the needle starts.
std::size_t findIgnoringStress(std::string_view hay, std::string_view needle, std::size_t from,
                               std::size_t& len) {
    const std::size_t size = hay.size();
    // No mark stands inside a character: the needle's first one is compared whole.
    const std::size_t first = std::min(needle.size(), utf8SeqLen(static_cast<unsigned char>(needle[0])));
    for (std::size_t i = from; i + needle.size() <= size; ++i) {
        const void* hit = std::memchr(hay.data() + i, needle[0], size - needle.size() + 1 - i);
        if (!hit)
            return std::string_view::npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
        if (std::memcmp(hay.data() + i, needle.data(), first) != 0)
            continue;
        std::size_t k = i + first, j = first;
        while (j < needle.size()) {
            if (stressMarkAt(hay, k))
                k += 2;
            else if (k < size && hay[k] == needle[j])
                ++k, ++j;
            else
                break;
        }
        if (j == needle.size()) {
            while (stressMarkAt(hay, k))
                k += 2;
            len = k - i;
            return i;
        }
    }
    return std::string_view::npos;
}

// A text with a gap: edits at or after the gap, and searches from it, cost only the
// distance from the gap, so a pass of replacements from the start to the end of the
// text is linear. Positions are logical byte offsets of the whole text.
class GapText {
public:
    explicit GapText(std::string s) : m_tail(std::move(s)) {}

    std::size_t size() const { return m_head.size() + m_tail.size() - m_tailPos; }

    void moveGapTo(std::size_t pos) {
        if (pos >= m_head.size()) {
            // The head grows to the whole text in a forward pass: one allocation.
            if (m_head.capacity() < size())
                m_head.reserve(size() + size() / 8 + 64);
            std::size_t k = std::min(pos - m_head.size(), m_tail.size() - m_tailPos);
            std::string_view piece = std::string_view(m_tail).substr(m_tailPos, k);
            m_head.append(piece);
            m_headChars += charCount(piece);
            m_tailPos += k;
        } else {
            std::string rest = m_head.substr(pos);
            m_headChars -= charCount(rest);
            rest.append(std::string_view(m_tail).substr(m_tailPos));
            m_head.resize(pos);
            m_tail = std::move(rest);
            m_tailPos = 0;
        }
    }

    std::size_t byteOfChar(std::size_t charIdx) {
        if (charIdx < m_headChars)
            moveGapTo(walkChars(m_head, 0, charIdx));
        std::string_view tail = std::string_view(m_tail).substr(m_tailPos);
        return m_head.size() + walkChars(tail, 0, charIdx - m_headChars);
    }

    std::size_t charOfByte(std::size_t pos) {
        if (pos < m_head.size())
            moveGapTo(pos);
        std::string_view tail = std::string_view(m_tail).substr(m_tailPos);
        return m_headChars + charCount(tail.substr(0, pos - m_head.size()));
    }

    // Characters in len bytes from byte pos.
    std::size_t charsAt(std::size_t pos, std::size_t len) {
        moveGapTo(pos);
        return charCount(std::string_view(m_tail).substr(m_tailPos, len));
    }

    // findIgnoringStress over the whole text.
    std::size_t findIgnoringStress(std::string_view needle, std::size_t from, std::size_t& len) {
        if (from < m_head.size())
            moveGapTo(from);
        std::string_view tail = std::string_view(m_tail).substr(m_tailPos);
        std::size_t at = akc::findIgnoringStress(tail, needle, from - m_head.size(), len);
        return at == std::string_view::npos ? at : at + m_head.size();
    }

    // nChars characters from byte pos.
    std::string slice(std::size_t pos, std::size_t nChars) {
        moveGapTo(pos);
        std::string_view tail = std::string_view(m_tail).substr(m_tailPos);
        return std::string(tail.substr(0, walkChars(tail, 0, nChars)));
    }

    void replace(std::size_t pos, std::size_t nChars, std::string_view q) {
        moveGapTo(pos);
        std::string_view tail = std::string_view(m_tail).substr(m_tailPos);
        m_tailPos += walkChars(tail, 0, nChars);
        m_head.append(q);
        m_headChars += charCount(q);
    }

    std::string str() const { return m_head + m_tail.substr(m_tailPos); }
    std::string take() {
        m_head.append(std::string_view(m_tail).substr(m_tailPos));
        m_tail.clear();
        m_tailPos = 0;
        m_headChars = 0;
        return std::move(m_head);
    }

private:
    std::string m_head;
    std::size_t m_headChars = 0;
    std::string m_tail;
    std::size_t m_tailPos = 0;
};

bool isCasedLetter(char32_t cp) {
    return toLowerCp(cp) != cp || toUpperCp(cp) != cp;
}

// The word going on at byte i of s carries a stress mark before it ends.
bool restOfWordStressed(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        if (stressMarkAt(s, i))
            return true;
        if (!isCasedLetter(decodeUtf8(s, i)))
            return false;
    }
    return false;
}

bool isKeptDelimiter(char c) {
    // The pattern's white-space class; tab, form feed and line breaks are kept too,
    // so a match never eats a character of the text.
    switch (c) {
    case ' ':
    case '"':
    case '(':
    case ')':
    case '-':
    case '\t':
    case '\f':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

} // namespace

struct ReplaceSession::Impl {
    GapText doc;
    GapText lower;
    std::size_t lastReplaced = 1;
    std::vector<std::string> notFound;
    Impl(std::string text, std::string lowerText) : doc(std::move(text)), lower(std::move(lowerText)) {}
};

ReplaceSession::ReplaceSession(std::string DocumentText) {
    std::string low = toLowerUtf8(DocumentText);
    m_impl = std::make_unique<Impl>(std::move(DocumentText), std::move(low));
}
ReplaceSession::~ReplaceSession() = default;

std::string ReplaceSession::DocumentText() const {
    return m_impl->doc.str();
}
std::string ReplaceSession::takeDocumentText() {
    return m_impl->doc.take();
}

std::size_t ReplaceSession::findLower(std::string_view lowerNeedle, std::size_t charStart,
                                      std::size_t& nChars) {
    std::size_t from = m_impl->lower.byteOfChar(charStart > 0 ? charStart - 1 : 0);
    std::size_t len = 0;
    std::size_t at = m_impl->lower.findIgnoringStress(lowerNeedle, from, len);
    if (at == std::string::npos)
        return 0;
    const std::size_t charPos = m_impl->lower.charOfByte(at) + 1;
    nChars = m_impl->lower.charsAt(at, len);
    return charPos;
}

std::string ReplaceSession::documentSlice(std::size_t charPos, std::size_t nChars) {
    std::size_t b = m_impl->doc.byteOfChar(charPos - 1);
    return m_impl->doc.slice(b, nChars);
}

std::string ReplaceSession::lowerSlice(std::size_t charPos, std::size_t nChars) {
    std::size_t b = m_impl->lower.byteOfChar(charPos - 1);
    return m_impl->lower.slice(b, nChars);
}

void ReplaceSession::replace(std::size_t charPos, std::size_t nChars, std::string_view q) {
    m_impl->doc.replace(m_impl->doc.byteOfChar(charPos - 1), nChars, q);
    m_impl->lower.replace(m_impl->lower.byteOfChar(charPos - 1), nChars, toLowerUtf8(q));
    m_impl->lastReplaced = charPos;
}

std::size_t ReplaceSession::lastReplacedAt() const {
    return m_impl->lastReplaced;
}

void ReplaceSession::notePhraseNotFound(std::string phrase) {
    m_impl->notFound.push_back(std::move(phrase));
}

const std::vector<std::string>& ReplaceSession::phrasesNotFound() const {
    return m_impl->notFound;
}

std::string matchLetterCase(std::string_view original, std::string_view variant) {
    std::size_t letters = 0, capitals = 0;
    bool firstCapital = false;
    for (std::size_t i = 0; i < original.size();) {
        const char32_t cp = decodeUtf8(original, i);
        const bool capital = toLowerCp(cp) != cp, small = toUpperCp(cp) != cp;
        if (!capital && !small)
            continue;
        if (letters++ == 0)
            firstCapital = capital;
        capitals += capital;
    }
    if (letters >= 2 && capitals == letters)
        return toUpperUtf8(variant);
    std::string out(variant);
    if (!firstCapital)
        return out;
    for (std::size_t i = 0; i < variant.size();) {
        const std::size_t at = i;
        const char32_t cp = decodeUtf8(variant, i);
        if (!isCasedLetter(cp))
            continue; // not a letter: the stress mark, a hyphen
        if (toUpperCp(cp) != cp) {
            std::string capital;
            appendUtf8(capital, toUpperCp(cp));
            out.replace(at, i - at, capital);
        }
        break;
    }
    return out;
}

std::string buildReplacedPhrase(const HomographRegExpr& re, std::string_view sourcePhrase,
                                std::string_view lowerPhrase, std::string_view variant, bool* replaced) {
    // M: ё read as е (both two bytes, so M keeps the byte layout of the lower phrase).
    std::string M(lowerPhrase);
    for (std::size_t i = 0; i + 1 < M.size(); ++i)
        if (M[i] == '\xD1' && M[i + 1] == '\x91') {
            M[i] = '\xD0';
            M[i + 1] = '\xB5';
        }
    // Character index of each byte of M, and byte of each character of S.
    std::vector<std::size_t> charOfM(M.size() + 1, 0);
    {
        std::size_t i = 0, c = 0;
        while (i < M.size()) {
            std::size_t j = i;
            decodeUtf8(M, j);
            for (std::size_t k = i; k < j; ++k)
                charOfM[k] = c;
            i = j;
            ++c;
        }
        charOfM[M.size()] = c;
    }
    std::vector<std::size_t> byteOfS;
    for (std::size_t i = 0; i < sourcePhrase.size();) {
        byteOfS.push_back(i);
        decodeUtf8(sourcePhrase, i);
    }
    byteOfS.push_back(sourcePhrase.size());
    auto sByte = [&](std::size_t mByte) {
        std::size_t c = charOfM[mByte];
        return c < byteOfS.size() ? byteOfS[c] : sourcePhrase.size();
    };

    std::string Q;
    std::size_t prev = 0; // byte in S
    bool any = false;
    for (auto [mb, me] : re.matches(M)) {
        if (restOfWordStressed(M, me))
            continue; // the text stresses this word already: its mark stays
        any = true;
        std::size_t sb = std::max(sByte(mb), prev), se = std::max(sByte(me), sb);
        Q.append(sourcePhrase.substr(prev, sb - prev));
        if (me > mb && isKeptDelimiter(M[mb]))
            Q.push_back(M[mb]);
        Q.append(matchLetterCase(sourcePhrase.substr(sb, se - sb), variant));
        prev = se;
    }
    Q.append(sourcePhrase.substr(prev));
    if (replaced)
        *replaced = any;
    return Q;
}

namespace {

struct PhraseAt {
    std::size_t charPos = 0; // 0: not in the text
    std::size_t nChars = 0;
    std::string Q; // the new phrase
};

// Of the occurrences of needle from charStart, the first in which the pattern still
// finds a homograph to replace; else the first, whose new phrase is the phrase as it
// stands. Stress marks never hide an occurrence, so an occurrence that is all done
// already gives way to a later one still to do.
PhraseAt locatePhrase(ReplaceSession& session, const HomographRegExpr& re, std::string_view needle,
                      std::size_t charStart, std::string_view variant) {
    PhraseAt first;
    for (std::size_t from = charStart;;) {
        PhraseAt at;
        at.charPos = session.findLower(needle, from, at.nChars);
        if (at.charPos == 0)
            return first;
        bool replaced = false;
        at.Q = buildReplacedPhrase(re, session.documentSlice(at.charPos, at.nChars),
                                   session.lowerSlice(at.charPos, at.nChars), variant, &replaced);
        if (replaced)
            return at;
        from = at.charPos + 1;
        if (first.charPos == 0)
            first = std::move(at);
    }
}

// A phrase not found from charStart may still stand before it: the phrase the record
// before replaced too (looked at first: it is near), or a record out of the text's order.
bool standsBefore(ReplaceSession& session, std::string_view needle, std::size_t charStart) {
    std::size_t n = 0;
    const std::size_t near = std::min(session.lastReplacedAt(), charStart);
    return charStart > 1 &&
           (session.findLower(needle, near, n) != 0 || (near > 1 && session.findLower(needle, 1, n) != 0));
}

} // namespace

std::size_t CurrentOmographRecord(ReplaceSession& session, FoundTable& table, const HomographRegExpr& re,
                                  const std::vector<std::string>& variantList, int v, std::size_t charStart) {
    if (!table.hasCurrent() || v < 0 || static_cast<std::size_t>(v) >= variantList.size())
        return charStart;
    FoundRecord rec = table.current();
    const std::string L = withoutStressMarks(toLowerUtf8(rec.phrase));
    if (L.empty())
        return charStart; // an empty phrase stands nowhere in the text
    PhraseAt at = locatePhrase(session, re, L, charStart, variantList[static_cast<std::size_t>(v)]);
    if (at.charPos == 0) {
        if (!standsBefore(session, L, charStart))
            session.notePhraseNotFound(rec.phrase);
        return charStart;
    }
    rec.phrase = at.Q;
    rec.Index = std::to_string(v);
    table.updateCurrent(rec);
    session.replace(at.charPos, at.nChars, at.Q);
    return at.charPos + charCount(at.Q);
}

bool ReplaceSelect(ReplaceSession& session, FoundTable& table, const HomographRegExpr& re,
                   const std::vector<std::string>& variantList, ReplaceMode mode, int selected,
                   Progress& progress) {
    progress.status("");
    if (selected < 0)
        return true;
    const int s = selected;
    if (mode == ReplaceMode::UnderCursor) {
        CurrentOmographRecord(session, table, re, variantList, s, 1);
        return true;
    }
    if (!table.filtered())
        return true;
    const int t = s < 2 ? s + 1 : s - 1;
    std::size_t p = 1;
    table.first();
    while (!table.eof()) {
        if (progress.cancelled())
            return false;
        bool marked = table.current().check.value_or(false);
        switch (mode) {
        case ReplaceMode::Smart:
            p = CurrentOmographRecord(session, table, re, variantList, marked ? s : t, p);
            break;
        case ReplaceMode::Selected:
            if (marked)
                CurrentOmographRecord(session, table, re, variantList, s, 1);
            break;
        default:
            p = CurrentOmographRecord(session, table, re, variantList, s, p);
            break;
        }
        table.next();
    }
    return true;
}

ReplaceCommandResult ReplaceCommand(std::string& DocumentText, FoundTable& table, const PatternParts& pattern,
                                    const std::vector<std::string>& variantList, ReplaceMode mode,
                                    int selected, bool autoNext, Progress& progress) {
    ReplaceCommandResult result;
    if (!table.hasCurrent())
        return result;
    HomographRegExpr re;
    re.compileFor(pattern, table.current().omograph); // throws before anything changes
    const bool box = table.filtered() && table.filter().oneHomograph;

    ReplaceSession session(DocumentText);
    if (!box || mode == ReplaceMode::UnderCursor) {
        ReplaceSelect(session, table, re, variantList, ReplaceMode::UnderCursor, selected, progress);
        table.next();
    } else {
        table.disableControls();
        auto bm = table.bookmark();
        result.cancelled = !ReplaceSelect(session, table, re, variantList, mode, selected, progress);
        table.gotoBookmark(bm);
        table.enableControls();
        result.goToNextHomograph = autoNext && !result.cancelled;
    }
    DocumentText = session.takeDocumentText();
    result.phrasesNotFound = session.phrasesNotFound();
    return result;
}

std::string phrasesNotFoundStatus(const std::vector<std::string>& phrases) {
    if (phrases.empty())
        return {};
    if (phrases.size() == 1)
        return "Фраза не найдена в тексте: " + phrases[0];
    return "Фразы не найдены в тексте (" + std::to_string(phrases.size()) + "), первая: " + phrases[0];
}

} // namespace akc
