/*
 * Speaks many texts at once on several workers and hands the audio back in the order of the texts.
 * Threads of ParallelSynthesis take batches under m_mu, have a PieceSynthesiser speak them and
 * file the results by index in m_done, from which next() takes them one by one; m_changed wakes
 * both sides. A worker is either a copy of a command engine in this process or a helper process
 * reached over pipes. runSpeechWorker is the helper's side of that exchange and speaks each batch
 * in a forked child.
 */
#include "core/recording/parallel_synthesis.h"

#include "core/audio/audio_sink.h"
#include "core/process/child_process.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/speech/queued_engine.h"
#include "core/speech/reading.h"
#include "core/text/encoding.h"
#include "core/voices/command_engine.h"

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

// Looks beside the running executable, so that a copy run from its own directory finds the helper
// that belongs to it.
std::string speechWorkerPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return kSpeechWorkerName; // searched on PATH then
    return (self.parent_path() / kSpeechWorkerName).string();
}

// The affinity mask counts the cores this process may use, which can be fewer than the machine
// has. The call fails when the kernel's mask is larger than cpu_set_t, and then the online count
// serves. Never less than 1, even when sysconf gives -1.
int machineCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace {

// Keeps what the engine speaks, as fast as it comes.
class MemorySink : public AudioSink {
public:
    // Holds a reference, so the vector must stay in place until the engine has let go of the sink.
    explicit MemorySink(std::vector<std::int16_t>& samples) : m_samples(samples) {}
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t* samples, std::size_t count) override {
        m_samples.insert(m_samples.end(), samples, samples + count);
    }
    bool realTime() const override { return false; }

private:
    std::vector<std::int16_t>& m_samples;
};

// The helper process that speaks with espeak-ng. A request is the number of texts on a
// line, then each text's byte count on a line and the text; the answer is, for each
// text, "samples noticeBytes errorBytes" on a line, then the samples (16 bit, this
// machine's order), the notice and the error.
class WorkerProcessSynthesiser : public PieceSynthesiser {
public:
    // Just stores the command. The helper starts with the first request and then serves later ones
    // too, until it fails or is stopped.
    WorkerProcessSynthesiser(std::string program, std::string voice, int rate)
        : m_args{std::move(program), "--voice", std::move(voice), "--rate", std::to_string(rate)} {}

    // False means stopped. True means either that all the answers are in or that the first piece
    // carries the error. texts must not be empty, since failures are written to out.front().
    bool synthesise(const std::vector<std::string>& texts, std::vector<PieceAudio>& out,
                    const std::function<bool()>& stopped) override {
        out.assign(texts.size(), {});
        if (!m_child) {
            try {
                m_child = std::make_unique<ChildProcess>(m_args, ChildProcess::Streams{true, true});
            } catch (const std::system_error& e) {
                out.front().error = "Не удалось запустить " + m_args[0] + ": " + e.code().message();
                return true;
            }
        }
        std::size_t chars = 0;
        std::string request = std::to_string(texts.size()) + "\n";
        for (const std::string& t : texts) {
            chars += codePointCount(t);
            // The texts "Hi" and "" give "2\n2\nHi0\n". The counts are bytes, so a text may hold
            // line breaks of its own.
            request += std::to_string(t.size()) + "\n" + t;
        }
        // One limit for the whole batch, from its total of characters. The clock starts before the
        // request is written, so writing and answering share it.
        const int limit = commandTimeoutSeconds(CommandVoice{}, chars);
        const auto deadline = Clock::now() + std::chrono::seconds(limit);
        // writeInput gives the same false for a stop, a passed deadline and a helper that closed
        // its input, so they are told apart here. The 0 passed to failed() stands for the last.
        if (!m_child->writeInput(request, deadline, [&] { return !stopped(); })) {
            if (stopped())
                return end();
            return failed(out.front(), Clock::now() >= deadline ? limit : 0);
        }
        std::string buf;
        std::size_t at = 0; // where the next answer begins in buf
        for (std::size_t i = 0; i < texts.size();) {
            // The answer may arrive in any slices. A header whose body is not complete is read
            // again after the next slice, and `at` moves only past a whole answer: "3 0 5\n" is 6
            // bytes, followed by 6 + 0 + 5, so it moves on by 17.
            const std::size_t headerEnd = buf.find('\n', at);
            std::size_t samples = 0, notice = 0, error = 0;
            if (headerEnd != std::string::npos) {
                if (std::sscanf(buf.c_str() + at, "%zu %zu %zu", &samples, &notice, &error) != 3) {
                    out.front().error = "Программа синтеза речи " + m_args[0] + " ответила непонятно";
                    end();
                    return true;
                }
                const std::size_t bytes = samples * sizeof(std::int16_t);
                if (buf.size() >= headerEnd + 1 + bytes + notice + error) {
                    const char* p = buf.data() + headerEnd + 1;
                    out[i].samples.resize(samples);
                    // Copied as bytes because the samples can begin at an odd address in buf. With
                    // no samples the vector's data() may be null, which memcpy must not be given.
                    if (bytes > 0)
                        std::memcpy(out[i].samples.data(), p, bytes);
                    out[i].notice.assign(p + bytes, notice);
                    out[i].error.assign(p + bytes + notice, error);
                    at = headerEnd + 1 + bytes + notice + error;
                    ++i;
                    continue;
                }
            }
            // Reached only when buf holds no complete answer, so audio that has already come is
            // used even if the deadline has just passed.
            if (stopped())
                return end();
            if (Clock::now() >= deadline)
                return failed(out.front(), limit);
            // The short wait lets a stop be noticed within about 50 ms. Eof comes only after all
            // data has been handed out, so here it means that an answer is missing.
            if (m_child->readOutput(buf, std::chrono::milliseconds(50)) == ChildProcess::Read::Eof)
                return failed(out.front(), 0);
        }
        return true;
    }

private:
    // A stopped or garbled exchange leaves unread answers in the pipe that the next request would
    // take for its own. So the helper is dropped, and the next synthesise starts a fresh one.
    bool end() {
        m_child.reset(); // ends its process group and reaps it
        return false;
    }

