/*
 * Turns the record command's parsed arguments and the stored settings into values for a recording.
 * A bad option value is reported through usageError() and a special return value, while bad
 * settings, a library that does not load and files in the way throw UserError.
 */
#include "cli/record_options.h"

#include "cli/command.h"
#include "cli/homographs_cli.h"
#include "core/audio/lame_layer.h"
#include "core/settings/program_files.h"
#include "core/settings/settings_store.h"
#include "core/text/error.h"

#include <string>
#include <vector>

namespace akc::cli {

using namespace akc::speech;

// The caller has to tell 0 (no splitting) from -1 (already reported, stop).
int splitMinutes(const std::string& cmd, const ParsedArgs& parsed) {
    if (!parsed.has("--split"))
        return 0;
    const auto minutes = parseCount(parsed.value("--split"));
    if (!minutes || *minutes < 5 || *minutes > 60) {
        usageError(cmd, "--split: целое число минут от 5 до 60");
        return -1;
    }
    return *minutes;
}

bool audiobookOptions(const std::string& cmd, const ParsedArgs& parsed, AudioFileFormat format,
                      speech::RecordingOptions& options) {
    // The format conflicts are checked before options is touched.
    if (format == AudioFileFormat::M4b && parsed.has("--split")) {
        usageError(cmd, "--split: файл M4B записывается целиком, с метками глав");
        return false;
    }
    if (format == AudioFileFormat::M4b && parsed.has("--mp3")) {
        usageError(cmd, "--mp3: файл M4B записывается в AAC");
        return false;
    }
    if (parsed.has("--kbps")) {
        const auto kbps = parseCount(parsed.value("--kbps"));
        // The order matters: kbps is dereferenced only once it is known to hold a number.
        if (format != AudioFileFormat::M4b || !kbps || *kbps < 32 || *kbps > 128) {
            usageError(cmd, "--kbps: от 32 до 128, только для ВЫХОД.m4b");
            return false;
        }
        // Without --kbps the field keeps the value the caller gave it.
        options.m4bKbps = *kbps;
    }
    options.byChapters = parsed.has("--chapters");
    return true;
}

// Has to run before the new recording creates its files, or those could be counted among the
// earlier ones.
void replaceEarlierParts(const std::string& out, const speech::RecordingOptions& options, bool force) {
    const std::vector<std::string> earlier = earlierRecordingFiles(out, options);
    if (earlier.empty())
        return;
    if (force) {
        removeRecordingFiles(earlier);
        return;
    }
    std::string names;
    // At most five names are listed: for 7 files the message gives the count 7, five names and
    // then the dots.
    for (std::size_t i = 0; i < earlier.size() && i < 5; ++i)
        names += (i ? ", " : "") + earlier[i];
    if (earlier.size() > 5)
        names += ", ...";
    throw UserError("Уже есть файлы прежней записи (" + std::to_string(earlier.size()) + "): " + names +
                    ". Новая запись смешалась бы с ними: выберите другое имя или укажите --force, "
                    "чтобы заменить их все.");
}

ProgramOptions recordingSettings(const ParsedArgs& parsed) {
    SettingsStore store;
    const std::string settingsFile = parsed.has("--mp3-settings")
                                         ? parsed.value("--mp3-settings")
                                         : settingsFilePath(programFolder(), "akcentum");
    // The load is the left operand, so it runs in both cases; a failure matters only for a file
    // the user named, and the program's own settings file may be absent.
    if (!store.loadFromFile(settingsFile) && parsed.has("--mp3-settings"))
        throw UserError("Не удалось прочитать файл настроек " + settingsFile);
    return readProgramOptions(store);
}

// The useMp3 switch is required only of a file named by --mp3-settings. The library is loaded into
// the caller's object, before the configuration is built.
speech::EncoderConfig mp3Config(const ParsedArgs& parsed, const RecordingSettings& stored,
                                speech::LameLibrary& lame) {
    if (parsed.has("--mp3-settings") && !stored.useMp3)
        throw UserError("Включите в настройках \"Использовать настройки MP3.\"");
    if (lame.load() != LameLibrary::LoadResult::Loaded)
        throw UserError("Невозможно загрузить " + std::string(LameLibraryName));
    return BuildEncoderConfig(stored.mp3);
}

} // namespace akc::cli
