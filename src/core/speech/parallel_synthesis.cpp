/*
 * Synthesises a list of texts on several threads at once and hands the audio back in the order of
 * the texts. makePieceSynthesisers builds one synthesiser per thread, a helper process or a
 * private engine copy; ParallelSynthesis gives texts out by index, keeps finished pieces in m_done
 * and lets next() collect them. m_mu guards that state and m_changed announces changes to it,
 * while synthesis itself runs unlocked. runSpeechWorker is the helper's end of the pipe: it reads
 * requests, speaks each in a forked child and writes back a counted answer.
 */
#include "core/speech/parallel_synthesis.h"

#include "core/process/child_process.h"
#include "core/speech/audio_sink.h"
#include "core/speech/command_engine.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/speech/queued_engine.h"
#include "core/speech/reading.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace akc::speech {

using process::ChildProcess;
using Clock = std::chrono::steady_clock;

// The helper is looked for beside the running executable, whatever the current directory is. The
// error_code overload keeps an unreadable link from throwing.
std::string speechWorkerPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return kSpeechWorkerName; // searched on PATH then
    return (self.parent_path() / kSpeechWorkerName).string();
}

int machineCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the CPUs this process may run on, so a process pinned to 2 of 8
    // gets 2. The call fails where the mask is too small for the machine; the online count then
    // serves, and its -1 on error becomes 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace {

// Keeps what the engine speaks, as fast as it comes.
class MemorySink : public AudioSink {
public:
    // Holds a reference, so the vector must outlive the sink and whatever engine still writes to
    // it.
    explicit MemorySink(std::vector<std::int16_t>& samples) : m_samples(samples) {}
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t* samples, std::size_t count) override {
        m_samples.insert(m_samples.end(), samples, samples + count);
    }
    bool realTime() const override { return false; }

private:
    std::vector<std::int16_t>& m_samples;
};

// The helper process that speaks with espeak-ng: a request is the text's byte count on a
// line and the text; the answer is "samples noticeBytes errorBytes" on a line, then the
// samples (16 bit, this machine's order), the notice and the error.
class WorkerProcessSynthesiser : public PieceSynthesiser {
public:
    WorkerProcessSynthesiser(std::string program, std::string voice, int rate)
        : m_args{std::move(program), "--voice", std::move(voice), "--rate", std::to_string(rate)} {}

    // Returns false when the piece was stopped. A failed start, an unreadable answer, an exit or a
    // timeout returns true with out.error set, so that ParallelSynthesis keeps the piece and tells
    // the error in its turn.
    bool synthesise(const std::string& text, PieceAudio& out, const std::function<bool()>& stopped) override {
        // The helper starts with the first piece and serves the later ones too. After a stop or a
        // failure m_child is empty, and the next call starts a fresh one.
        if (!m_child) {
            try {
                m_child = std::make_unique<ChildProcess>(m_args, ChildProcess::Streams{true, true});
            } catch (const std::system_error& e) {
                out.error = "Не удалось запустить " + m_args[0] + ": " + e.code().message();
                return true;
            }
        }
        // The limit grows from the characters of the text, whereas the request below counts bytes:
        // "Привет" is 6 code points but is sent as "12" and a newline before its text.
        const int limit = commandTimeoutSeconds(CommandVoice{}, codePointCount(text));
        const auto deadline = Clock::now() + std::chrono::seconds(limit);
        const std::string request = std::to_string(text.size()) + "\n" + text;
        if (!m_child->writeInput(request, deadline, [&] { return !stopped(); })) {
            if (stopped())
                return end();
            // Zero tells failed() that this was no timeout, so it looks for the exit status
            // instead.
            return failed(out, Clock::now() >= deadline ? limit : 0);
        }
        std::string buf;
        std::size_t headerEnd = std::string::npos, samples = 0, notice = 0, error = 0;
        for (;;) {
            if (stopped())
                return end();
            if (Clock::now() >= deadline)
                return failed(out, limit);
            // The short wait brings the loop back to the stop and deadline checks even while the
            // helper is silent. The answer may come in fragments, so buf gathers them across
            // rounds.
            const auto r = m_child->readOutput(buf, std::chrono::milliseconds(50));
            if (r == ChildProcess::Read::Eof)
                return failed(out, 0);
            if (headerEnd == std::string::npos) {
                headerEnd = buf.find('\n');
                if (headerEnd == std::string::npos)
                    continue;
                if (std::sscanf(buf.c_str(), "%zu %zu %zu", &samples, &notice, &error) != 3) {
                    out.error = "Программа синтеза речи " + m_args[0] + " ответила непонятно";
                    // After a header that cannot be read, the place where the next answer starts
                    // is unknown, so the helper is dropped. The false from end() is ignored
                    // because this is an error, not a stop.
                    end();
                    return true;
                }
            }
            const std::size_t bytes = samples * sizeof(std::int16_t);
            // The whole answer must be there before it is taken apart. For "3 0 0" the newline is
            // at 5, so 5 + 1 + 6 = 12 bytes are needed.
            if (buf.size() < headerEnd + 1 + bytes + notice + error)
                continue;
            const char* p = buf.data() + headerEnd + 1;
            out.samples.resize(samples);
            // Copied as bytes because the samples start right after a header of varying length and
            // may not be aligned for 16-bit access.
            std::memcpy(out.samples.data(), p, bytes);
            out.notice.assign(p + bytes, notice);
            out.error.assign(p + bytes + notice, error);
            return true;
        }
    }

private:
    // Returns false so that a stopped synthesise() can end the helper and report the stop in one
    // statement.
    bool end() {
        m_child.reset(); // ends its process group and reaps it
        return false;
    }

