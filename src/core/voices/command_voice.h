#pragma once
// A command voice: an installed speech program used as a voice. Its definition (what the
// user enters in the settings, or the command line gives), and the text a program gets:
// the caller's text cut into pieces of one line each, the pauses of the markup kept
// apart as silence we insert ourselves, and the stresses marked with U+0301 written in
// the style that program reads.
#include "core/speech/stress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc::speech {

// What a word marked with U+0301 becomes for a voice.
enum class StressStyle {
    Acute,  // kept as it is: за́мок
    Plus,   // "+" before the stressed vowel: з+амок (RHVoice, some Piper voices)
    None,   // the marks removed: замок
    Espeak, // espeak's phoneme input [[z|'A|m|V|k]] (espeak-ng's own program)
};
// "acute", "plus", "none", "espeak".
const char* stressStyleName(StressStyle style);
std::optional<StressStyle> stressStyleFromName(std::string_view name);

struct CommandVoice {
    std::string name; // the voice's name in the lists; what the settings store
    // The program and its arguments, split once as a shell would split them but with
    // nothing expanded; these placeholders are replaced inside the arguments:
    //   {text}  a UTF-8 file holding the text (without it, the text goes to standard input)
    //   {wav}   the WAV file the program writes (without it, the WAV comes on standard output)
    //   {rate}  the reading rate -10...10;  {wpm} it in words a minute (espeak: 80...450)
    //   {speed} it as a factor 0.50...2.00; {length} the inverse (Piper's --length_scale)
    std::string command;
    // > 0: one long-running process that takes one piece per line on its standard input
    // and writes raw 16-bit mono PCM at this rate on its standard output (a WAV header at
    // the start of the stream is skipped). 0: one process per piece.
    int pcmRate = 0;
    // One process per piece: the rate of its WAV files; 0: as its first file says.
    int sampleRate = 0;
    StressStyle stress = StressStyle::Acute;
    int timeoutSeconds = 60; // the limit for a short piece; it grows with the piece
    // Long-running: a piece has ended when the program is seen waiting for its next line;
    // where that cannot be seen (it waits for a server, sleeps on a timer, /proc is closed
    // to us), when its output has been quiet this long.
    int quietMs = 500;

    bool longRunning() const { return pcmRate > 0; }
    bool operator==(const CommandVoice&) const = default;
};

// Ready templates: espeak-ng's own program per piece and long-running (tested), and
// RHVoice's and Piper's programs as their documentation gives them (examples to adjust:
// the voice, the model's path, the rate of the model).
std::vector<CommandVoice> commandVoiceExamples();

// Why a definition cannot work (no name, no program, a quote left open, {text} or {wav}
// in a long-running command, a rate out of range); empty when it can.
std::string checkCommandVoice(const CommandVoice& voice);

// How long a piece of `chars` characters may take.
int commandTimeoutSeconds(const CommandVoice& voice, std::size_t chars);

// The reading rate's placeholders.
std::string rateFactorText(int rate, bool inverse); // {speed} / {length}: "1.00"

// One program run's worth of the caller's text: one line.
struct CommandPiece {
    std::string text;                 // for the program: one line of UTF-8, no line break
    std::int64_t silenceMsBefore = 0; // a pause of the markup, played before it
    std::size_t userCharPos = 0;      // where it starts in the caller's text (characters)
    std::size_t userWordLen = 0;      // the length of its first word there
};

struct CommandText {
    std::vector<CommandPiece> pieces;
    std::int64_t trailingSilenceMs = 0; // pauses after the last piece
    std::string notice;                 // why a word was read from its spelling
};

// The caller's text (with <silence/> and <phoneme/> markup when xml) cut at line breaks,
// at pauses, and at sentence ends once a piece holds maxPieceChars characters (at a
// blank once it holds twice that: a program may read lines of 1000 bytes only); a piece
// with no letter or digit is not handed over. Marked words are written in `style`;
// a pronunciation of the markup reaches only the Espeak style (the others read the
// word). `espeakStress` rewrites marked words for the Espeak style (may be null
// otherwise).
CommandText prepareCommandText(std::string_view userText, bool xml, StressStyle style,
                               StressRewriter* espeakStress, std::size_t maxPieceChars = 200);

// One marked word (letters, U+0301, inner hyphens) in a style.
std::string styledWord(std::string_view markedWord, StressStyle style, StressRewriter* espeakStress,
                       std::string* notice = nullptr);

} // namespace akc::speech
