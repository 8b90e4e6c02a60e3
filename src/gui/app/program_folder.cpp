/*
 * Finds the program's folder and derives the paths of the data, dictionaries, settings and history
 * from it. The core does the path work on encoded file names, so arguments are converted on the
 * way in and results on the way out. The history path is built from the settings path, not from
 * the folder.
 */
#include "app/program_folder.h"

#include "common/qt_text.h"
#include "core/settings/program_files.h"
#include "core/settings/settings_store.h"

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
    // An empty variable counts as unset, and a relative one is resolved against the current
    // working folder.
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
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return fromPath(akc::settingsFilePath(toPath(ProgramFolder()),
                                          toPath(exeName.isEmpty() ? QStringLiteral("akcentum") : exeName)));
}

QString historyFilePath() {
    return fromPath(akc::historyFilePath(toPath(settingsFilePath())));
}

} // namespace akc::gui
