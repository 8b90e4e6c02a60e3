/*
 * Finds rows of single letters set apart by blanks and closes them up into words. Each line is
 * walked word by word, rows of three or more one-character words are recorded, and the finder
 * filters them and turns their line offsets into positions in the whole text. The rows the user
 * ticked then become text edits that are applied in one run.
 */
#include "core/textprep/spaced_words.h"

#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"
#include "core/text/words.h"

namespace akc {

namespace {

// The lead byte must announce exactly the word's length, so a two-byte Cyrillic letter passes
// while a broken sequence does not.
bool isOneCharacter(std::string_view w) {
    return !w.empty() && utf8SeqLen(static_cast<unsigned char>(w[0])) == w.size() && codePointCount(w) == 1;
}

bool keptInList(std::string_view rowText) {
    return rowText.find('*') == std::string_view::npos && rowText.find("\u2014") == std::string_view::npos &&
           rowText.find('-') == std::string_view::npos;
}

} // namespace

std::vector<SpacedRow> spacedRowsOfLine(std::string_view line) {
    std::vector<SpacedRow> rows;
    std::size_t counter = 0;
    bool open = false;
    std::size_t rowStart = 0;
    auto record = [&](std::size_t end) {
        SpacedRow row{std::string(1, ' '), rowStart, 0, 0};
        row.text.append(line.substr(rowStart, end - rowStart));
        rows.push_back(std::move(row));
    };
    // The word after the current one tells whether it is the line's last.
    std::string_view prev;
    std::size_t prevAt = 0;
    bool havePrev = false;
    // A lone "-" returns before the counter is touched, so letters on both sides of it belong to
    // one row. In "это р а з он" the row opens at "р", the counter reaches 3 at "з", and the
    // longer word "он" closes it.
    auto visit = [&](std::string_view w, std::size_t at, bool last) {
        if (w == "-")
            return;
        if (isOneCharacter(w)) {
            ++counter;
            if (!open) {
                open = true;
                rowStart = at;
            } else if (last && counter > 2) {
                record(line.size());
            }
            return;
        }
        if (open && counter > 2)
            record(at);
        open = false;
        counter = 0;
    };
    forEachWord(line, WordDelimitersKeepHyphen(), [&](std::string_view w, std::size_t at) {
        if (havePrev)
            visit(prev, prevAt, false);
        prev = w;
        prevAt = at;
        havePrev = true;
    });
    if (havePrev)
        visit(prev, prevAt, true);
    return rows;
}

std::vector<SpacedRow> FindSpacedRows(std::string_view text) {
    std::vector<SpacedRow> rows;
    CharCursor chars(text);
    forEachLineOf(text, [&](std::string_view line, std::size_t lineByte, std::size_t lineNo) {
        for (auto& r : spacedRowsOfLine(line)) {
            if (!keptInList(r.text))
                continue;
            // The offset counted from the line's start until now; charPosOf needs it in the whole
            // text, so this step comes first.
            r.bytePos += lineByte;
            r.charPos = chars.charPosOf(r.bytePos);
            r.line = lineNo;
            rows.push_back(std::move(r));
        }
    });
    return rows;
}

// Trimming removes the blank that was put before the row and any blanks after it, so the text to
// find starts exactly at bytePos: " р а з " gives "р а з", replaced by "раз".
TextEdit spacedRowEdit(const SpacedRow& row) {
    const std::string_view letters = trimControlBytes(row.text);
    TextEdit e{row.bytePos, std::string(letters), {}};
    for (char c : letters)
        if (c != ' ')
            e.replacement.push_back(c);
    return e;
}

EditRun CloseUpSpacedRows(std::string_view text, const std::vector<SpacedRow>& rows,
                          const std::vector<bool>& ticked, const ConfirmEdit& confirm) {
    std::vector<TextEdit> edits;
    // Rows beyond the end of ticked count as not ticked.
    for (std::size_t i = 0; i < rows.size() && i < ticked.size(); ++i)
        if (ticked[i])
            edits.push_back(spacedRowEdit(rows[i]));
    return applyEdits(text, edits, confirm);
}

} // namespace akc