    // The helper ended or hung (limitSeconds > 0): it is ended, and the piece is told
    // failed with what became of it.
    bool failed(PieceAudio& out, int limitSeconds) {
        std::optional<int> status;
        // The output can close a little before the exit status is available, so the status is
        // polled for up to 100 × 10 ms, one second. If none comes, the message says that the
        // output was closed.
        if (limitSeconds == 0)
            for (int i = 0; i < 100 && !(status = m_child->poll()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string errorLine = m_child->lastErrorLine();
        m_child->kill();
        if (limitSeconds > 0)
            out.error = "Программа синтеза речи " + m_args[0] + " не ответила за " +
                        std::to_string(limitSeconds) + " с";
        else
            out.error = "Программа синтеза речи " + m_args[0] + " " +
                        (status ? ChildProcess::describeStatus(*status) : std::string("закрыла свой вывод"));
        if (!errorLine.empty())
            out.error += ": " + errorLine;
        m_child.reset();
        return true;
    }

    std::vector<std::string> m_args;
    std::unique_ptr<ChildProcess> m_child;
};

// A piece's samples as the synthesiser hands them, silence written out.
class MemoryOutput : public SynthesisOutput {
public:
    bool samples(const std::int16_t* samples, std::size_t count) override {
        data.insert(data.end(), samples, samples + count);
        return true;
    }
    bool silence(std::uint64_t count) override {
        // Silence becomes real zero samples here because the answer has no other way to express
        // it; position() therefore counts it as well.
        data.insert(data.end(), static_cast<std::size_t>(count), 0);
        return true;
    }
    void word(std::uint64_t, std::size_t, std::size_t) override {}
    std::uint64_t position() const override { return data.size(); }
    // The forked child is never told to stop: the process that asked ends the helper's process
    // group instead.
    bool stopped() const override { return false; }
    void notice(const std::string& text) override {
        if (noticeText.empty())
            noticeText = text;
    }
    bool waitForRoom() override { return true; }

    std::vector<std::int16_t> data;
    std::string noticeText;
};

// Reads exactly size bytes, resuming after short reads and signals. False means an error or the
// end of input, even if some bytes had already arrived; a size of 0 succeeds without reading.
bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes all size bytes, since a pipe may accept fewer at a time. False can leave part of the data
// written.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool EngineSynthesiser::synthesise(const std::string& text, PieceAudio& out,
                                   const std::function<bool()>& stopped) {
    // The sink comes before the text because QueuedEngine ties the current stream to a text at the
    // moment Speak queues it.
    m_engine->setAudioOutputStream(std::make_shared<MemorySink>(out.samples));
    ReadText(*m_engine, text, true);
    bool complete = true;
    // Stopping is checked after each 50 ms wait, and the purge is sent once. The loop still runs
    // until the engine is idle: returning earlier would leave it writing into out.samples, which
    // belongs to the caller.
    while (!m_engine->WaitUntilDone(50))
        if (complete && stopped()) {
            m_engine->Speak("", SpeakFlags::PurgeBeforeSpeak);
            complete = false;
        }
    m_engine->setAudioOutputStream(nullptr);
    out.notice = m_engine->takeNotice();
    out.error = m_engine->takeError();
    return complete;
}

// An empty result means no parallel synthesis: fewer than two jobs, or an engine of neither kind
// below. Voice and rate are copied now, so later changes to the engine do not reach these
// synthesisers.
std::vector<std::unique_ptr<PieceSynthesiser>> makePieceSynthesisers(Engine& engine, int jobs,
                                                                     const std::string& workerProgram) {
    std::vector<std::unique_ptr<PieceSynthesiser>> workers;
    if (jobs < 2)
        return workers;
    jobs = std::min(jobs, kMaxSynthesisJobs);
    if (dynamic_cast<EspeakEngine*>(&engine)) {
        const std::string program = workerProgram.empty() ? speechWorkerPath() : workerProgram;
        for (int i = 0; i < jobs; ++i)
            workers.push_back(
                std::make_unique<WorkerProcessSynthesiser>(program, engine.voice(), engine.rate()));
    } else if (auto* command = dynamic_cast<CommandEngine*>(&engine)) {
        for (int i = 0; i < jobs; ++i) {
            auto copy = std::make_unique<CommandEngine>(command->definition(), CommandEngine::Options{false});
            copy->setVoice(engine.voice());
            copy->setRate(engine.rate());
            workers.push_back(std::make_unique<EngineSynthesiser>(std::move(copy)));
        }
    }
    return workers;
}

// Each thread keeps a plain pointer to its own synthesiser, so the workers must outlive this
// object, and no synthesiser is used by two threads. A look-ahead of 0 is raised to 1, as
// otherwise no text could ever be given out.
ParallelSynthesis::ParallelSynthesis(const std::vector<std::unique_ptr<PieceSynthesiser>>& workers,
                                     std::vector<std::string> texts, std::size_t lookAhead)
    : m_texts(std::move(texts)), m_lookAhead(std::max<std::size_t>(lookAhead, 1)) {
    for (const auto& w : workers)
        m_threads.emplace_back([this, w = w.get()] { work(*w); });
}

ParallelSynthesis::~ParallelSynthesis() {
    {
        // The flags change under the lock so that a worker about to sleep cannot miss the wake-up.
        // m_stopFlag repeats m_stop as an atomic because a running synthesiser polls it without
        // the lock.
        std::lock_guard lock(m_mu);
        m_stop = true;
        m_stopFlag = true;
    }
    m_changed.notify_all();
    for (auto& t : m_threads)
        t.join();
}

void ParallelSynthesis::work(PieceSynthesiser& worker) {
    std::atomic<bool>& stop = m_stopFlag;
    for (;;) {
        std::size_t index = 0;
        std::string text;
        {
            std::unique_lock lock(m_mu);
            // Texts are given out at most m_lookAhead beyond those collected, which bounds the
            // audio held in memory. With a look-ahead of 4 and nothing taken, pieces 0 to 3 start
            // and piece 4 waits until next() has delivered piece 0.
            m_changed.wait(lock, [&] {
                return m_stop || m_failed || m_given >= m_texts.size() || m_given < m_taken + m_lookAhead;
            });
            if (m_stop || m_failed || m_given >= m_texts.size())
                return;
            index = m_given++;
            text = std::move(m_texts[index]);
        }
        PieceAudio audio;
        bool complete = true;
        // An empty piece says nothing, as ReadText does with it.
        if (!text.empty()) {
            try {
                complete = worker.synthesise(text, audio, [&stop] { return stop.load(); });
            } catch (const std::exception& e) {
                // An exception becomes the piece's error; let out of the thread, it would end the
                // program.
                audio.error = e.what();
            }
        }
        {
            std::lock_guard lock(m_mu);
            if (!complete && audio.error.empty())
                return; // stopped
            // A failure stops new texts from being given out but does not interrupt running ones.
            // Indexes go out in order, so the pieces before the failed one are already under way
            // and next() still reaches the error in its turn.
            m_failed = m_failed || !audio.error.empty();
            m_done.emplace(index, std::move(audio));
        }
        m_changed.notify_all();
    }
}

// Delivers the next piece in text order, waiting if later ones finish first. Ask at most once per
// text and not beyond a piece with an error, since the wait may then end only through stopped().
// That function runs with m_mu held and must not call back into this object.
bool ParallelSynthesis::next(PieceAudio& out, const std::function<bool()>& stopped) {
    std::unique_lock lock(m_mu);
    while (m_done.find(m_taken) == m_done.end()) {
        if (stopped()) {
            m_stop = true;
            m_stopFlag = true;
            lock.unlock();
            m_changed.notify_all();
            return false;
        }
        // The time limit is there for stopped(), whose change nobody signals through m_changed.
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    auto it = m_done.find(m_taken);
    out = std::move(it->second);
    m_done.erase(it);
    // Moves the look-ahead window on by one, so the notification below may release a waiting
    // worker.
    ++m_taken;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

// Returns 0 when the input ends or the answer can no longer be written, and 1 when the library,
// the voice or a fork fails.
int runSpeechWorker(int in, int out, const std::string& voice, int rate) {
    EspeakLibrary& lib = EspeakLibrary::instance();
    if (!lib.ready()) {
        std::fprintf(stderr, "%s\n", lib.error().c_str());
        return 1;
    }
    {
        // The lock is released before the first fork, so the children's copies of the mutex start
        // out free.
        std::lock_guard lock(lib.mutex());
        if (!lib.selectVoiceLocked(voice)) {
            std::fprintf(stderr, "Голос \"%s\" не найден\n", voice.c_str());
            return 1;
        }
    }
    StressRewriter stress([&lib](const std::string& w) { return lib.textToPhonemesLocked(w); });
    const SynthesisJob pristine{{}, true, voice, rate, lib.format()};
    for (;;) {
        std::string header;
        char c = 0;
        while (true) {
            // Read byte by byte so that nothing after the newline is swallowed: the text follows
            // on the same descriptor.
            if (!readAll(in, &c, 1))
                return 0; // the recording ended
            if (c == '\n')
                break;
            header += c;
        }
        SynthesisJob job = pristine;
        job.text.assign(static_cast<std::size_t>(std::strtoull(header.c_str(), nullptr, 10)), '\0');
        if (!readAll(in, job.text.data(), job.text.size()))
            return 0;
        // The library carries state from text to text (the same sentence twice comes out
        // a little different): each piece is spoken by a copy of the library as it stood
        // before the first, so that a piece sounds the same whichever worker speaks it.
        const pid_t child = ::fork();
        if (child == 0) {
            // The counts lead the answer, so all the audio is gathered before anything is written.
            MemoryOutput audio;
            synthesiseWithEspeak(job, audio, stress);
            const std::string answer =
                std::to_string(audio.data.size()) + " " + std::to_string(audio.noticeText.size()) + " 0\n";
            const bool written = writeAll(out, answer.data(), answer.size()) &&
                                 writeAll(out, reinterpret_cast<const char*>(audio.data.data()),
                                          audio.data.size() * sizeof(std::int16_t)) &&
                                 writeAll(out, audio.noticeText.data(), audio.noticeText.size());
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        // Waiting here before the next request keeps the answers of two children from mixing.
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            std::perror("fork");
            return 1;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        if (WIFEXITED(status))
            return 0; // the answer could not be written: the recording ended
        // A child ended by a signal sent no error itself, so the parent answers with no samples,
        // no notice and the error's byte count. The helper then goes on with the next request.
        const std::string error = "синтез " + process::ChildProcess::describeStatus(status);
        const std::string answer = "0 0 " + std::to_string(error.size()) + "\n" + error;
        if (!writeAll(out, answer.data(), answer.size()))
            return 0;
    }
}

} // namespace akc::speech
