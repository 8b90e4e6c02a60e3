// The engine on the real synthesiser: WAV files, pause, resume, stop and positions
// with the paced output that stands in for a sound device.
#include "core/audio/wav_writer.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace akc::speech {
namespace {

using namespace std::chrono_literals;

EspeakEngine::Options silent() {
    return EspeakEngine::Options{false};
}

// Speaks a text into a WAV file and returns its bytes.
std::string speakToWav(EspeakEngine& engine, const std::string& text, const std::string& path,
                       int flags = 0) {
    auto sink = std::make_shared<WavFileSink>(path);
    engine.setAudioOutputStream(sink);
    engine.Speak(text, flags);
    engine.setAudioOutputStream(nullptr);
    sink->close(engine.audioFormat());
    return test::TempDir::read(path);
}

// Speaks a text with markup into memory; the number of samples.
std::uint64_t speakToMemory(EspeakEngine& engine, const std::string& text) {
    auto sink = std::make_shared<DiscardSink>();
    engine.setAudioOutputStream(sink);
    engine.Speak(text, SpeakFlags::IsXML);
    engine.setAudioOutputStream(nullptr);
    return sink->samples();
}

TEST(EspeakEngine, VoicesHoldRussian) {
    EspeakEngine engine(silent());
    auto voices = engine.GetVoices();
    ASSERT_FALSE(voices.empty()) << engine.initError();
    EXPECT_EQ(voices[0].id, "ru");
    EXPECT_TRUE(engine.setVoice("ru+Alex"));
    EXPECT_FALSE(engine.setVoice("xx"));
    EXPECT_EQ(engine.voice(), "ru+Alex");
    EXPECT_FALSE(engine.soundDeviceNotice().value_or("").empty()); // the device was switched off
}

TEST(EspeakEngine, WavFileHasAValidHeaderAndGrowsWithTheText) {
    test::TempDir dir;
    EspeakEngine engine(silent());
    const std::string shortWav = speakToWav(engine, "Мама мыла раму.", dir.path("a.wav"));
    const std::string longWav =
        speakToWav(engine, "Мама мыла раму. Папа читал газету в саду.", dir.path("b.wav"));
    WavInfo info = readWavInfo(dir.path("a.wav"));
    EXPECT_EQ(info.format.sampleRate, engine.audioFormat().sampleRate);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    EXPECT_EQ(info.dataBytes + kWavHeaderBytes, shortWav.size());
    EXPECT_EQ(shortWav.substr(0, 44), wavHeader(info.format, info.dataBytes));
    EXPECT_GT(info.dataBytes, 22050u); // over half a second of speech
    EXPECT_GT(longWav.size(), shortWav.size() * 3 / 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path("a.wav.part")));
}

TEST(EspeakEngine, TheTwoVariantsOfAHomographSoundDifferent) {
    test::TempDir dir;
    EspeakEngine engine(silent());
    const std::string a = speakToWav(engine, "Старый за́мок.", dir.path("a.wav"));
    const std::string b = speakToWav(engine, "Старый замо́к.", dir.path("b.wav"));
    EXPECT_TRUE(a != b);
}

TEST(EspeakEngine, RateIsMonotonic) {
    test::TempDir dir;
    EspeakEngine engine(silent());
    std::size_t last = SIZE_MAX;
    for (int rate : {-10, -5, 0, 5, 10}) {
        engine.setRate(rate);
        const std::size_t size = speakToWav(engine, "Раз, два, три, четыре, пять.", dir.path("r.wav")).size();
        EXPECT_LT(size, last) << rate;
        last = size;
    }
    int lastWpm = 0;
    for (int rate = -10; rate <= 10; ++rate) {
        EXPECT_GT(EspeakLibrary::wordsPerMinute(rate), lastWpm);
        lastWpm = EspeakLibrary::wordsPerMinute(rate);
    }
    EXPECT_EQ(EspeakLibrary::wordsPerMinute(0), 175);
    EXPECT_EQ(EspeakLibrary::wordsPerMinute(99), EspeakLibrary::wordsPerMinute(10));
}

