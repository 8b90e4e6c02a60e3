// The options value against the settings file: a file of an older version loads into
// the value entry by entry, the value writes the same entries back, and the recording
// choices added with the audiobook default to what that older file meant.
#include "core/settings/program_options.h"
#include "core/settings/settings_keys.h"

#include <gtest/gtest.h>

using namespace akc;
namespace keys = akc::settings_keys;

namespace {

std::string data(const char* name) {
    return std::string(AKC_TEST_DATA_DIR) + "/settings/" + name;
}

} // namespace

TEST(ProgramOptions, OlderFileLoadsIntoTheValueAndWritesBackTheSameEntries) {
    SettingsStore file;
    ASSERT_TRUE(file.loadFromFile(data("older_version.xml")));
    const ProgramOptions o = readProgramOptions(file);
    EXPECT_EQ(o.dictionaryFile, "my.hmg");
    EXPECT_EQ(o.plsFolder, "/d");
    EXPECT_EQ(o.activeDictionaryList, (std::vector<std::string>{"/d/b.pls", "/d/а б.pls"}));
    EXPECT_EQ(o.backgroundColor, 0xF0E6C8u);
    EXPECT_EQ(o.fontSizeIndex, 6);
    EXPECT_EQ(o.fontSize, 14);
    EXPECT_FALSE(o.openFilesInProgramFolder);
    EXPECT_TRUE(o.autoloadLastFile);
    EXPECT_EQ(o.reopenFileName, "/книги/Война и мир.txt");
    EXPECT_TRUE(o.autoSaveOmo);
    EXPECT_EQ(o.recording.streamFormat, 3);
    EXPECT_EQ(o.recording.split, AudioSplit::None);
    EXPECT_EQ(o.recording.minutes, 25);
    EXPECT_TRUE(o.recording.useMp3);
    EXPECT_EQ(o.recording.mp3, (speech::Mp3Settings{7, 1, 2, 11, 13, 4, 5}));
    EXPECT_EQ(o.readBufferKb, 150);
    EXPECT_EQ(o.paragraphPauseMs, 750);
    EXPECT_EQ(o.patternTemplate, "(^|\\W)($$)(\\W|$)");
    // Not in that file: the format and bitrate of today; the context words are never stored.
    EXPECT_EQ(o.recording.format, AudioFileFormat::Wav);
    EXPECT_EQ(o.recording.m4bKbps, 64);
    EXPECT_EQ(o.contextWords, 3);

    // Every entry of the older file is written back with the same text; the other
    // sections are left alone.
    SettingsStore again = file;
    writeProgramOptions(again, o);
    for (const char* section : {"TForm1", "TForm2", "TForm4"})
        for (const auto& [key, value] : *file.section(section)) {
            const auto* written = again.section(section);
            ASSERT_TRUE(written && written->count(key)) << section << " " << key;
            EXPECT_EQ(written->find(key)->second.text, value.text) << key;
            EXPECT_EQ(written->find(key)->second.items, value.items) << key;
        }
    EXPECT_EQ(readProgramOptions(again), o);
}

TEST(ProgramOptions, EveryValueSurvivesTheFile) {
    ProgramOptions o;
    o.dictionaryFile = "b.hmg";
    o.activeDictionaryList = {"/x.pls"};
    o.backgroundColor = 0x123456;
    o.fontSize = 9;
    o.autoSaveOmo = true;
    o.recording.format = AudioFileFormat::M4b;
    o.recording.split = AudioSplit::ByChapters;
    o.recording.m4bKbps = 96;
    o.recording.jobs = 3;
    o.recording.mp3.vbrQuality = 9;
    o.recording.keepWav = true;
    o.paragraphPauseMs = 0;
    o.patternTemplate = "$$";
    SettingsStore store;
    writeProgramOptions(store, o);
    SettingsStore loaded;
    ASSERT_TRUE(loaded.loadFromString(store.toXml()));
    EXPECT_EQ(readProgramOptions(loaded), o);
    EXPECT_EQ(loaded.getInt(keys::SettingsForm, keys::AudioFormat), 2);
    EXPECT_EQ(loaded.getBool(keys::SettingsForm, keys::SplitByChapters), true);
    EXPECT_EQ(loaded.getBool(keys::SettingsForm, keys::SplitWave), true);
    EXPECT_EQ(loaded.getBool(keys::SettingsForm, keys::KeepWav), true);
    // Never stored: a new run starts with the design value.
    o.contextWords = 1;
    writeProgramOptions(store, o);
    EXPECT_EQ(readProgramOptions(store).contextWords, 3);
}

// What a hand-edited file may hold: clamped into a spin box's range, ignored when no
// list has that position or the text is not a value of the entry's kind.
TEST(ProgramOptions, StrangeEntriesClampOrKeepTheDefault) {
    struct Case {
        std::string_view key;
        std::string text;
        int ProgramOptions::*field;
        int RecordingSettings::*recordingField;
        int expected;
    };
    const Case cases[] = {
        {keys::ParagraphPause, "много", &ProgramOptions::paragraphPauseMs, nullptr, 500},
        {keys::ParagraphPause, "5000", &ProgramOptions::paragraphPauseMs, nullptr, 1200},
        {keys::ReadBuffer, "1", &ProgramOptions::readBufferKb, nullptr, 50},
        {keys::WavDuration, "1000", nullptr, &RecordingSettings::minutes, 60},
        {keys::M4bBitrate, "8", nullptr, &RecordingSettings::m4bKbps, 32},
        {keys::M4bBitrate, "999", nullptr, &RecordingSettings::m4bKbps, 128},
        {keys::RecordingJobs, "500", nullptr, &RecordingSettings::jobs, 32},
        {keys::RecordingJobs, "-1", nullptr, &RecordingSettings::jobs, 0},
        {keys::StreamFormat, "36", nullptr, &RecordingSettings::streamFormat, -1},
        {keys::StreamFormat, "35", nullptr, &RecordingSettings::streamFormat, 35},
    };
    for (const auto& c : cases) {
        SettingsStore store;
        store.setString(keys::SettingsForm, c.key, c.text);
        const ProgramOptions o = readProgramOptions(store);
        EXPECT_EQ(c.field ? o.*c.field : o.recording.*c.recordingField, c.expected) << c.key << "=" << c.text;
    }
    SettingsStore store;
    store.setInt(keys::SettingsForm, keys::Mp3Mode, 99);
    store.setInt(keys::SettingsForm, keys::AudioFormat, 3);
    store.setString(keys::SettingsForm, keys::AutoloadLastFile, "True");
    store.setBool(keys::SettingsForm, keys::SplitByChapters, true); // without the split: none
    store.setBool(keys::SettingsForm, keys::SplitWave, false);
    const ProgramOptions o = readProgramOptions(store);
    EXPECT_EQ(o.recording.mp3.modeIndex, 0);
    EXPECT_EQ(o.recording.format, AudioFileFormat::Wav);
    EXPECT_TRUE(o.autoloadLastFile);
    EXPECT_EQ(o.recording.split, AudioSplit::None);
}
