/*
 * Speaks text through an external program started from a voice's command line and delivers mono
 * 16-bit samples. A job is cut into pieces with silences between them, and each piece goes either
 * to a fresh program whose finished WAV is checked, mixed down and resampled, or to a long-running
 * one whose output is taken as a stream. Being stopped is reported by a false return, a failing
 * program by a thrown UserError that names the voice. When a voice that runs once per piece gives
 * no sample rate, a short probe run finds it, and the result is kept in m_rate.
 */
#include "core/voices/command_engine.h"

#include "core/process/child_process.h"
#include "core/speech/espeak_library.h"
#include "core/text/error.h"
#include "core/text/fileio.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace akc::speech {

using process::splitCommandLine;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// WAV numbers are little-endian; 44 AC 00 00 reads as 44100. The casts keep bytes above 0x7F from
// being sign-extended. The caller must have checked that four bytes are there.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

struct WavLayout {
    int rate = 0, channels = 0, bits = 0, formatTag = 0;
    std::size_t dataOffset = 0, dataBytes = 0;
};

// The header of a WAV in `b`; "" when complete, "more" when the bytes end inside it,
// else why it is not a WAV.
std::string wavLayout(const std::string& b, WavLayout& w) {
    // Fewer than 12 bytes ask for more only while they can still grow into "RIFF": "RI" waits,
    // "ID3" is refused at once.
    if (b.size() < 12)
        return b.empty() || std::string("RIFF").starts_with(b.substr(0, 4)) ? "more" : "нет заголовка RIFF";
    if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "нет заголовка RIFF/WAVE";
    std::size_t at = 12;
    bool fmt = false;
    while (true) {
        if (at + 8 > b.size())
            return "more";
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = le32(b, at + 4);
        if (id == "fmt ") {
            // Eight bytes of block header and the 16 bytes of format fields read below must all be
            // present.
            if (at + 8 + 16 > b.size())
                return "more";
            w.formatTag = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            w.bits = le16(b, at + 22);
            fmt = true;
        } else if (id == "data") {
            if (!fmt)
                return "блок data до блока fmt";
            if ((w.formatTag != 1 && w.formatTag != 0xFFFE) || w.bits != 16)
                return "не 16-битный PCM";
            // Later steps divide by both values, so zero must not get through.
            if (w.channels < 1 || w.channels > 8 || w.rate < 1000 || w.rate > 384000)
                return "неверные каналы или частота";
            w.dataOffset = at + 8;
            const std::size_t rest = b.size() - w.dataOffset;
            // A size left open (0, 0xFFFFFFFF, past the end): the samples run to the end.
            w.dataBytes = size == 0 || size > rest ? rest : size;
            return {};
        }
        // Keeps the 32-bit sum below from wrapping, so the walk moves forward with every block.
        if (size > 0x7FFFFFFF)
            return "неверный размер блока";
        // Blocks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

// Mono at `rate`, by averaging the channels and linear interpolation.
std::vector<std::int16_t> convert(const std::int16_t* s, std::size_t frames, int channels, int from, int to) {
    std::vector<double> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        // The mean of 16-bit values stays in their range, so the equal-rate path can cast it
        // without clamping.
        mono[f] = sum / channels;
    }
    std::vector<std::int16_t> out;
    if (from == to || frames == 0) {
        out.reserve(frames);
        for (double v : mono)
            out.push_back(static_cast<std::int16_t>(v));
        return out;
    }
    // The duration is kept: 100 frames at 22050 Hz become 200 at 44100 Hz.
    const auto n = static_cast<std::size_t>(static_cast<double>(frames) * to / from);
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double pos = static_cast<double>(k) * from / to;
        const auto i = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(i);
        // Going from 22050 to 44100 Hz, output sample 3 lies at 1.5, halfway between frames 1 and
        // 2. Beyond the last frame both neighbours are that frame, so its value is held.
        const double a = mono[std::min(i, frames - 1)], b = mono[std::min(i + 1, frames - 1)];
        out.push_back(static_cast<std::int16_t>(std::clamp(a + (b - a) * frac, -32768.0, 32767.0)));
    }
    return out;
}

// The search goes on behind the inserted text, so a replacement containing the placeholder is not
// expanded again. An empty search text would never let the loop end.
std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

