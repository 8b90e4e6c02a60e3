#include "app/program_folder.h"

#include "common/qt_text.h"
#include "core/settings/program_files.h"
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
    if (!over.isEmpty())
        return withSlash(QDir(over).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

QString dataFolder() {
    return fromPath(akc::dataFolder(toPath(ProgramFolder())));
}

QString dictionaryFile(const QString& nameFromSettings) {
    return fromPath(akc::dictionaryPath(toPath(ProgramFolder()), toPath(nameFromSettings)));
}

QString settingsFilePath() {
    if (qEnvironmentVariableIsEmpty("AKCENTUM_PROGRAM_DIR"))
        return SettingsFile::defaultPath();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return ProgramFolder() + (exeName.isEmpty() ? QStringLiteral("akcentum") : exeName) +
           QStringLiteral(".xml");
}

QString historyFilePath() {
    return fromPath(akc::historyFilePath(toPath(settingsFilePath())));
}

} // namespace akc::gui
