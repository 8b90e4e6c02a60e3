// Command voices: programs made by the test stand in for RHVoice or Piper (they write
// down what they get and answer with known samples), espeak-ng's own program is a real
// one. The text a program gets in each stress style, the pauses we insert, the pieces in
// order, the faults and their messages, the parts already written, no process left.
#include "core/audio/wav_writer.h"
#include "core/process/child_process.h"
#include "core/recording/recording.h"
#include "core/speech/espeak_library.h"
#include "core/text/error.h"
#include "core/voices/command_engine.h"
#include "core/voices/command_voice.h"
#include "speech_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

using namespace akc;
using namespace akc::speech;
using namespace akc::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 16000;
constexpr std::size_t kReply = 1600; // samples a fake answers with: 0.1 s

// Keeps the samples (not paced).
class Collect : public AudioSink {
public:
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t* s, std::size_t n) override {
        std::lock_guard lock(m_mu);
        samples.insert(samples.end(), s, s + n);
    }
    bool realTime() const override { return false; }
    std::vector<std::int16_t> samples;

private:
    std::mutex m_mu;
};

// A folder with the fakes: the reply as WAV and as raw PCM (sample k = 1000 + k), and
// scripts that log what they get.
class Fakes {
public:
    Fakes() {
        std::vector<std::int16_t> s(kReply);
        for (std::size_t k = 0; k < kReply; ++k)
            s[k] = static_cast<std::int16_t>(1000 + k);
        const std::string pcm(reinterpret_cast<const char*>(s.data()), s.size() * 2);
        dir.write("reply.pcm", pcm);
        dir.write("reply.wav", wavHeader({kRate, 1, 16}, static_cast<std::uint32_t>(pcm.size())) + pcm);
    }
    std::string path(const std::string& name) const { return dir.path(name); }
    // An executable script; `body` may use $D (this folder).
    std::string script(const std::string& name, const std::string& body) const {
        const std::string p = dir.write(name, "#!/bin/sh\nD='" + dir.path("") + "'\n" + body + "\n");
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    std::string log() const { return fs::exists(path("log")) ? akc::test::TempDir::read(path("log")) : ""; }

    akc::test::TempDir dir;
};

CommandVoice voice(const std::string& command, StressStyle style = StressStyle::Acute) {
    CommandVoice v;
    v.name = "Проба";
    v.command = command;
    v.stress = style;
    v.sampleRate = kRate;
    v.timeoutSeconds = 5;
    return v;
}

// Speaks a text with markup into memory; the samples, or the engine's error.
std::vector<std::int16_t> speak(Engine& engine, const std::string& text, std::string* error = nullptr) {
    auto sink = std::make_shared<Collect>();
    engine.setAudioOutputStream(sink);
    engine.Speak(text, SpeakFlags::IsXML);
    engine.setAudioOutputStream(nullptr);
    const std::string e = engine.takeError();
    if (error)
        *error = e;
    else
        EXPECT_EQ(e, "");
    return sink->samples;
}

std::size_t zeros(const std::vector<std::int16_t>& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), 0));
}

// No such process, or one that has ended and waits to be reaped by whoever adopted it.
bool processGone(int pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    const std::string stat = fs::exists("/proc/" + std::to_string(pid) + "/stat")
                                 ? akc::test::TempDir::read("/proc/" + std::to_string(pid) + "/stat")
                                 : std::string();
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process number a script wrote to a file, once the line is complete.
int pidIn(const std::string& file) {
    std::string text;
    for (int i = 0; i < 300 && !text.ends_with('\n'); ++i) {
        std::this_thread::sleep_for(10ms);
        text = fs::exists(file) ? akc::test::TempDir::read(file) : "";
    }
    return std::stoi(text);
}

} // namespace