// The exit code means something only after a normal exit, so that is tested first; a program ended
// by a signal counts as failed.
bool exitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Returns an empty string on success, else the reason, with samples and fileRate left untouched. A
// rate of 0 keeps the file's own.
std::string decodeWav(const std::string& bytes, int rate, std::vector<std::int16_t>& samples, int* fileRate) {
    WavLayout w;
    std::string why = wavLayout(bytes, w);
    // All the bytes are here, so a header that still wants more is a cut-off file.
    if (why == "more")
        why = bytes.empty() ? "файл пуст" : "файл обрывается в заголовке";
    if (!why.empty())
        return why;
    // Rounding down drops an incomplete last frame: 7 bytes of stereo hold one whole frame.
    const std::size_t frames = w.dataBytes / 2 / static_cast<std::size_t>(w.channels);
    std::vector<std::int16_t> raw(frames * static_cast<std::size_t>(w.channels));
    std::memcpy(raw.data(), bytes.data() + w.dataOffset, raw.size() * 2);
    samples = convert(raw.data(), frames, w.channels, w.rate, rate > 0 ? rate : w.rate);
    if (fileRate)
        *fileRate = w.rate;
    return {};
}

// The base class is initialised before the members, so voice.name is read before voice is moved
// from.
CommandEngine::CommandEngine(CommandVoice voice, Options options)
    : QueuedEngine(options, voice.name), m_voice(std::move(voice)) {
    // A bad voice doesn't throw here; the reason is kept in m_initError, and the command is split
    // only when the check passed.
    m_initError = checkCommandVoice(m_voice);
    if (m_initError.empty())
        m_template = splitCommandLine(m_voice.command);
    // mkdtemp writes the unique name into this string. Each engine gets a folder of its own, so
    // the fixed file names used in it can't clash with another engine's.
    std::string dir = (std::filesystem::temp_directory_path() / "akcentum-voice-XXXXXX").string();
    if (::mkdtemp(dir.data()))
        m_workDir = dir;
    else if (m_initError.empty())
        m_initError = "Не удалось создать временную папку: " + std::string(std::strerror(errno));
    if (m_voice.stress == StressStyle::Espeak) {
        // The library is asked at each look-up, not once at construction; while it isn't ready the
        // answer is empty.
        m_stress = std::make_unique<StressRewriter>([](const std::string& w) {
            EspeakLibrary& lib = EspeakLibrary::instance();
            std::lock_guard lock(lib.mutex()); // only around the look-up
            return lib.ready() ? lib.textToPhonemesLocked(w) : std::string();
        });
    }
}

// The order matters: the flag first, so a probe run gives up, then the queue, then the program,
// and the folder last because programs work in it. Shutdown can't be left to the base destructor,
// which runs after this class's members are gone.
CommandEngine::~CommandEngine() {
    m_closing = true; // a first run learning the rate ends too
    shutdown();
    endProcess();
    if (!m_workDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_workDir, ec);
    }
}

std::vector<VoiceInfo> CommandEngine::GetVoices() const {
    return {{m_voice.name, m_voice.name}};
}

AudioFormat CommandEngine::audioFormat() const {
    if (m_voice.longRunning())
        return {m_voice.pcmRate, 1, 16};
    if (m_voice.sampleRate > 0)
        return {m_voice.sampleRate, 1, 16};
    // The first call may run the program and wait for it. If closing cuts that run short, the rate
    // is still 0 and 22050 is reported.
    learnRate([] { return false; });
    const int rate = m_rate;
    return {rate > 0 ? rate : 22050, 1, 16};
}

// Tells whether audioFormat can answer without starting the program.
bool CommandEngine::audioFormatKnown() const {
    return m_voice.longRunning() || m_voice.sampleRate > 0 || m_rate != 0;
}

void CommandEngine::learnAudioFormat(const std::function<bool()>& stopped) {
    learnRate(stopped);
}

void CommandEngine::learnRate(const std::function<bool()>& stopped) const {
    // Held through the whole probe, so a second caller waits and then finds the rate set instead
    // of starting another run.
    std::lock_guard lock(m_formatMu);
    if (m_rate != 0)
        return;
    int rate = 22050;
    if (m_initError.empty()) {
        try {
            std::vector<std::int16_t> samples;
            AudioFormat found;
            // Passing a format makes runOnce keep the file's own rate. Without it runOnce would
            // ask audioFormat, which comes back here and locks the same mutex again.
            if (!runOnce(
                    "а", 0, [&] { return m_closing.load() || stopped(); }, samples, &found, "probe"))
                return; // stopped: learned another time
            rate = found.sampleRate;
        } catch (const std::exception&) {
        }
    }
    // A failed probe also stores its 22050, so it isn't repeated; only a stopped one leaves the
    // rate open.
    m_rate = rate;
}

