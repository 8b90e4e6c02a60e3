#pragma once
#include <QString>

namespace akc::gui {

// The folder of the program's executable with a trailing '/'. The environment
// variable AKCENTUM_PROGRAM_DIR overrides it (tests point it at a temporary folder).
QString ProgramFolder();
// The folder of the program's data (dictionaries, translations): the program
// folder in the build tree, <prefix>/share/akcentum/ for an installed program.
QString dataFolder();
// The homograph dictionary named in the settings (a bare name lies in the data folder).
QString dictionaryFile(const QString& nameFromSettings);
// The settings file: "<executable name>.xml" in the user's configuration folder, or a
// portable copy already in the program folder (akc::settingsFilePath).
QString settingsFilePath();
// The recent-files list, beside the settings file whatever the working folder.
QString historyFilePath();

} // namespace akc::gui
