/*
 * Works out paths from the executable's folder or from the settings file's path. The dictionary
 * lookup runs in steps: the name stored in the settings, then the default name if that is empty,
 * then the data folder if the name is relative. Data folders are returned with a trailing
 * separator, which lets a file name be appended as plain text.
 */
#include "core/settings/program_files.h"

#include "core/settings/settings_keys.h"
#include "core/settings/settings_store.h"

#include <filesystem>
#include <system_error>

namespace akc {

namespace fs = std::filesystem;

static std::string withSeparator(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string dataFolder(const std::string& executableFolder) {
    const fs::path exe = executableFolder.empty() ? fs::path(".") : fs::path(executableFolder);
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    // An executable with its dictionary beside it (the build tree) keeps its data there.
    if (!fs::exists(exe / settings_keys::DefaultDictionaryFile, ec)) {
        // Normalising drops the last folder by text alone: "/usr/bin" gives "/usr/share/akcentum".
        const fs::path shared = (exe / "..").lexically_normal() / "share" / "akcentum";
        if (fs::is_directory(shared, ec))
            return withSeparator(shared.string());
    }
    // Also reached when neither the dictionary nor the shared folder exists.
    return withSeparator(exe.string());
}

std::string dictionaryPath(const std::string& executableFolder, const std::string& dictionaryName) {
    const std::string name =
        dictionaryName.empty() ? std::string(settings_keys::DefaultDictionaryFile) : dictionaryName;
    if (fs::path(name).is_absolute())
        return name;
    return dataFolder(executableFolder) + name;
}

std::string defaultDictionaryPath(const std::string& executableFolder, const std::string& executableName) {
    SettingsStore store;
    std::string name;
    // A settings file that does not load, or has no such entry, leaves the name empty, which
    // dictionaryPath turns into the default dictionary.
    if (store.loadFromFile(settingsFilePath(executableFolder, executableName))) {
        auto stored = store.getString(settings_keys::SettingsForm, settings_keys::DictionaryFile);
        if (stored)
            name = *stored;
    }
    return dictionaryPath(executableFolder, name);
}

std::string historyFilePath(const std::string& settingsFile) {
    // Only the folder of the given path is used; a settings path without a folder gives a relative
    // name.
    return (fs::path(settingsFile).parent_path() / "History.ini").string();
}

std::string plsIndexFilePath(const std::string& settingsFile) {
    return (fs::path(settingsFile).parent_path() / "IndexPLS.index").string();
}

} // namespace akc
