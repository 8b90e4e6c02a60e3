#pragma once
// Converts between character positions (Unicode code points, a line break counted
// as the two characters CR LF) and QPlainTextEdit positions (UTF-16 units, one unit
// per paragraph separator). Built once per text from a vector of line starts, so a
// conversion costs a binary search plus, only on lines that hold characters outside
// the Basic Multilingual Plane, a walk along that one line.
#include <QString>

#include <string_view>
#include <vector>

namespace akc::gui {

class TextPositions {
public:
    TextPositions() : TextPositions(QString()) {}
    // viewText: the view's text with '\n' between paragraphs.
    explicit TextPositions(const QString& viewText);

    const QString& viewText() const { return m_text; }
    qsizetype viewLength() const { return m_text.size(); }
    qsizetype charLength() const { return m_charLength; }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }

    // Characters before view position viewPos. A position inside a surrogate pair
    // counts the pair as not yet passed.
    qsizetype toCharPos(qsizetype viewPos) const;
    // View position of the character position charPos (characters before it). A
    // position between the CR and the LF of a line break maps to the line's end.
    qsizetype toViewPos(qsizetype charPos) const;

    // The line (0-based) holding view position viewPos, its start and its length.
    qsizetype lineOfViewPos(qsizetype viewPos) const;
    qsizetype lineViewStart(qsizetype line) const { return m_lines[size_t(line)].viewStart; }
    qsizetype lineViewLength(qsizetype line) const;

private:
    struct Line {
        qsizetype viewStart;
        qsizetype charStart;
        bool astral; // holds a surrogate pair
    };
    qsizetype lineOfCharPos(qsizetype charPos) const;
    qsizetype lineCharLength(qsizetype line) const;

    QString m_text;
    std::vector<Line> m_lines;
    qsizetype m_charLength = 0;
};

// Code points of a UTF-16 string (what the character positions count).
qsizetype codePointLength(QStringView s);
// UTF-16 offset of code point number charIndex of s (s.size() when past the end).
qsizetype utf16OffsetOfChar(QStringView s, qsizetype charIndex);

// UTF-8 to UTF-16 keeping a leading byte-order mark as U+FEFF (QString::fromUtf8
// would drop it, and the document keeps it as its first character).
QString fromUtf8KeepMark(std::string_view utf8);

} // namespace akc::gui