TEST(CommandVoice, TheTemplateIsSplitOnceWithoutAShell) {
    EXPECT_EQ(
        splitCommandLine(R"(piper --model "/a b/ru.onnx" -f {wav} 'x y' a\ b "q\"q")"),
        (std::vector<std::string>{"piper", "--model", "/a b/ru.onnx", "-f", "{wav}", "x y", "a b", "q\"q"}));
    EXPECT_EQ(splitCommandLine("  echo   $HOME;rm  `x` "),
              (std::vector<std::string>{"echo", "$HOME;rm", "`x`"}));
    EXPECT_THROW(splitCommandLine("say 'open"), UserError);
    CommandVoice v = voice("");
    EXPECT_NE(checkCommandVoice(v), "");
    v.command = "prog --stdout";
    v.pcmRate = 22050;
    EXPECT_EQ(checkCommandVoice(v), "");
    v.command = "prog {text}";
    EXPECT_NE(checkCommandVoice(v), ""); // a long-running program reads its standard input
}

TEST(CommandVoice, AMarkedWordIsWrittenInTheVoicesStyle) {
    ASSERT_TRUE(EspeakLibrary::instance().ready());
    StressRewriter espeak([](const std::string& w) {
        std::lock_guard lock(EspeakLibrary::instance().mutex());
        return EspeakLibrary::instance().textToPhonemesLocked(w);
    });
    const std::string word = "за\xCC\x81мок";
    EXPECT_EQ(styledWord(word, StressStyle::Acute, nullptr), word);
    EXPECT_EQ(styledWord(word, StressStyle::Plus, nullptr), "з+амок");
    EXPECT_EQ(styledWord("Замо\xCC\x81к", StressStyle::Plus, nullptr), "Зам+ок");
    EXPECT_EQ(styledWord(word, StressStyle::None, nullptr), "замок");
    EXPECT_EQ(styledWord(word, StressStyle::Espeak, &espeak), "[[z|'A|m|V|k]]");

    // Pauses are ours; the pronunciation of a lexicon reaches only espeak's style.
    const std::string text =
        "Старый <silence msec=\"700\"/>за\xCC\x81мок.\r\n<phoneme ph=\"z a m o k\"/>замок стоит.";
    const CommandText plus = prepareCommandText(text, true, StressStyle::Plus, nullptr);
    ASSERT_EQ(plus.pieces.size(), 3u);
    EXPECT_EQ(plus.pieces[0].text, "Старый");
    EXPECT_EQ(plus.pieces[1].text, "з+амок.");
    EXPECT_EQ(plus.pieces[1].silenceMsBefore, 700);
    EXPECT_EQ(plus.pieces[1].userCharPos, 28u);
    EXPECT_EQ(plus.pieces[1].userWordLen, 6u);
    EXPECT_EQ(plus.pieces[2].text, "замок стоит.");
    const CommandText es = prepareCommandText(text, true, StressStyle::Espeak, &espeak);
    ASSERT_EQ(es.pieces.size(), 3u);
    EXPECT_EQ(es.pieces[2].text, "[[z|a|m|o|k]] стоит.");
    // Without markup the tags are text; "[[" from a book never opens phoneme input.
    EXPECT_EQ(prepareCommandText("a [[b]] <c>", false, StressStyle::Espeak, &espeak).pieces[0].text,
              "a [ [b]] <c>");
    EXPECT_TRUE(prepareCommandText("— … !", true, StressStyle::Acute, nullptr).pieces.empty());
}

// Both words of the pair, to a program per piece and to a long-running one. espeak-ng
// itself stresses замо́к as marked: that word goes bare.
TEST(CommandVoice, EachStyleReachesTheProgram) {
    Fakes f;
    const std::string perPiece =
        f.script("tts", "cat \"$1\" >> \"$D/log\"; cp \"$D/reply.wav\" \"$2\"") + " {text} {wav}";
    const std::string stream = f.script("stream", "while IFS= read -r line; do printf '%s\\n' \"$line\" >> "
                                                  "\"$D/log\"; cat \"$D/reply.pcm\"; done");
    const std::pair<StressStyle, std::string> cases[] = {
        {StressStyle::Plus, "з+амок и зам+ок"},
        {StressStyle::Acute, "за\xCC\x81мок и замо\xCC\x81к"},
        {StressStyle::None, "замок и замок"},
        {StressStyle::Espeak, "[[z|'A|m|V|k]] и замок"}};
    for (const auto& [style, expected] : cases)
        for (const bool longRunning : {false, true}) {
            SCOPED_TRACE(std::string(stressStyleName(style)) +
                         (longRunning ? ", long-running" : ", per piece"));
            fs::remove(f.path("log"));
            CommandVoice v = voice(longRunning ? stream : perPiece, style);
            v.pcmRate = longRunning ? kRate : 0;
            CommandEngine engine(v, {false});
            const auto s = speak(engine, "за\xCC\x81мок и замо\xCC\x81к");
            EXPECT_EQ(f.log(), expected + "\n");
            EXPECT_EQ(s.size(), kReply);
        }
}

