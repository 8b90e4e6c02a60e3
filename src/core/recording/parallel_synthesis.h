#pragma once
// A recording's pieces (its lines) synthesised on several workers at once and taken back
// in their order, so that the samples are the same as one engine speaking them one after
// the other. libespeak-ng keeps global state, so its workers are helper processes of
// ours (akcentum-speech-worker, installed beside the programs), each with its own
// library; a command voice's workers are engines of their own, each running its program.
#include "core/speech/engine.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace akc::speech {

// The helper program's file name; it sits beside the program that starts it.
inline constexpr const char* kSpeechWorkerName = "akcentum-speech-worker";
// The helper beside the running program (its /proc/self/exe folder).
std::string speechWorkerPath();

// The worker count a recording may ask for; more only waits for the cores.
inline constexpr int kMaxSynthesisJobs = 32;
// The machine's cores (1 when it cannot tell).
int machineCores();

// What one piece became.
struct PieceAudio {
    std::vector<std::int16_t> samples;
    std::string notice; // why a word was read otherwise than written
    std::string error;  // not empty: the piece was not synthesised
};

// One worker: synthesises a batch of pieces at a time, on the thread that calls it.
class PieceSynthesiser {
public:
    virtual ~PieceSynthesiser() = default;
    // One PieceAudio per text; a failure is told on the piece it came with (the batch's
    // first when the worker cannot tell). False when `stopped` said so first.
    virtual bool synthesise(const std::vector<std::string>& texts, std::vector<PieceAudio>& out,
                            const std::function<bool()>& stopped) = 0;
};

// Drives an engine of its own: each text is spoken as reading and recording speak it
// (ReadText with markup) into memory.
class EngineSynthesiser : public PieceSynthesiser {
public:
    explicit EngineSynthesiser(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}
    bool synthesise(const std::vector<std::string>& texts, std::vector<PieceAudio>& out,
                    const std::function<bool()>& stopped) override;

private:
    std::unique_ptr<Engine> m_engine;
};

// The workers for a recording by `engine` with its voice and rate: none when jobs < 2 or
// the engine has no way to run in several copies (the recording then keeps its own engine).
// An espeak-ng worker is the helper program `workerProgram` (empty: speechWorkerPath()).
std::vector<std::unique_ptr<PieceSynthesiser>> makePieceSynthesisers(Engine& engine, int jobs,
                                                                     const std::string& workerProgram);

// The pieces in order over the workers, in batches of consecutive pieces of some
// batchBytes (a worker's start on a batch costs some milliseconds); a batch is begun while
// it starts less than lookAheadBytes of text after the piece to be taken next.
class ParallelSynthesis {
public:
    static constexpr std::size_t kBatchBytes = 4000;
    // The workers are borrowed: they outlive this (and may serve the next file's pieces).
    ParallelSynthesis(const std::vector<std::unique_ptr<PieceSynthesiser>>& workers,
                      std::vector<std::string> texts, std::size_t lookAheadBytes,
                      std::size_t batchBytes = kBatchBytes);
    // Stops the workers (a helper process is ended) and waits for them.
    ~ParallelSynthesis();
    ParallelSynthesis(const ParallelSynthesis&) = delete;
    ParallelSynthesis& operator=(const ParallelSynthesis&) = delete;

    // The next piece in order; false when `stopped` said so first (polled every 50 ms).
    bool next(PieceAudio& out, const std::function<bool()>& stopped);
    std::size_t workers() const { return m_threads.size(); }

private:
    void work(PieceSynthesiser& worker);

    std::vector<std::string> m_texts;
    std::vector<std::size_t> m_batchEnd;    // for each piece, the end of its batch
    std::vector<std::size_t> m_bytesBefore; // text bytes of the pieces before each
    std::size_t m_lookAhead;                // bytes
    std::mutex m_mu;
    std::condition_variable m_changed;
    std::size_t m_given = 0; // the next piece a worker takes
    std::size_t m_taken = 0; // the next piece next() returns
    std::map<std::size_t, PieceAudio> m_done;
    bool m_stop = false;
    bool m_failed = false;                // a piece failed: no more are begun
    std::atomic<bool> m_stopFlag = false; // m_stop, for the workers' synthesis
    std::vector<std::thread> m_threads;
};

// The helper program's loop: an espeak-ng engine with the given voice and rate answers
// each request on `in` with its samples on `out` until `in` ends. Returns the exit code.
int runSpeechWorker(int in, int out, const std::string& voice, int rate);

} // namespace akc::speech