std::vector<std::string> CommandEngine::arguments(int rate, const std::string& textPath,
                                                  const std::string& wavPath) const {
    std::vector<std::string> args;
    // Placeholders are filled in after the command was split, so a path with blanks in it stays
    // one argument.
    for (std::string a : m_template) {
        a = replaceAll(a, "{text}", textPath);
        a = replaceAll(a, "{wav}", wavPath);
        a = replaceAll(a, "{rate}", std::to_string(rate));
        a = replaceAll(a, "{wpm}", std::to_string(EspeakLibrary::wordsPerMinute(rate)));
        a = replaceAll(a, "{speed}", rateFactorText(rate, false));
        a = replaceAll(a, "{length}", rateFactorText(rate, true));
        args.push_back(std::move(a));
    }
    return args;
}

// Ends in a throw on every path, which callers rely on. With an error line the text reads: Голос
// «name»: what: «line».
void CommandEngine::fail(const std::string& what, const std::string& errorLine) const {
    std::string text = "Голос «" + m_voice.name + "»: " + what;
    if (!errorLine.empty())
        text += ": «" + errorLine + "»";
    throw UserError(text + ".");
}

std::unique_ptr<ChildProcess> CommandEngine::startProgram(const std::vector<std::string>& args,
                                                          const ChildProcess::Streams& streams) const {
    try {
        return std::make_unique<ChildProcess>(args, streams);
    } catch (const std::system_error& e) {
        if (e.code().value() == ENOENT)
            fail("программа «" + m_template[0] + "» не найдена", {});
        fail("программа «" + m_template[0] + "» не запускается (" + std::strerror(e.code().value()) + ")",
             {});
    }
}

// The placeholders choose the channels: without {text} the text goes to standard input, without
// {wav} the sound is read from standard output. Returns false only when stopped. The stem keeps
// the files of a probe apart from those of a piece.
bool CommandEngine::runOnce(const std::string& text, int rate, const std::function<bool()>& stopped,
                            std::vector<std::int16_t>& samples, AudioFormat* format,
                            const std::string& stem) const {
    const bool textFile = std::any_of(m_template.begin(), m_template.end(), [](const std::string& a) {
        return a.find("{text}") != std::string::npos;
    });
    const bool wavFile = std::any_of(m_template.begin(), m_template.end(), [](const std::string& a) {
        return a.find("{wav}") != std::string::npos;
    });
    const std::string textPath = m_workDir + "/" + stem + ".txt";
    const std::string wavPath = m_workDir + "/" + stem + ".wav";
    std::error_code ec;
    // A file left by an earlier run would pass the existence check below as this run's result.
    std::filesystem::remove(wavPath, ec);
    if (textFile) {
        std::ofstream f(textPath, std::ios::binary | std::ios::trunc);
        f << text << "\n";
        if (!f.flush())
            fail("не удалось записать текст в " + textPath, {});
    }
    const std::unique_ptr<ChildProcess> p =
        startProgram(arguments(rate, textPath, wavPath), ChildProcess::Streams{!textFile, !wavFile});
    // A Cyrillic letter takes two bytes in UTF-8, so half the byte count is close to the number of
    // letters. The one deadline covers both handing over the text and the run itself.
    const int limit = commandTimeoutSeconds(m_voice, text.size() / 2);
    const auto deadline = Clock::now() + std::chrono::seconds(limit);
    auto timeout = [&] {
        p->kill();
        fail("программа не ответила за " + std::to_string(limit) + " с", p->lastErrorLine());
    };
    if (!textFile) {
        const bool written = p->writeInput(text + "\n", deadline, [&] { return !stopped(); });
        // Looked at before the write's result, so a write broken off by a stop isn't reported as a
        // timeout.
        if (stopped()) {
            p->kill();
            return false;
        }
        // A write that fails before the deadline is not an error yet: the program may have closed
        // its input early, and its exit status decides.
        if (!written && Clock::now() >= deadline)
            timeout();
        // The end of input tells the program that the text is complete; one that reads to the end
        // would otherwise wait until the timeout.
        p->closeInput();
    }
    std::string out;
    std::optional<int> status;
    while (!status) {
        // Output is read while waiting, because a program facing a full pipe would block and never
        // exit.
        if (!wavFile)
            p->readOutput(out, 20ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopped()) {
            p->kill();
            return false;
        }
        status = p->poll();
        // A program found finished on this round counts as done even if the deadline has just
        // passed.
        if (!status && Clock::now() >= deadline)
            timeout();
    }
    // Takes what was still in the pipe when the program exited.
    if (!wavFile)
        while (p->readOutput(out, 0us) == ChildProcess::Read::Data) {
        }
    if (!exitedCleanly(*status))
        fail("программа " + ChildProcess::describeStatus(*status), p->lastErrorLine());
    if (wavFile) {
        if (!std::filesystem::exists(wavPath))
            fail("программа не записала файл WAV", p->lastErrorLine());
        out = readWholeFile(wavPath);
        std::filesystem::remove(wavPath, ec);
    } else if (out.empty()) {
        fail("программа не вывела WAV в стандартный выход", p->lastErrorLine());
    }
    int fileRate = 0;
    const int target = format ? 0 : audioFormat().sampleRate;
    if (const std::string why = decodeWav(out, target, samples, &fileRate); !why.empty())
        fail("программа записала неверный файл WAV (" + why + ")", p->lastErrorLine());
    if (format)
        *format = {fileRate, 1, 16};
    return true;
}

