#include "core/speech/reading.h"

#include "core/text/encoding.h"

namespace akc::speech {

void ReadText(Engine& engine, std::string_view text, bool xml) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.empty())
        return;
    engine.Speak(text, xml ? SpeakFlags::Async | SpeakFlags::PurgeBeforeSpeak | SpeakFlags::IsXML
                           : SpeakFlags::Async);
}

std::size_t headOfLongLine(std::string_view line, std::size_t limitChars) {
    std::size_t chars = 0, i = 0, sentenceEnd = 0, blank = 0;
    while (i < line.size() && chars < limitChars) {
        const auto c = static_cast<unsigned char>(line[i]);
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
        if (total > limitChars) {
            chunk.continueReading = true;
            if (chunk.text.empty())
                chunk.text = line.substr(0, headOfLongLine(line, std::max<std::size_t>(limitChars, 1)));
            break;
        }
        chunk.text += line;
        chunk.text += "\r\n";
    }
    return chunk;
}

} // namespace akc::speech
