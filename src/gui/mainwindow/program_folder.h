#pragma once
#include <QString>

namespace akc::gui {

// The folder of the program's executable with a trailing '/'. The environment
// variable AKCENTUM_PROGRAM_DIR overrides it (tests point it at a temporary folder).
QString ProgramFolder();
// The settings file: "<executable name>.xml" in the program folder when
// AKCENTUM_PROGRAM_DIR is set, otherwise the settings store's default place.
QString settingsFilePath();

} // namespace akc::gui