    // The helper ended or hung (limitSeconds > 0): it is ended, and the piece is told
    // failed with what became of it.
    bool failed(PieceAudio& out, int limitSeconds) {
        std::optional<int> status;
        // The output can close a moment before the process can be reaped, so the status gets up to
        // a second, 100 looks 10 ms apart. Without it the message says only that the output was
        // closed.
        if (limitSeconds == 0)
            for (int i = 0; i < 100 && !(status = m_child->poll()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Taken before kill(), which goes on reading the error stream and could put a later line
        // in its place.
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
        data.insert(data.end(), static_cast<std::size_t>(count), 0);
        return true;
    }
    void word(std::uint64_t, std::size_t, std::size_t) override {}
    std::uint64_t position() const override { return data.size(); }
    // The child that fills this is not asked to stop. It belongs to the helper's process group, so
    // ending the group ends it in the middle of a text.
    bool stopped() const override { return false; }
    void notice(const std::string& text) override {
        // Only the first notice of a text is kept.
        if (noticeText.empty())
            noticeText = text;
    }
    bool waitForRoom() override { return true; }

    std::vector<std::int16_t> data;
    std::string noticeText;
};

// All of size bytes through ::read or ::write, past interruptions; false at an end or error.
template <typename Io, typename Byte> bool transferAll(Io io, int fd, Byte* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = io(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* data, std::size_t size) {
    return transferAll(::read, fd, data, size);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    return transferAll(::write, fd, data, size);
}

} // namespace

bool EngineSynthesiser::synthesise(const std::vector<std::string>& texts, std::vector<PieceAudio>& out,
                                   const std::function<bool()>& stopped) {
    // Sized once at the start: each sink writes straight into its element, and a vector that grew
    // later would move the samples away from under it.
    out.assign(texts.size(), {});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PieceAudio& audio = out[i];
        m_engine->setAudioOutputStream(std::make_shared<MemorySink>(audio.samples));
        ReadText(*m_engine, texts[i], true);
        bool complete = true;
        // Also after a stop the loop waits until the engine is done, because the engine may still
        // be writing to the sink. `complete` makes sure the purge is sent once and stopped() is
        // not asked again.
        while (!m_engine->WaitUntilDone(50))
            if (complete && stopped()) {
                m_engine->Speak("", SpeakFlags::PurgeBeforeSpeak);
                complete = false;
            }
        // Lets go of the sink before the samples are handed on.
        m_engine->setAudioOutputStream(nullptr);
        audio.notice = m_engine->takeNotice();
        audio.error = m_engine->takeError();
        // An error outweighs a stop and ends the batch. The pieces after it stay empty, and the
        // true result lets the caller see the error.
        if (!audio.error.empty())
            return true;
        if (!complete)
            return false;
    }
    return true;
}

// An empty result means there is nothing to run in parallel: fewer than two jobs were asked for,
// or the engine is of a kind that has no copies here.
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
        // The rate the recording learned from the program's first run: the copies do
        // not run it again to learn it.
        CommandVoice voice = command->definition();
        if (!voice.longRunning() && voice.sampleRate == 0)
            voice.sampleRate = engine.audioFormat().sampleRate;
        for (int i = 0; i < jobs; ++i) {
            auto copy = std::make_unique<CommandEngine>(voice, CommandEngine::Options{false});
            copy->setVoice(engine.voice());
            copy->setRate(engine.rate());
            workers.push_back(std::make_unique<EngineSynthesiser>(std::move(copy)));
        }
    }
    return workers;
}

