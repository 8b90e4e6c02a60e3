/*
 * Moves the program's options between the settings store and a plain structure. Reading starts
 * from a structure holding its defaults and lays stored values over them, so a missing entry keeps
 * its default. Numbers are checked against their ranges on the way in, while writing stores them
 * as they are. An option therefore needs a matching line in both directions, with the same key and
 * section, to survive a restart.
 */
#include "core/settings/program_options.h"

#include "core/recording/parallel_synthesis.h"
#include "core/settings/settings_keys.h"

#include <algorithm>

namespace akc {

namespace k = settings_keys;

namespace {

// Reads entries of one section over variables that already hold their defaults. It keeps a
// reference to the store and a view of the section name, so both must outlive it.
class Reader {
public:
    Reader(const SettingsStore& store, std::string_view section) : m_store(store), m_section(section) {}

    // An entry that is present but empty still replaces the default; only a missing one keeps it.
    void text(std::string_view key, std::string& value) const {
        if (auto v = m_store.getString(m_section, key))
            value = std::move(*v);
    }
    void flag(std::string_view key, bool& value) const {
        value = m_store.getBool(m_section, key).value_or(value);
    }
    // A spin box's or a slider's value: clamped into its range.
    void clamped(std::string_view key, int& value, int lo, int hi) const {
        // Clamped as long long before narrowing, so a stored 5000000000 becomes hi instead of
        // wrapping to some other int.
        if (const auto v = m_store.getInt(m_section, key))
            value = static_cast<int>(std::clamp<long long>(*v, lo, hi));
    }
    // A position in a list of `count` items, -1 for none; any other number is ignored.
    void position(std::string_view key, int& value, int count) const {
        // Unlike clamped, a bad position is dropped, since the nearest list item would be an
        // unrelated choice. With count 3, the values -1 to 2 are taken and 3 leaves the default.
        if (const auto v = m_store.getInt(m_section, key); v && *v >= -1 && *v < count)
            value = static_cast<int>(*v);
    }

private:
    const SettingsStore& m_store;
    std::string_view m_section;
};

void readRecording(const Reader& r, RecordingSettings& s) {
    // The three-way choice is stored as two flags. Both start from the current value, so that an
    // absent flag does not alter it.
    bool split = s.split != AudioSplit::None;
    bool byChapters = s.split == AudioSplit::ByChapters;
    r.flag(k::SplitWave, split);
    r.flag(k::SplitByChapters, byChapters);
    // SplitWave decides first: with it off, a stored SplitByChapters has no effect. On with
    // chapters off means ByMinutes.
    s.split = !split ? AudioSplit::None : byChapters ? AudioSplit::ByChapters : AudioSplit::ByMinutes;
    int format = static_cast<int>(s.format);
    // The bound comes from the format table itself, so a format added there is accepted here
    // without a change.
    r.position(k::AudioFormat, format, static_cast<int>(speech::audioFileFormats().size()));
    s.format = speech::audioFileFormatAt(format);
    r.clamped(k::WavDuration, s.minutes, 5, 60);
    r.flag(k::UseMp3, s.useMp3);
    r.flag(k::KeepWav, s.keepWav);
    r.clamped(k::M4bBitrate, s.m4bKbps, 32, 128);
    // Zero is accepted here, although RecordingOptions counts its workers from 1.
    r.clamped(k::RecordingJobs, s.jobs, 0, speech::kMaxSynthesisJobs);
    // The counts here and below are the numbers of choices in each list; if a list grows, its
    // count must grow too, or the new last items are ignored when read back.
    r.position(k::StreamFormat, s.streamFormat, 36);
    r.position(k::Mp3SampleRate, s.mp3.sampleRateIndex, 9);
    r.position(k::Mp3Channels, s.mp3.channelsIndex, 3);
    r.position(k::Mp3Mode, s.mp3.modeIndex, 29);
    r.position(k::Mp3Bitrate, s.mp3.bitrateIndex, 18);
    r.position(k::Mp3BitrateMax, s.mp3.bitrateMaxIndex, 18);
    r.clamped(k::Mp3VbrQuality, s.mp3.vbrQuality, 0, 9);
    r.position(k::Mp3Quality, s.mp3.qualityIndex, 10);
}

// Keep the keys in step with readRecording, which undoes this.
void writeRecording(SettingsStore& store, const RecordingSettings& s) {
    const auto sec = k::SettingsForm;
    // ByChapters sets both flags, ByMinutes just the first, None neither; readRecording rebuilds
    // the choice from these pairs.
    store.setBool(sec, k::SplitWave, s.split != AudioSplit::None);
    store.setBool(sec, k::SplitByChapters, s.split == AudioSplit::ByChapters);
    // Stored as the enumerator's number, so reordering the formats would change the meaning of
    // files already saved.
    store.setInt(sec, k::AudioFormat, static_cast<int>(s.format));
    store.setInt(sec, k::WavDuration, s.minutes);
    store.setBool(sec, k::UseMp3, s.useMp3);
    store.setBool(sec, k::KeepWav, s.keepWav);
    store.setInt(sec, k::M4bBitrate, s.m4bKbps);
    store.setInt(sec, k::RecordingJobs, s.jobs);
    store.setInt(sec, k::StreamFormat, s.streamFormat);
    store.setInt(sec, k::Mp3SampleRate, s.mp3.sampleRateIndex);
    store.setInt(sec, k::Mp3Channels, s.mp3.channelsIndex);
    store.setInt(sec, k::Mp3Mode, s.mp3.modeIndex);
    store.setInt(sec, k::Mp3Bitrate, s.mp3.bitrateIndex);
    store.setInt(sec, k::Mp3BitrateMax, s.mp3.bitrateMaxIndex);
    store.setInt(sec, k::Mp3VbrQuality, s.mp3.vbrQuality);
    store.setInt(sec, k::Mp3Quality, s.mp3.qualityIndex);
}

} // namespace

// Takes a store that is already loaded; an empty one yields the defaults.
ProgramOptions readProgramOptions(const SettingsStore& store) {
    ProgramOptions o;
    const Reader r(store, k::SettingsForm);
    r.text(k::DictionaryFile, o.dictionaryFile);
    r.text(k::PLSDirectory, o.plsFolder);
    if (auto list = store.getList(k::SettingsForm, k::ActiveDictionaryList))
        o.activeDictionaryList = std::move(*list);
    o.backgroundColor = store.getColor(k::SettingsForm, k::BackgroundColor).value_or(o.backgroundColor);
    // Checked before narrowing to int; a value outside -1 to 1000 leaves the default.
    if (const auto v = store.getInt(k::SettingsForm, k::FontSizeIndex); v && *v >= -1 && *v <= 1000)
        o.fontSizeIndex = static_cast<int>(*v);
    // The two ends differ: a negative size becomes 0, while one above 1000 is ignored and the
    // default stays.
    if (const auto v = store.getInt(k::SettingsForm, k::FontSize); v && *v <= 1000)
        o.fontSize = *v < 0 ? 0 : static_cast<int>(*v);
    r.flag(k::OpenFilesInProgramFolder, o.openFilesInProgramFolder);
    r.flag(k::AutoloadLastFile, o.autoloadLastFile);
    r.text(k::ReopenFileName, o.reopenFileName);
    r.flag(k::AutoSaveOmo, o.autoSaveOmo);
    readRecording(r, o.recording);
    r.clamped(k::ReadBuffer, o.readBufferKb, 50, 500);
    r.clamped(k::ParagraphPause, o.paragraphPauseMs, 0, 1200);
    // The template lives in a section of its own, hence the second, temporary Reader.
    Reader(store, k::PatternForm).text(k::PatternTemplate, o.patternTemplate);
    return o;
}

// Sets entries one by one and removes none, so other entries in these sections stay as they were.
// Nothing is written to disk here; that is left to the caller.
void writeProgramOptions(SettingsStore& store, const ProgramOptions& o) {
    const auto sec = k::SettingsForm;
    store.setString(sec, k::DictionaryFile, o.dictionaryFile);
    store.setString(sec, k::PLSDirectory, o.plsFolder);
    store.setList(sec, k::ActiveDictionaryList, o.activeDictionaryList);
    store.setColor(sec, k::BackgroundColor, o.backgroundColor);
    store.setInt(sec, k::FontSizeIndex, o.fontSizeIndex);
    store.setInt(sec, k::FontSize, o.fontSize);
    store.setBool(sec, k::OpenFilesInProgramFolder, o.openFilesInProgramFolder);
    store.setBool(sec, k::AutoloadLastFile, o.autoloadLastFile);
    store.setString(sec, k::ReopenFileName, o.reopenFileName);
    store.setBool(sec, k::AutoSaveOmo, o.autoSaveOmo);
    writeRecording(store, o.recording);
    store.setInt(sec, k::ReadBuffer, o.readBufferKb);
    store.setInt(sec, k::ParagraphPause, o.paragraphPauseMs);
    store.setString(k::PatternForm, k::PatternTemplate, o.patternTemplate);
}

} // namespace akc
