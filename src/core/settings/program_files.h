#pragma once
// Where the program's own files are: its data (the homograph dictionaries, the
// translations), the settings file and the recent-files list.
#include <string>

namespace akc {

// The folder the program's data lives in: "<prefix>/share/akcentum/" for an installed
// program (the executable in "<prefix>/bin"), else the executable's own folder.
// Ends with a separator.
std::string dataFolder(const std::string& executableFolder);

// The dictionary the program loads at start: the file the settings file names
// (a relative name is taken in the data folder), else all_omographs.hmg there.
std::string defaultDictionaryPath(const std::string& executableFolder, const std::string& executableName);
// The same rule for a dictionary name already read from the settings.
std::string dictionaryPath(const std::string& executableFolder, const std::string& dictionaryName);

// "History.ini" beside the settings file, so the list does not depend on the
// folder the program was started from.
std::string historyFilePath(const std::string& settingsFilePath);
// "IndexPLS.index" beside the settings file, for the same reason.
std::string plsIndexFilePath(const std::string& settingsFilePath);

} // namespace akc
