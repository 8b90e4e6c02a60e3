#pragma once
// Handing a text to the engine the way reading and recording do.
#include "core/speech/engine.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc::speech {

// An empty text does nothing; a leading UTF-8 byte-order mark is dropped. Spoken at
// once (asynchronously); with xml, what is queued is purged first and the markup read.
void ReadText(Engine& engine, std::string_view text, bool xml);

// The paragraph pause, one rule for reading aloud and recording: "<silence msec="N"/>"
// before a line with text that begins a paragraph (after one or more empty lines, or
// starting with a blank), once however many empty lines come before it, and never before
// the first text spoken (textBefore: text was spoken before the first line given).
class ParagraphPauses {
public:
    explicit ParagraphPauses(int pauseMs, bool textBefore = false)
        : m_pauseMs(pauseMs), m_textSeen(textBefore) {}
    // Whether the pause goes before the line; the lines are given in order.
    bool pauseBefore(std::string_view line);
    // What is spoken for the line: the line, after the pause where one goes; an empty
    // line says nothing.
    std::string spoken(std::string_view line);
    std::string pauseMarkup() const;

private:
    int m_pauseMs;
    bool m_textSeen;
    bool m_break = false; // an empty line since the last text
};

// Byte length of the head of a line too long for limitChars characters: up to its last
// sentence end (with the blank after it) within the limit, else up to its last blank,
// else exactly limitChars characters; never 0.
std::size_t headOfLongLine(std::string_view line, std::size_t limitChars);

// One chunk of reading: whole lines from the first while their characters (code
// points, line breaks not counted) stay within limitChars, each followed by CR LF.
// continueReading: not every line was taken. A first line longer than the limit is
// cut at its last sentence end within the limit (else its last blank, else at the
// limit), so that the chunk is never empty and reading always moves on.
struct ReadingChunk {
    std::string text;
    bool continueReading = false;
};
ReadingChunk nextReadingChunk(const Lines& lines, std::size_t limitChars);

// A chunk as reading speaks it: the paragraph pause where a recording makes one
// (ParagraphPauses), and no pause of the engine's own at an empty line (its line break
// is spoken as two blanks); the way back from characters of it to the chunk's.
struct SpokenChunk {
    std::string text;
    // Where markup was put in (characters of text) and how many characters it has.
    std::vector<std::pair<std::size_t, std::size_t>> inserted;
    std::size_t chunkCharPos(std::size_t spokenCharPos) const;
};
// textBefore: the reading spoke text before this chunk.
SpokenChunk spokenChunk(std::string_view chunkText, int pauseMs, bool textBefore);

} // namespace akc::speech