TEST(CommandVoice, PiecesPlayInOrderWithOurPausesBetweenThem) {
    Fakes f;
    // Standard input in, the WAV on standard output.
    const std::string prog = f.script("tts", "cat >> \"$D/log\"; cat \"$D/reply.wav\"");
    CommandEngine engine(voice(prog), {false});
    EXPECT_EQ(engine.audioFormat().sampleRate, kRate);
    const auto s = speak(engine, "Раз.\r\n<silence msec=\"500\"/>Два.\r\nТри.");
    EXPECT_EQ(f.log(), "Раз.\nДва.\nТри.\n");
    ASSERT_EQ(s.size(), 3 * kReply + kRate / 2);
    EXPECT_EQ(s[0], 1000);
    EXPECT_EQ(s[kReply - 1], static_cast<std::int16_t>(1000 + kReply - 1));
    EXPECT_EQ(zeros(s), std::size_t(kRate / 2));
    EXPECT_EQ(s[kReply + kRate / 2], 1000);
    // The word reported is the last piece's first word.
    EXPECT_EQ(engine.Status().inputWordCharPos, 33u);
}

// The first run is made by the engine's thread, or a recording's: the device's notice
// (the window asks for it) waits for it and never runs the program itself.
TEST(CommandVoice, TheRateOfAFileIsTakenFromItsFirstRunAndOtherFilesFollowIt) {
    Fakes f;
    CommandVoice v = voice(f.script("tts", "echo run >> \"$D/log\"; cp \"$D/reply.wav\" \"$1\"") + " {wav}");
    v.sampleRate = 0;
    {
        CommandEngine engine(v, {false});
        EXPECT_EQ(engine.soundDeviceNotice(), std::nullopt);
        EXPECT_EQ(f.log(), "");
        EXPECT_EQ(engine.audioFormat().sampleRate, kRate);
        EXPECT_EQ(speak(engine, "Раз.").size(), kReply);
        EXPECT_EQ(f.log(), "run\nrun\n");
    }
    {
        CommandEngine engine(v, {false});
        speak(engine, " ");
        EXPECT_NE(engine.soundDeviceNotice().value_or(""), ""); // the device was switched off
    }
    // A program that hangs in its first run holds no caller; Stop ends it, and so does
    // the engine's end.
    v.command = f.script("hangs", "echo $$ > \"$D/pid\"; exec sleep 60") + " {wav}";
    v.timeoutSeconds = 60;
    const auto start = std::chrono::steady_clock::now();
    int pid = 0;
    {
        CommandEngine engine(v, {false});
        engine.Speak("Раз.", SpeakFlags::Async);
        pid = pidIn(f.path("pid"));
        EXPECT_EQ(engine.soundDeviceNotice(), std::nullopt);
        engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
        EXPECT_TRUE(processGone(pid));
        fs::remove(f.path("pid"));
        engine.Speak("Два.", SpeakFlags::Async);
        pid = pidIn(f.path("pid"));
    }
    EXPECT_TRUE(processGone(pid));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// A recording's Stop is answered while the voice's first run learns its rate, too:
// nothing is written and no program is left.
TEST(CommandVoice, ARecordingStopsDuringTheVoicesFirstRun) {
    Fakes f;
    CommandVoice v = voice(f.script("hangs", "echo $$ > \"$D/pid\"; exec sleep 60") + " {wav}");
    v.sampleRate = 0;
    v.timeoutSeconds = 60;
    CommandEngine engine(v, {false});
    struct StopOnceItRuns : Progress {
        std::string pidFile;
        bool cancelled() const override { return fs::exists(pidFile); }
    } progress;
    progress.pidFile = f.path("pid");
    Recorder rec(engine, nullptr, progress);
    const auto start = std::chrono::steady_clock::now();
    const RecordingResult whole = rec.recordWhole("Раз.", f.path("book.wav"), RecordingOptions{});
    EXPECT_TRUE(whole.stopped);
    EXPECT_TRUE(whole.files.empty());
    EXPECT_TRUE(processGone(pidIn(f.path("pid"))));
    const RecordingResult book = rec.recordAudiobook({"Раз."}, f.path("book.m4b"), RecordingOptions{});
    EXPECT_TRUE(book.stopped);
    EXPECT_EQ(book.notWritten, std::vector<std::string>{f.path("book.m4b")});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    for (const char* name : {"book.wav", "book.wav.part", "book.m4b", "book.m4b.part"})
        EXPECT_FALSE(fs::exists(f.path(name))) << name;
}

TEST(CommandVoice, ALongRunningProgramGetsALinePerPiece) {
    Fakes f;
    const std::string prog =
        f.script("tts", "while IFS= read -r line; do printf '%s\\n' \"$line\" >> \"$D/log\"; "
                        "cat \"$D/reply.pcm\"; done");
    CommandVoice v = voice(prog);
    v.pcmRate = kRate;
    v.quietMs = 300;
    CommandEngine engine(v, {false});
    const auto s = speak(engine, "Раз за\xCC\x81мок.\r\nДва.");
    EXPECT_EQ(f.log(), "Раз за\xCC\x81мок.\nДва.\n");
    ASSERT_EQ(s.size(), 2 * kReply);
    EXPECT_EQ(s[kReply], 1000);
    speak(engine, "Три.");
    EXPECT_EQ(f.log(), "Раз за\xCC\x81мок.\nДва.\nТри.\n"); // the same process went on
}

// A piece of a long-running program ends where the program waits for its next line: not
// in a pause of its output while it computes or sleeps, not a quiet window after it.
TEST(CommandVoice, ALongRunningPieceEndsWhenTheProgramWaitsForItsNextLine) {
    Fakes f;
    const std::string halves = "head -c 1600 \"$D/reply.pcm\"; %GAP%; tail -c 1600 \"$D/reply.pcm\"";
    const struct {
        const char* what;
        std::string gap;
        int quietMs;
    } cases[] = {
        {"computes longer than the quiet window", "i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done", 50},
        {"sleeps", "sleep 0.3", 3000},
        {"answers at once", ":", 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = halves;
        body.replace(body.find("%GAP%"), 5, c.gap);
        CommandVoice v = voice(f.script("tts", "while IFS= read -r line; do " + body + "; done"));
        v.pcmRate = kRate;
        v.quietMs = c.quietMs;
        CommandEngine engine(v, {false});
        const auto start = std::chrono::steady_clock::now();
        const auto s = speak(engine, "Раз.\r\n<silence msec=\"500\"/>Два.\r\nТри.");
        // Each reply whole, our pause after the first one, the last one's tail there.
        ASSERT_EQ(s.size(), 3 * kReply + kRate / 2);
        for (const std::size_t at : {std::size_t(0), kReply + kRate / 2, 2 * kReply + kRate / 2})
            for (const std::size_t k : {std::size_t(0), kReply / 2 - 1, kReply / 2, kReply - 1})
                EXPECT_EQ(s[at + k], static_cast<std::int16_t>(1000 + k)) << at << "+" << k;
        EXPECT_EQ(zeros(s), std::size_t(kRate / 2));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.quietMs / 2 + 3000));
    }
}

