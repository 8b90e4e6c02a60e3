/*
 * Cuts a book's lines into recording parts at its chapters and builds their file names.
 * chapterParts walks the chapters in line order, gathers short ones in a pending part until there
 * is text enough, and has recordingParts cut what is too long. chapterPartName cleans a title and
 * shortens it to the bytes left beside the number, piece and extension.
 */
#include "core/recording/audiobook_parts.h"

#include "core/recording/recording_parts.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <cstdio>

namespace akc::speech {

namespace {

constexpr char32_t kStress = 0x0301;

// The title with what a card's file system refuses turned into blanks (a double quote
// into a single one), runs of blanks made one, no stress marks, trimmed.
std::string safeTitle(std::string_view title) {
    std::string out;
    bool blank = false;
    for (char32_t cp : decodeCodePoints(title)) {
        if (cp == kStress)
            continue;
        if (cp == U'"')
            cp = U'\'';
        const bool refused = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFFFD ||
                             std::u32string_view(U"/\\:*?<>|").find(cp) != std::u32string_view::npos;
        if (refused || cp == U' ' || cp == 0xA0 || cp == U'\t') {
            // A blank is only remembered here and written before the next visible character. So
            // leading blanks vanish, runs become one and a trailing one is never written.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        appendUtf8(out, cp);
    }
    return out;
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '.' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

std::string chapterPartName(int number, std::string_view title, int piece, std::string_view extension) {
    char num[16];
    std::snprintf(num, sizeof num, "%03d", number);
    const std::string suffix = piece > 1 ? " (" + std::to_string(piece) + ")" : "";
    const std::string text = trimEnd(safeTitle(title));
    // The number, its blank, the suffix and the extension always stay whole. Number 7, piece 2 and
    // ".mp3" take 3 + 1 + 4 + 4 = 12 bytes, which leaves 88 for the title. The extension brings
    // its own dot.
    const std::size_t fixed = std::string_view(num).size() + 1 + suffix.size() + extension.size();
    const std::size_t room = kMaxPartNameBytes > fixed ? kMaxPartNameBytes - fixed : 0;
    // Trimmed a second time, because the cut can fall just after a dot or a blank. When nothing is
    // left the blank goes too, as in "007.mp3".
    const std::string cut = trimEnd(std::string(cutToBytes(text, room)));
    return std::string(num) + (cut.empty() ? "" : " " + cut) + suffix + std::string(extension);
}

std::vector<ChapterPart> chapterParts(const Lines& lines, const std::vector<Chapter>& chapters,
                                      const std::string& bookTitle, std::size_t limitChars,
                                      std::size_t shortChars) {
    std::vector<Chapter> starts = chapters;
    // Stable, so headings on the same line keep their order. The earlier one gets no lines, and
    // its title is joined to the next when shortChars is above 0.
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Chapter& a, const Chapter& b) { return a.line < b.line; });
    if (starts.empty())
        starts.push_back({bookTitle, 0});
    starts.front().line = 0; // what comes before the first heading opens the first chapter

    std::vector<ChapterPart> parts;
    ChapterPart pending; // a short chapter waiting for the next one
    std::size_t pendingChars = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A chapter that points past the text is held to its end and gets no lines.
        const std::size_t from = std::min(starts[i].line, lines.size());
        const std::size_t to =
            i + 1 < starts.size() ? std::min(starts[i + 1].line, lines.size()) : lines.size();
        pending.title += (pending.title.empty() || starts[i].title.empty() ? "" : ". ") + starts[i].title;
        for (std::size_t l = from; l < to; ++l) {
            pending.lines.push_back(lines[l]);
            pendingChars += codePointCount(lines[l]);
        }
        // The count covers all chapters gathered so far: with a limit of 349, chapters of 100, 200
        // and 500 characters make one part of 800. The last chapter has nothing to wait for, so a
        // short one at the end stands alone unless others were already waiting.
        if (pendingChars < shortChars && i + 1 < starts.size())
            continue;
        const std::vector<Lines> pieces = recordingParts(pending.lines, limitChars);
        for (std::size_t p = 0; p < pieces.size(); ++p)
            parts.push_back({pending.title, static_cast<int>(p + 1), pieces[p]});
        pending = {};
        pendingChars = 0;
    }
    return parts;
}

} // namespace akc::speech