// The workers are used through plain pointers and must outlive this object. With none of them
// nothing would fill m_done, and next() would return only when stopped.
ParallelSynthesis::ParallelSynthesis(const std::vector<std::unique_ptr<PieceSynthesiser>>& workers,
                                     std::vector<std::string> texts, std::size_t lookAhead,
                                     std::size_t batchBytes)
    : m_texts(std::move(texts)), m_lookAhead(std::max<std::size_t>(lookAhead, 1)) {
    // The batches follow from the texts alone, never from the number of workers.
    m_batchEnd.assign(m_texts.size(), m_texts.size());
    // Sums of bytes before each text, kept apart because the texts are moved out as they are
    // given. Texts of 300, 500 and 400 bytes give 0, 300, 800, 1200.
    m_bytesBefore.assign(m_texts.size() + 1, 0);
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        m_bytesBefore[i + 1] = m_bytesBefore[i] + m_texts[i].size();
    std::size_t start = 0, chars = 0;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        // A batch closes with the text that reaches batchBytes, so it may be larger. With 700,
        // those three texts make a batch of the first two (800 bytes) and one of the last. Each
        // text's m_batchEnd is the index just after its batch.
        chars += m_texts[i].size();
        if (chars >= batchBytes || i + 1 == m_texts.size()) {
            for (std::size_t k = start; k <= i; ++k)
                m_batchEnd[k] = i + 1;
            start = i + 1;
            chars = 0;
        }
    }
    // The threads start last, since they read the tables above from their first moment.
    for (const auto& w : workers)
        m_threads.emplace_back([this, w = w.get()] { work(*w); });
}

ParallelSynthesis::~ParallelSynthesis() {
    {
        // Set under the lock so that a thread between its test and its sleep cannot miss the
        // wake-up. m_stopFlag says the same to a worker in the middle of a batch, which asks
        // without the lock.
        std::lock_guard lock(m_mu);
        m_stop = true;
        m_stopFlag = true;
    }
    m_changed.notify_all();
    // Waits for batches under way, which end once their worker notices the flag.
    for (auto& t : m_threads)
        t.join();
}

void ParallelSynthesis::work(PieceSynthesiser& worker) {
    std::atomic<bool>& stop = m_stopFlag;
    for (;;) {
        std::size_t first = 0;
        std::vector<std::string> texts;
        {
            std::unique_lock lock(m_mu);
            // A batch is given while the text given but not yet taken is below m_lookAhead, which
            // bounds the audio held in memory. When all has been taken the difference is 0, and
            // since m_lookAhead is at least 1 even an oversized batch gets through.
            m_changed.wait(lock, [&] {
                return m_stop || m_failed || m_given >= m_texts.size() ||
                       m_bytesBefore[m_given] - m_bytesBefore[m_taken] < m_lookAhead;
            });
            if (m_stop || m_failed || m_given >= m_texts.size())
                return;
            // Batches are given in order, so when one fails all those before it are already with a
            // worker and will still be delivered.
            first = m_given;
            m_given = m_batchEnd[first];
            for (std::size_t i = first; i < m_given; ++i)
                texts.push_back(std::move(m_texts[i]));
        }
        std::vector<PieceAudio> audio(texts.size());
        bool complete = true;
        // Empty pieces say nothing, as ReadText does with them.
        if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); })) {
            try {
                complete = worker.synthesise(texts, audio, [&stop] { return stop.load(); });
            } catch (const std::exception& e) {
                // Whatever the worker left half done is dropped, and the batch becomes empty
                // pieces with the error on the first.
                audio.assign(texts.size(), {});
                audio.front().error = e.what();
            }
        }
        bool failed = false;
        for (const PieceAudio& a : audio)
            failed = failed || !a.error.empty();
        {
            std::lock_guard lock(m_mu);
            // A stopped batch files nothing, as its audio may be cut short. A failed one is filed,
            // so that next() can hand out the error.
            if (!complete && !failed)
                return; // stopped
            // After a failure no thread takes another batch. Pieces beyond the failed batch may
            // never come, so the caller has to end at the first error.
            m_failed = m_failed || failed;
            for (std::size_t i = 0; i < audio.size(); ++i)
                m_done.emplace(first + i, std::move(audio[i]));
        }
        m_changed.notify_all();
    }
}