TEST(CommandVoice, FaultsStopSpeechWithTheVoiceAndTheProgramsLastWords) {
    Fakes f;
    const struct {
        std::string command;
        std::string message;
    } cases[] = {
        {"/nonexistent/tts {wav}", "Голос «Проба»: программа «/nonexistent/tts» не найдена."},
        {f.script("fails", "echo 'загружаю' >&2; echo 'модель не найдена' >&2; exit 3") + " {wav}",
         "Голос «Проба»: программа завершилась с кодом 3: «модель не найдена»."},
        {f.script("nowav", "exit 0") + " {wav}", "Голос «Проба»: программа не записала файл WAV."},
        {f.script("garbage", "echo 'not a wav at all' > \"$1\"") + " {wav}",
         "Голос «Проба»: программа записала неверный файл WAV (нет заголовка RIFF/WAVE)."},
        {f.script("hangs", "echo 'думаю' >&2; sleep 30") + " {wav}",
         "Голос «Проба»: программа не ответила за 1 с: «думаю»."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CommandVoice v = voice(c.command);
        v.timeoutSeconds = 1;
        CommandEngine engine(v, {false});
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        engine.Speak("Первая.", SpeakFlags::Async | SpeakFlags::IsXML);
        engine.Speak("Вторая.", SpeakFlags::Async | SpeakFlags::IsXML);
        EXPECT_TRUE(engine.WaitUntilDone(10000));
        EXPECT_EQ(engine.takeError(), c.message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        EXPECT_EQ(engine.Status().runningState, RunningState::Done);
    }
}

TEST(CommandVoice, AStreamThatDiesMidwayIsAFaultAndTheNextTextStartsItAgain) {
    Fakes f;
    const std::string prog = f.script("tts", "read -r line; cat \"$D/reply.pcm\"; read -r line; "
                                             "head -c 1000 \"$D/reply.pcm\"; echo 'нет памяти' >&2; exit 1");
    CommandVoice v = voice(prog);
    v.pcmRate = kRate;
    v.quietMs = 300;
    CommandEngine engine(v, {false});
    std::string error;
    const auto s = speak(engine, "Раз.\r\nДва.\r\nТри.", &error);
    EXPECT_EQ(error, "Голос «Проба»: программа завершилась с кодом 1 посреди чтения: «нет памяти».");
    EXPECT_GE(s.size(), kReply);
    EXPECT_LE(s.size(), kReply + 500);
    EXPECT_EQ(speak(engine, "Четыре.").size(), kReply);
}

TEST(CommandVoice, StopLeavesNoProcessBehind) {
    Fakes f;
    // Long-running: the program and what it started.
    {
        const std::string prog =
            f.script("tts", "echo $$ > \"$D/pid\"; sleep 60 & echo $! > \"$D/child\"; wait");
        CommandVoice v = voice(prog);
        v.pcmRate = kRate;
        CommandEngine engine(v, {false});
        engine.Speak("Текст.", SpeakFlags::Async);
        const int pid = pidIn(f.path("pid")), child = pidIn(f.path("child"));
        EXPECT_FALSE(processGone(pid));
        engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
        EXPECT_TRUE(engine.WaitUntilDone(2000));
        for (int i = 0; i < 100 && !(processGone(pid) && processGone(child)); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(processGone(pid));
        EXPECT_TRUE(processGone(child));
        EXPECT_EQ(engine.takeError(), "");
    }
    // One per piece, ended by the engine's end.
    fs::remove(f.path("pid"));
    int pid = 0;
    {
        CommandEngine engine(voice(f.script("tts2", "echo $$ > \"$D/pid\"; exec sleep 60") + " {wav}"),
                             {false});
        engine.Speak("Текст.", SpeakFlags::Async);
        pid = pidIn(f.path("pid"));
    }
    EXPECT_TRUE(processGone(pid));
}

TEST(CommandVoice, AFaultInALaterPartKeepsTheEarlierPartsWhole) {
    Fakes f;
    const std::string prog = f.script(
        "tts",
        "if grep -q СБОЙ \"$1\"; then echo 'сбой синтеза' >&2; exit 2; fi; cp \"$D/reply.wav\" \"$2\"");
    CommandEngine engine(voice(prog + " {text} {wav}"), {false});
    RecordingOptions o;
    o.partLimit = 14; // a line a part
    const Lines lines = {"Первая часть.", "Вторая часть.", "Третья СБОЙ."};
    Recorder rec(engine, nullptr, nullProgress());
    try {
        rec.splitByContents(lines, f.path("book.wav"), o, {});
        FAIL() << "no error";
    } catch (const RecordingError& e) {
        EXPECT_NE(
            std::string(e.what()).find("Голос «Проба»: программа завершилась с кодом 2: «сбой синтеза»."),
            std::string::npos)
            << e.what();
        EXPECT_EQ(e.result.files, (std::vector<std::string>{f.path("book_001.wav"), f.path("book_002.wav")}));
        EXPECT_EQ(e.result.notWritten, (std::vector<std::string>{f.path("book_003.wav")}));
    }
    EXPECT_EQ(readWavInfo(f.path("book_001.wav")).dataBytes, kReply * 2);
    EXPECT_FALSE(fs::exists(f.path("book_003.wav")));
    EXPECT_FALSE(fs::exists(f.path("book_003.wav.part")));
}

namespace {

bool haveEspeakProgram() {
    return std::system("command -v espeak-ng > /dev/null 2>&1") == 0;
}

double recordedSeconds(Engine& engine, const std::string& text, const std::string& wav) {
    Recorder rec(engine, nullptr, nullProgress());
    RecordingOptions o;
    rec.recordWhole(text, wav, o);
    const WavInfo info = readWavInfo(wav);
    return info.dataBytes / 2.0 / info.format.sampleRate;
}

} // namespace

TEST(CommandVoice, EspeaksOwnProgramRecordsAsLongAsTheLibrary) {
    if (!haveEspeakProgram())
        GTEST_SKIP() << "the espeak-ng program is not installed (scripts/setup installs it)";
    akc::test::TempDir dir;
    const std::string text = "Старый за\xCC\x81мок стоит на горе.\r\n"
                             "Ветер дует над ним долго и сильно, и никто не слышит его.\r\n"
                             " Утром пришли люди; они открыли замо\xCC\x81к и вошли.";
    const double library = recordedSeconds(akc::speech::test::engine(), text, dir.path("lib.wav"));
    CommandVoice v;
    v.name = "espeak-ng (программа)";
    v.command = "espeak-ng -v ru -s {wpm} -z -w {wav} -f {text}";
    v.stress = StressStyle::Espeak;
    CommandEngine perPiece(v, {false});
    EXPECT_EQ(perPiece.audioFormat().sampleRate, 22050);
    const double program = recordedSeconds(perPiece, text, dir.path("prog.wav"));
    EXPECT_NEAR(program, library, library * 0.05) << program << " s against " << library << " s";

    // Long-running: espeak-ng reads a line at a time from its standard input and writes a
    // WAV header, then the samples of each line.
    v.command = "espeak-ng -v ru -s {wpm} -z --stdout";
    v.pcmRate = 22050;
    v.quietMs = 400;
    CommandEngine stream(v, {false});
    const double streamed = recordedSeconds(stream, text, dir.path("stream.wav"));
    EXPECT_NEAR(streamed, library, library * 0.05) << streamed << " s against " << library << " s";
}

TEST(ChildProcess, IsSeenWaitingOnlyWhenAllOfItSleepsReadingItsInputAndAllOfItWasRead) {
    using A = ChildProcess::Activity;
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        A expected;
    } cases[] = {
        {"reads its input", {"cat"}, "строка\n", A::Waiting},
        {"a program it started reads", {"sh", "-c", "cat; :"}, "строка\n", A::Waiting},
        {"has not read its line", {"sleep", "30"}, "строка\n", A::Working},
        {"computes", {"sh", "-c", "while :; do :; done"}, "", A::Working},
        {"a program it started computes", {"sh", "-c", "(while :; do :; done) & cat"}, "", A::Working},
        {"sleeps on a timer", {"sh", "-c", "read l; sleep 30"}, "строка\n", A::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess p(c.args, {true, true});
        ASSERT_TRUE(p.writeInput(c.input, std::chrono::steady_clock::now() + 5s, {}));
        std::this_thread::sleep_for(300ms); // started and settled
        std::string out;
        for (int look = 0; look < 10; ++look) {
            EXPECT_EQ(p.activity(), c.expected) << look;
            p.readOutput(out, 10ms);
        }
        p.kill();
    }
}
