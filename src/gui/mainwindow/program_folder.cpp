/*
 * Works out where the program lives and where its settings file goes; both answers follow the same
 * environment variable.
 */
#include "program_folder.h"

#include "settings/form_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace akc::gui {

static QString withSlash(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString ProgramFolder() {
    const QString over = qEnvironmentVariable("AKCENTUM_PROGRAM_DIR");
    // A variable that is set but empty counts as unset. A relative value is resolved against the
    // current directory, not the executable's.
    if (!over.isEmpty())
        return withSlash(QDir(over).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

QString settingsFilePath() {
    if (qEnvironmentVariableIsEmpty("AKCENTUM_PROGRAM_DIR"))
        return SettingsFile::defaultPath();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return ProgramFolder() + (exeName.isEmpty() ? QStringLiteral("akcentum") : exeName) +
           QStringLiteral(".xml");
}

} // namespace akc::gui