bool CommandEngine::speakPieceOnce(const CommandPiece& piece, int rate, SynthesisOutput& out) {
    std::vector<std::int16_t> samples;
    // Waiting comes first, so no program is started before its sound has somewhere to go.
    if (!out.waitForRoom())
        return false;
    if (!runOnce(
            piece.text, rate, [&] { return out.stopped(); }, samples, nullptr, "piece"))
        return false;
    // The mark is set before the samples are added, so it points at the start of the piece's
    // sound.
    out.word(out.position(), piece.userCharPos, piece.userWordLen);
    return out.samples(samples.data(), samples.size());
}

void CommandEngine::synthesisThreadEnding() {
    endProcess();
}

void CommandEngine::purged() {
    endProcess();
}

// Reads arrive cut at arbitrary places, so m_pending carries over a header not yet complete or
// half a sample. True means go on, also when nothing could be passed on yet.
bool CommandEngine::takeStreamBytes(std::string& bytes, SynthesisOutput& out) {
    m_pending += bytes;
    if (m_streamStart) {
        // Four bytes are needed to tell a WAV header from bare samples.
        if (m_pending.size() < 4)
            return true;
        if (m_pending.compare(0, 4, "RIFF") == 0) {
            WavLayout w;
            const std::string why = wavLayout(m_pending, w);
            if (why == "more")
                return true;
            if (!why.empty())
                fail("программа начала поток неверным заголовком WAV (" + why + ")",
                     m_process->lastErrorLine());
            // Stream samples are passed on without conversion, so the header has to agree with the
            // voice's settings.
            if (w.rate != m_voice.pcmRate || w.channels != 1)
                fail("программа выводит звук " + std::to_string(w.rate) +
                         " Гц, каналов: " + std::to_string(w.channels) + ", а для голоса указано " +
                         std::to_string(m_voice.pcmRate) + " Гц, один канал",
                     {});
            // Only the header goes; all that follows is taken as samples, whatever length it
            // states.
            m_pending.erase(0, w.dataOffset);
        }
        m_streamStart = false;
    }
    // Five bytes give two samples, and the odd byte waits for the next read.
    const std::size_t n = m_pending.size() / 2;
    if (n == 0)
        return true;
    std::vector<std::int16_t> samples(n);
    std::memcpy(samples.data(), m_pending.data(), n * 2);
    m_pending.erase(0, n * 2);
    return out.samples(samples.data(), samples.size());
}

bool CommandEngine::synthesise(const SynthesisJob& job, SynthesisOutput& out) {
    const CommandText text = prepareCommandText(job.text, job.xml, m_voice.stress, m_stress.get());
    out.notice(text.notice);
    // Milliseconds to samples, negative values as 0: 300 ms at 22050 Hz is 6615. Multiplying
    // before dividing keeps the fraction of a second.
    const auto ms = [&](std::int64_t v) {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(v, 0)) *
               static_cast<std::uint64_t>(job.format.sampleRate) / 1000;
    };
    for (const CommandPiece& piece : text.pieces) {
        if (!out.silence(ms(piece.silenceMsBefore)))
            return false;
        const bool ok = m_voice.longRunning() ? speakPieceStream(piece, job.rate, out)
                                              : speakPieceOnce(piece, job.rate, out);
        if (!ok)
            return false;
    }
    // The last check makes a job stopped during its closing silence count as unfinished.
    return out.silence(ms(text.trailingSilenceMs)) && !out.stopped();
}

} // namespace akc::speech
