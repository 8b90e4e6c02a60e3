#pragma once
// Section and entry names of the settings file that more than one part of the
// program reads (the windows, the CLI), with their defaults.
#include <string_view>

namespace akc::settings_keys {

// Sections are named after the forms.
inline constexpr std::string_view MainForm = "TForm1";
inline constexpr std::string_view SettingsForm = "TForm2";
inline constexpr std::string_view PatternForm = "TForm4";
inline constexpr std::string_view DictionaryListForm = "TDualListDialog1";

// MainWindow
inline constexpr std::string_view AutoloadIndex = "AutoloadIndexMenuItem.Checked";
inline constexpr std::string_view AutoNext = "AutoNextMenuItem.Checked";
inline constexpr std::string_view HomographSaveReplaceType = "HomographSaveReplaceTypeMenuItem.Checked";
inline constexpr std::string_view GridColor = "DBGrid1.Color";
inline constexpr std::string_view VoiceIndex = "TTSVoiceComboBox.ItemIndex";
// The chosen voice's name (its id): the list position alone picks another voice once
// the installed voices change.
inline constexpr std::string_view VoiceName = "TTSVoiceComboBox.Voice";
inline constexpr std::string_view VoiceRate = "VoiceRateTrackBar.Position";

// SettingsDialog
inline constexpr std::string_view DictionaryFile = "LabeledEdit1.Text";
inline constexpr std::string_view DefaultDictionaryFile = "all_omographs.hmg";
inline constexpr std::string_view PLSDirectory = "PLSDirectoryEdit.Text";
inline constexpr std::string_view ActiveDictionaryList = "List2.Strings";
inline constexpr std::string_view BackgroundColor = "ColorButton1.ButtonColor";
inline constexpr std::string_view FontSizeIndex = "FontSizeComboBox.ItemIndex";
inline constexpr std::string_view FontSize = "FontSizeComboBox.Tag";
inline constexpr std::string_view OpenFilesInProgramFolder = "OpenFileCheckBox.Checked";
inline constexpr std::string_view AutoloadLastFile = "AutoloadLastFileCheckBox.Checked";
inline constexpr std::string_view ReopenFileName = "ReopenFileName.Caption";
inline constexpr std::string_view AutoSaveOmo = "AutoSaveOmoCheckBox.Checked";
inline constexpr std::string_view StreamFormat = "CBStreamFormattype.ItemIndex";
inline constexpr std::string_view SplitWave = "SpliteWaveCheckBox.Checked";
inline constexpr std::string_view WavDuration = "WavDurationSpinEdit.Value";
inline constexpr std::string_view UseMp3 = "CheckBoxMP3.Checked";
inline constexpr std::string_view KeepWav = "CheckBoxSaveWAV.Checked";
inline constexpr std::string_view Mp3SampleRate = "CBoxSampleRate.ItemIndex";
inline constexpr std::string_view Mp3Channels = "CBoxChannels.ItemIndex";
inline constexpr std::string_view Mp3Mode = "CBoxMode.ItemIndex";
inline constexpr std::string_view Mp3Bitrate = "CBoxBitrate.ItemIndex";
inline constexpr std::string_view Mp3BitrateMax = "CBoxBitrateMax.ItemIndex";
inline constexpr std::string_view Mp3VbrQuality = "TkBarVBRQuality.Position";
inline constexpr std::string_view Mp3Quality = "CBoxQuality.ItemIndex";
// What a recording writes and how it splits the book (added with the audiobook; a file
// without them records as before: WAV, or MP3 by the box, in parts by minutes).
inline constexpr std::string_view AudioFormat = "AudioFormatComboBox.ItemIndex"; // WAV, MP3, M4B
inline constexpr std::string_view SplitByChapters = "ChaptersCheckBox.Checked";
inline constexpr std::string_view M4bBitrate = "M4bBitrateSpinEdit.Value";
// Lines spoken at once by a recording; 0: as many as the machine has cores.
inline constexpr std::string_view RecordingJobs = "RecordingJobsSpinEdit.Value";
inline constexpr std::string_view ReadBuffer = "TTSReadBufferSpinEdit.Value";
inline constexpr std::string_view ParagraphPause = "TTSPauseSpinEdit.Value";

// Design defaults of the values above that a reader without the dialog needs.
inline constexpr int DefaultMp3SampleRate = 4; // "22050 Hz"
inline constexpr int DefaultMp3Channels = 0;   // "Mono  "
inline constexpr int DefaultMp3Mode = 0;       // "CBR-Constant Bitrate"
inline constexpr int DefaultMp3Bitrate = 7;    // "64 kbps"
inline constexpr int DefaultMp3BitrateMax = 7; // "64 kbps"
inline constexpr int DefaultMp3VbrQuality = 0;
inline constexpr int DefaultMp3Quality = 2; // "2 - Высокое качество"
inline constexpr int DefaultWavDurationMinutes = 10;
inline constexpr int DefaultReadBufferKb = 500;
inline constexpr int DefaultParagraphPauseMs = 500;
inline constexpr int DefaultM4bKbps = 64;

// PatternDialog
inline constexpr std::string_view PatternTemplate = "RegExpPatternEdit.Text";

// DictionaryListDialog
inline constexpr std::string_view ChooserActiveList = "ListBox2.Items";

} // namespace akc::settings_keys
