/*
 * Cuts a text into chunks for reading aloud and puts paragraph pauses into them as markup.
 * nextReadingChunk takes whole lines up to a limit and turns to headOfLongLine when the first line
 * alone is too long. spokenChunk passes each line of a chunk through ParagraphPauses, which
 * remembers what came before, and notes where markup went in. SpokenChunk::chunkCharPos uses those
 * notes to lead a spoken position back to the chunk.
 */
#include "core/speech/reading.h"

#include "core/text/encoding.h"
#include "core/text/trim.h"

namespace akc::speech {

void ReadText(Engine& engine, std::string_view text, bool xml) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Tested after the mark is removed, so a text of nothing but the mark is not spoken either.
    if (text.empty())
        return;
    engine.Speak(text, xml ? SpeakFlags::Async | SpeakFlags::PurgeBeforeSpeak | SpeakFlags::IsXML
                           : SpeakFlags::Async);
}

// Walks whole UTF-8 characters and remembers the byte after the last blank and after the last
// blank that follows a sentence end. "Hi. You go" with a limit of 6 gives 4, the length of "Hi. ".
std::size_t headOfLongLine(std::string_view line, std::size_t limitChars) {
    std::size_t chars = 0, i = 0, sentenceEnd = 0, blank = 0;
    while (i < line.size() && chars < limitChars) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Clamped so that a sequence cut short at the end of the line cannot carry i past it.
        const std::size_t n = std::min(utf8SeqLen(c), line.size() - i);
        if (c == ' ' || c == '\t') {
            blank = i + 1;
            if (i > 0 && (line[i - 1] == '.' || line[i - 1] == '!' || line[i - 1] == '?' ||
                          line.substr(0, i).ends_with("\xE2\x80\xA6")))
                sentenceEnd = i + 1;
        }
        i += n;
        ++chars;
    }
    if (sentenceEnd > 0)
        return sentenceEnd;
    if (blank > 0)
        return blank;
    return std::max<std::size_t>(i, 1);
}

ReadingChunk nextReadingChunk(const Lines& lines, std::size_t limitChars) {
    ReadingChunk chunk;
    std::size_t total = 0;
    for (const std::string& line : lines) {
        total += codePointCount(line);
        // With a limit of 10, lines of 4, 5 and 3 characters add up to 4, 9 and 12: two are taken
        // and the third is left for the next chunk.
        if (total > limitChars) {
            chunk.continueReading = true;
            // The text is empty only when no line was taken, since each one taken adds its CR LF.
            // The cut head gets no line break.
            if (chunk.text.empty())
                chunk.text = line.substr(0, headOfLongLine(line, std::max<std::size_t>(limitChars, 1)));
            break;
        }
        chunk.text += line;
        chunk.text += "\r\n";
    }
    return chunk;
}

SpokenChunk spokenChunk(std::string_view chunkText, int pauseMs, bool textBefore) {
    SpokenChunk out;
    ParagraphPauses pauses(pauseMs, textBefore);
    const std::string markup = pauses.pauseMarkup();
    const std::size_t markupChars = codePointCount(markup);
    std::size_t outChars = 0;
    bool textSeen = textBefore;
    while (!chunkText.empty()) {
        const std::size_t end = chunkText.find("\r\n");
        const std::string_view line = chunkText.substr(0, end);
        const bool blank = isBlankLine(line);
        // Asked for empty lines too, because they set the state that decides the next pause.
        if (pauses.pauseBefore(line)) {
            out.inserted.emplace_back(outChars, markupChars);
            out.text += markup;
            outChars += markupChars;
        }
        out.text += line;
        outChars += codePointCount(line);
        if (end == std::string_view::npos)
            break;
        // An empty line after text would make the engine pause by itself.
        out.text += blank && textSeen ? "  " : "\r\n";
        // The two blanks are as long as the CR LF they replace, so only the inserted markup shifts
        // positions.
        outChars += 2;
        textSeen = textSeen || !blank;
        chunkText.remove_prefix(end + 2);
    }
    return out;
}

// Needs the insertions in ascending order, as spokenChunk makes them. With 21 characters of markup
// at 10, position 5 stays 5, 15 lies inside the markup and gives 10, and 40 gives 19.
std::size_t SpokenChunk::chunkCharPos(std::size_t spokenCharPos) const {
    std::size_t shift = 0;
    for (const auto& [at, chars] : inserted) {
        if (spokenCharPos < at)
            break;
        // Inside the markup: where it was put in.
        shift += std::min(chars, spokenCharPos - at);
        if (spokenCharPos < at + chars)
            break;
    }
    return spokenCharPos - shift;
}

bool ParagraphPauses::pauseBefore(std::string_view line) {
    if (isBlankLine(line)) {
        m_break = m_textSeen;
        return false;
    }
    // m_textSeen is read before it is set below, which keeps the first text free of a pause.
    const bool pause = m_textSeen && (m_break || line.front() == ' ' || line.front() == '\t');
    m_textSeen = true;
    m_break = false;
    return pause;
}

std::string ParagraphPauses::pauseMarkup() const {
    return "<silence msec=\"" + std::to_string(m_pauseMs) + "\"/>";
}

// Moves the state on through pauseBefore, so it is called once for each line.
std::string ParagraphPauses::spoken(std::string_view line) {
    if (pauseBefore(line))
        return pauseMarkup() + std::string(line);
    return isBlankLine(line) ? std::string() : std::string(line);
}

} // namespace akc::speech
