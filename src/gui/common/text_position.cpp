/*
 * Maps positions in the view's text to character positions and back. The constructor scans the
 * text once and records where each line starts in both countings and whether it holds a surrogate
 * pair. A conversion clamps its input, finds the line by binary search and adds the offset within
 * it, walking the line's units only when that flag is set.
 */
#include "common/text_position.h"

#include <algorithm>

namespace akc::gui {

qsizetype codePointLength(QStringView s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Only a complete pair counts as one character; a lone surrogate counts as one by itself.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

qsizetype utf16OffsetOfChar(QStringView s, qsizetype charIndex) {
    qsizetype i = 0;
    for (qsizetype c = 0; c < charIndex && i < s.size(); ++c) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return std::min(i, s.size());
}

QString fromUtf8KeepMark(std::string_view utf8) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
        utf8.remove_prefix(3);
        return QChar(0xFEFF) + QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

TextPositions::TextPositions(const QString& viewText) : m_text(viewText) {
    const QChar* d = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype start = 0;
    qsizetype chars = 0;
    bool astral = false;
    qsizetype lineChars = 0;
    // The loop runs one step past the end so that the last line is recorded too. Even an empty
    // text gets one line, which the lookups rely on. For "a\nb" the lines start at view 0 and 2
    // and at characters 0 and 3, and the character length is 4.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || d[i] == u'\n') {
            m_lines.push_back({start, chars, astral});
            chars += lineChars + (i == n ? 0 : 2);
            lineChars = 0;
            astral = false;
            start = i + 1;
            continue;
        }
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            astral = true;
            ++i;
        }
        ++lineChars;
    }
    m_charLength = chars;
}

qsizetype TextPositions::lineOfViewPos(qsizetype viewPos) const {
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), viewPos,
                               [](qsizetype p, const Line& l) { return p < l.viewStart; });
    return it == m_lines.begin() ? 0 : qsizetype(it - m_lines.begin()) - 1;
}

qsizetype TextPositions::lineOfCharPos(qsizetype charPos) const {
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), charPos,
                               [](qsizetype p, const Line& l) { return p < l.charStart; });
    return it == m_lines.begin() ? 0 : qsizetype(it - m_lines.begin()) - 1;
}

qsizetype TextPositions::lineViewLength(qsizetype line) const {
    const size_t l = size_t(line);
    const qsizetype end = l + 1 < m_lines.size() ? m_lines[l + 1].viewStart - 1 : m_text.size();
    return end - m_lines[l].viewStart;
}

qsizetype TextPositions::lineCharLength(qsizetype line) const {
    const size_t l = size_t(line);
    // The next line's start lies after CR LF, hence 2 here, against 1 for the single '\n' in
    // lineViewLength().
    const qsizetype end = l + 1 < m_lines.size() ? m_lines[l + 1].charStart - 2 : m_charLength;
    return end - m_lines[l].charStart;
}

qsizetype TextPositions::toCharPos(qsizetype viewPos) const {
    viewPos = std::clamp<qsizetype>(viewPos, 0, m_text.size());
    const qsizetype line = lineOfViewPos(viewPos);
    const Line& l = m_lines[size_t(line)];
    const qsizetype offset = viewPos - l.viewStart;
    if (!l.astral)
        return l.charStart + offset;
    QStringView part(m_text.constData() + l.viewStart, offset);
    // If the cut falls inside a pair, its first half is counted as a character. For "x" followed
    // by a pair, view position 2 gives 2 here, and the check below brings it back to 1.
    qsizetype chars = codePointLength(part);
    // A position between the halves of a pair: the pair is not passed yet.
    if (offset > 0 && part.back().isHighSurrogate() && l.viewStart + offset < m_text.size() &&
        m_text[l.viewStart + offset].isLowSurrogate())
        --chars;
    return l.charStart + chars;
}

qsizetype TextPositions::toViewPos(qsizetype charPos) const {
    charPos = std::clamp<qsizetype>(charPos, 0, m_charLength);
    const qsizetype line = lineOfCharPos(charPos);
    const Line& l = m_lines[size_t(line)];
    const qsizetype offset = std::min(charPos - l.charStart, lineCharLength(line));
    if (!l.astral)
        return l.viewStart + offset;
    return l.viewStart +
           utf16OffsetOfChar(QStringView(m_text.constData() + l.viewStart, lineViewLength(line)), offset);
}

} // namespace akc::gui
