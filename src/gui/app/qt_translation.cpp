/*
 * Loads Qt's Russian catalogue and installs it on the application; only success is remembered, so
 * a failed call can be repeated.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace akc::gui {

bool loadQtRussianStrings() {
    static bool loaded = false;
    if (loaded)
        return true;
    // The application object must already exist: as the parent it keeps the translator alive,
    // because installTranslator() takes no ownership.
    auto* tr = new QTranslator(QCoreApplication::instance());
    // The locale is passed explicitly: the system's may be anything.
    if (!tr->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tr;
        return false;
    }
    QCoreApplication::installTranslator(tr);
    loaded = true;
    return true;
}

} // namespace akc::gui