// Waits until the engine reports a word at or past charPos.
bool waitForWord(EspeakEngine& e, std::size_t charPos) {
    for (int i = 0; i < 300; ++i) {
        if (e.Status().inputWordCharPos >= charPos)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(EspeakEngine, PausedSpeechStandsStillAndResumes) {
    EspeakEngine engine(silent());
    const std::string text = "Первое предложение здесь. Второе предложение длиннее первого и идёт дальше.";
    engine.Speak(text, SpeakFlags::Async | SpeakFlags::PurgeBeforeSpeak | SpeakFlags::IsXML);
    ASSERT_TRUE(waitForWord(engine, 7)); // "предложение"
    engine.Pause();
    std::this_thread::sleep_for(150ms);
    const SpeechStatus at = engine.Status();
    std::this_thread::sleep_for(400ms);
    const SpeechStatus later = engine.Status();
    EXPECT_EQ(later.runningState, RunningState::IsSpeaking);
    EXPECT_EQ(later.inputWordCharPos, at.inputWordCharPos);
    EXPECT_EQ(at.inputSentenceCharPos, 0u);
    EXPECT_EQ(at.inputSentenceCharLen, 25u); // "Первое предложение здесь."
    EXPECT_FALSE(engine.WaitUntilDone(100));
    engine.Resume();
    EXPECT_TRUE(engine.WaitUntilDone(20000));
    const SpeechStatus done = engine.Status();
    EXPECT_EQ(done.runningState, RunningState::Done);
    EXPECT_EQ(done.inputSentenceCharPos + done.inputSentenceCharLen, 75u); // the end of the text
}

TEST(EspeakEngine, StopEndsAtOnceAndLeavesTheWordBeingSpoken) {
    EspeakEngine engine(silent());
    // A marked word and an astral character before the words followed.
    const std::string text = "За́мок 😀 стоит на горе, и ветер дует над ним долго и сильно.";
    engine.Speak(text, SpeakFlags::Async | SpeakFlags::IsXML);
    ASSERT_TRUE(waitForWord(engine, 9)); // "стоит" or later
    const SpeechStatus s = engine.Status();
    const auto start = std::chrono::steady_clock::now();
    engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
    EXPECT_TRUE(engine.WaitUntilDone(1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // The word reported is a whole word of the caller's text.
    const std::vector<std::string> words = {"стоит", "на", "горе", "и", "ветер", "дует", "над", "ним"};
    std::string word;
    {
        std::size_t cp = 0, i = 0;
        while (i < text.size() && cp < s.inputWordCharPos) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++cp;
        }
        std::size_t j = i;
        for (std::size_t k = 0; k < s.inputWordCharLen && j < text.size(); ++k) {
            const unsigned char b = static_cast<unsigned char>(text[j]);
            j += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        word = text.substr(i, j - i);
    }
    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
}

TEST(EspeakEngine, QueuedTextsFollowEachOtherAndPurgeDropsThem) {
    EspeakEngine engine(silent());
    engine.Speak("Первая фраза.", SpeakFlags::Async);
    engine.Speak("Вторая фраза.", SpeakFlags::Async);
    EXPECT_EQ(engine.Status().runningState, RunningState::IsSpeaking);
    EXPECT_TRUE(engine.WaitUntilDone(20000));
    EXPECT_EQ(engine.Status().inputSentenceCharLen, 13u);
    engine.Speak("Третья фраза очень длинная, и её никто не дослушает до конца.", SpeakFlags::Async);
    engine.Speak("Четвёртая.", SpeakFlags::Async);
    engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
    EXPECT_TRUE(engine.WaitUntilDone(1000));
}

TEST(EspeakEngine, BadMarkupNeverBreaksSpeech) {
    test::TempDir dir;
    EspeakEngine engine(silent());
    for (const std::string& text : std::vector<std::string>{
             "<silence msec=\"200\"/>", "Начало <silence msec=\"30", "<phoneme ph=\"a\"b'\"/>слово",
             "<phoneme ph=\"ʘʘ\"/>", "[[z|'A]] ]]", "\xEF\xBB\xBF",
             // Characters of other alphabets made the synthesiser read freed memory.
             "ди\u0381 и", "\u0384", "д\u03A2 д", "д\u0385 д", "д\u03F6 д", "д\u0970 д",
             // Found by fuzzing: a Greek letter among replacement characters and IPA letters.
             readWholeFile(AKC_TEST_DATA_DIR "/speech/greek_letter_after_replacement_chars.txt"),
             // Found by fuzzing: a Greek letter in a pronunciation read from its spelling.
             "<phoneme ph=\u03D0\u0250>"}) {
        SCOPED_TRACE(text);
        const std::string wav = speakToWav(engine, text, dir.path("m.wav"), SpeakFlags::IsXML);
        EXPECT_GE(wav.size(), kWavHeaderBytes);
    }
}

// The word the engine reports lies inside the text it was given, also where the
// synthesiser reads out more than is written ("т.е. 1998" at the end; found by fuzzing).
TEST(EspeakEngine, ReportedWordsLieInsideTheText) {
    EspeakEngine engine(silent());
    const std::string text = "Старый за́мок стЁтои\uFFFDт на горе́. Замо́кѰ?» т.е. 199«Цитата?» т.е. 1998";
    EXPECT_GT(speakToMemory(engine, text), 0u);
    const SpeechStatus s = engine.Status();
    EXPECT_LE(s.inputWordCharPos + s.inputWordCharLen, codePointCount(text));
}

// A word of 355 phonemes and more crashed the synthesiser, and so did a run of about
// 165 bytes without a blank after a dotted abbreviation ("т.е. "): pronunciations from a
// book or a lexicon, a marked word of that length, and long runs are spoken.
TEST(EspeakEngine, OverlongWordsAndPronunciationsAreSpoken) {
    EspeakEngine engine(silent());
    std::string spaced, ipa, word, dotted;
    for (int i = 0; i < 400; ++i) {
        spaced += "a ";
        ipa += "ɐ";
        word += "ба";
    }
    for (int i = 0; i < 85; ++i)
        dotted += "A.";
    const std::string vowels(400, 'a');
    std::string letters;
    for (int i = 0; i < 5000; ++i)
        letters += "д";
    for (const std::string& text :
         {"<phoneme ph=\"" + vowels + "\"/>слово", "<phoneme ph=\"" + spaced + "\"/>",
          "<phoneme ph=\"" + ipa + "\"/>да", "Про́" + word, "[[" + vowels + "]]", std::string(5000, '1'),
          letters, "т.е. " + letters.substr(0, 180), "&a. " + word, dotted + " слово"}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_GT(speakToMemory(engine, text), 0u);
    }
    // The first word read from its spelling is told, once.
    EXPECT_EQ(engine.takeNotice(),
              "Произношение «слово» длиннее любого слова: вместо него читается написание.");
    EXPECT_EQ(engine.takeNotice(), "");
}

} // namespace
} // namespace akc::speech
