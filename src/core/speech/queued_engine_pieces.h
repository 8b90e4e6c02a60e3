#pragma once
// The queued engine's own records, shared by its files only: a text queued, a text on
// its way from the synthesiser to the sink, and the pieces between its two threads.
#include "core/speech/markup.h"
#include "core/speech/queued_engine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace akc::speech {

struct QueuedEngine::Job {
    std::string text;
    bool xml = false;
    std::uint64_t generation = 0;
    std::shared_ptr<AudioSink> stream; // null: the sound device
};

// One text on its way from the synthesiser to the sink.
struct QueuedEngine::Text {
    std::uint64_t generation = 0;
    std::vector<CharRange> sentences;
    std::size_t userChars = 0;         // characters of the caller's text
    std::shared_ptr<AudioSink> stream; // keeps a stream alive while the text plays
    AudioSink* sink = nullptr;
    AudioFormat format;
};

struct WordMark {
    std::uint64_t sample;
    std::size_t charPos, charLen;
};

struct QueuedEngine::Piece {
    enum class Kind { Begin, Samples, Silence, End } kind = Kind::Samples;
    std::shared_ptr<Text> text;
    std::vector<std::int16_t> samples;
    std::uint64_t silence = 0;   // Silence: this many zero samples
    std::vector<WordMark> words; // of these samples or earlier ones
    bool complete = false;       // End: the whole text was synthesised
};

} // namespace akc::speech
