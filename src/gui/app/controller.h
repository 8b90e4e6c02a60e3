#pragma once
// The base of the main window's subsystem controllers (see src/gui/README.md).
// The window calls these hooks on every controller, in the order they were added.
#include <QObject>

namespace akc::gui {

class WindowServices;

class Controller : public QObject {
    Q_OBJECT
public:
    Controller(WindowServices& services, QObject* parent) : QObject(parent), m_services(services) {}

    // The window is shown for the first time (its settings and dialogs are in place).
    virtual void windowShown() {}
    // The window is activated for the first time.
    virtual void firstActivation() {}
    // The run ends (the user has agreed to close): write what the controller keeps.
    virtual void runEnding() {}
    // Releases what the run held, after every controller's runEnding.
    virtual void releaseRun() {}
    // A long command starts (true) or has ended (false): the commands are disabled by
    // the window; a controller fixes its own widgets that a command must not see change.
    virtual void setBusy(bool) {}

protected:
    WindowServices& m_services;
};

} // namespace akc::gui