// Gives the piece numbered m_taken, however early later ones were finished. To be called once for
// each text: after the last there is nothing left to come.
bool ParallelSynthesis::next(PieceAudio& out, const std::function<bool()>& stopped) {
    std::unique_lock lock(m_mu);
    while (m_done.find(m_taken) == m_done.end()) {
        // Asked with m_mu held, so the callback must not call back into this object. Its answer is
        // final, since the workers stop as well.
        if (stopped()) {
            m_stop = true;
            m_stopFlag = true;
            lock.unlock();
            m_changed.notify_all();
            return false;
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    auto it = m_done.find(m_taken);
    out = std::move(it->second);
    m_done.erase(it);
    // Moves the look-ahead window on, and the notification below wakes threads that were waiting
    // for room in it.
    ++m_taken;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

// Gives 1 when the library or the voice is missing or no child can be made, and 0 when either pipe
// ends, which is the normal way to finish.
int runSpeechWorker(int in, int out, const std::string& voice, int rate) {
    EspeakLibrary& lib = EspeakLibrary::instance();
    if (!lib.ready()) {
        std::fprintf(stderr, "%s\n", lib.error().c_str());
        return 1;
    }
    {
        std::lock_guard lock(lib.mutex());
        if (!lib.selectVoiceLocked(voice)) {
            std::fprintf(stderr, "Голос \"%s\" не найден\n", voice.c_str());
            return 1;
        }
    }
    StressRewriter stress([&lib](const std::string& w) { return lib.textToPhonemesLocked(w); });
    const SynthesisJob pristine{{}, true, voice, rate, lib.format()};
    // Reads one byte at a time so that it takes nothing beyond the line break: the text that
    // follows is read straight from the descriptor.
    auto readLine = [in](std::string& line) {
        line.clear();
        char c = 0;
        while (readAll(in, &c, 1)) {
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    };
    for (;;) {
        std::string line;
        if (!readLine(line))
            return 0; // the recording ended
        std::vector<std::string> texts(static_cast<std::size_t>(std::strtoull(line.c_str(), nullptr, 10)));
        for (std::string& text : texts) {
            if (!readLine(line))
                return 0;
            text.assign(static_cast<std::size_t>(std::strtoull(line.c_str(), nullptr, 10)), '\0');
            if (!readAll(in, text.data(), text.size()))
                return 0;
        }
        // The library carries state from text to text (the same sentence twice comes out a
        // little different): each batch is spoken by a copy of the library as it stood
        // before the first, so that it sounds the same whichever worker speaks it.
        const pid_t child = ::fork();
        if (child == 0) {
            // The whole batch is gathered before anything is written. If the library crashes
            // halfway, no partial answer has gone out and the parent can still send a complete
            // one.
            std::string answers;
            for (const std::string& text : texts) {
                MemoryOutput audio;
                SynthesisJob job = pristine;
                job.text = text;
                if (!text.empty())
                    synthesiseWithEspeak(job, audio, stress);
                // The error count is always 0 here, as a failure in the child shows by the way it
                // ends. _exit then leaves without running the destructors and exit handlers copied
                // from the parent.
                answers += std::to_string(audio.data.size()) + " " + std::to_string(audio.noticeText.size()) +
                           " 0\n";
                answers.append(reinterpret_cast<const char*>(audio.data.data()),
                               audio.data.size() * sizeof(std::int16_t));
                answers += audio.noticeText;
            }
            ::_exit(writeAll(out, answers.data(), answers.size()) ? 0 : 1);
        }
        // Waits for the child before reading the next request, so answers leave in the order of
        // the requests and never mix.
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            std::perror("fork");
            return 1;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        if (WIFEXITED(status))
            return 0; // the answer could not be written: the recording ended
        // Killed by a signal, and just the copy was lost: the helper still holds the library as it
        // was and can serve the next batch.
        const std::string error = "синтез " + process::ChildProcess::describeStatus(status);
        std::string answers = "0 0 " + std::to_string(error.size()) + "\n" + error;
        // The other side counts one answer for each text, so a batch of three gets the error and
        // then two empty answers.
        for (std::size_t i = 1; i < texts.size(); ++i)
            answers += "0 0 0\n";
        if (!writeAll(out, answers.data(), answers.size()))
            return 0;
    }
}

} // namespace akc::speech
