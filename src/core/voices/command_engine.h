#pragma once
// A command voice as an engine: the queue, the threads, pause and stop are the shared
// base's; this runs the voice's program for each piece of a text (or feeds one
// long-running process a line per piece) while the pieces before it play, inserts the
// pauses of the markup as silence, and moves the reported word from piece to piece.
// A fault of the program (missing, an error exit, no or a broken WAV, no answer within
// the limit, an end in the middle of a stream) stops speech with a message that names
// the voice and quotes the last line of the program's error output.
#include "core/process/child_process.h"
#include "core/speech/queued_engine.h"
#include "core/voices/command_voice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace akc::speech {

using process::ChildProcess;

class CommandEngine : public QueuedEngine {
public:
    CommandEngine(CommandVoice voice, Options options);
    ~CommandEngine() override; // ends the long-running process, removes the work files

    std::vector<VoiceInfo> GetVoices() const override;
    // The stated rate; for a program writing WAV files without one, the rate of the file
    // a first short run gives (22050 when that run fails: the fault shows on speaking).
    // That run is made by the synthesising thread before the first text (Stop ends it),
    // or by a recording before it opens its files; soundDeviceNotice() never makes it.
    AudioFormat audioFormat() const override;
    std::string initError() const override { return m_initError; }
    const CommandVoice& definition() const { return m_voice; }

protected:
    bool synthesise(const SynthesisJob& job, SynthesisOutput& out) override;
    bool ready() const override { return m_initError.empty(); }
    bool audioFormatKnown() const override;
    void learnAudioFormat(const std::function<bool()>& stopped) override;
    void synthesisThreadEnding() override;
    void purged() override; // Stop ends the long-running process

private:
    struct Run;
    std::vector<std::string> arguments(int rate, const std::string& textPath,
                                       const std::string& wavPath) const;
    // One process for the piece; the WAV's samples in the engine's format. False when stopped.
    bool runOnce(const std::string& text, int rate, const std::function<bool()>& stopped,
                 std::vector<std::int16_t>& samples, AudioFormat* format, const std::string& stem) const;
    void learnRate(const std::function<bool()>& stopped) const; // unless known
    bool speakPieceOnce(const CommandPiece& piece, int rate, SynthesisOutput& out);
    // The long-running process (command_engine_stream.cpp): started, or started again
    // with another rate; one piece fed and its output read; false when stopped.
    void ensureProcess(int rate);
    bool speakPieceStream(const CommandPiece& piece, int rate, SynthesisOutput& out);
    bool readPieceOutput(int limitSeconds, std::chrono::steady_clock::time_point deadline,
                         SynthesisOutput& out);
    bool takeOutputBeforeWaiting(SynthesisOutput& out);
    bool takeStreamBytes(std::string& bytes, SynthesisOutput& out);
    // Ends the process with the message of how it ended.
    [[noreturn]] void processDied(const std::string& when);
    void endProcess();
    // Throws UserError when the program is missing or cannot start.
    std::unique_ptr<ChildProcess> startProgram(const std::vector<std::string>& args,
                                               const ChildProcess::Streams& streams) const;
    [[noreturn]] void fail(const std::string& what, const std::string& errorLine) const;

    CommandVoice m_voice;
    std::vector<std::string> m_template;
    std::string m_initError;
    std::string m_workDir;
    std::unique_ptr<StressRewriter> m_stress; // the Espeak style's, on the synthesising thread
    // The long-running process, on the synthesising thread only.
    std::unique_ptr<ChildProcess> m_process;
    std::vector<std::string> m_processArgs;
    bool m_streamStart = true;           // a WAV header may come first
    std::string m_pending;               // bytes not yet a whole sample (or a header in part)
    mutable std::mutex m_formatMu;       // held through the first run
    mutable std::atomic<int> m_rate = 0; // learned from the first run
    std::atomic<bool> m_closing = false;
};

// Reads a 16-bit PCM WAV (any channels and rate; a data size left open, as programs
// writing to a pipe leave it, runs to the end) into mono samples at `rate`; the file's
// rate when rate is 0. Returns why it is not one, empty when it is.
std::string decodeWav(const std::string& bytes, int rate, std::vector<std::int16_t>& samples, int* fileRate);

} // namespace akc::speech
