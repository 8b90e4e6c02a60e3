/*
 * Runs the Qt event loop around the program's windows, which are destroyed explicitly while the
 * application object still exists.
 */
#include "mainwindow/app_forms.h"
#include "mainwindow/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("akcentum"));
    akc::gui::ApplicationForms forms;
    forms.create();
    forms.mainWindow->show();
    const int rc = QApplication::exec();
    forms.destroy();
    return rc;
}
