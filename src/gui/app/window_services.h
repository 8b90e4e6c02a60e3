#pragma once
// What the main window offers every controller: the status bar, the progress bar
// and a stop button for long work, error boxes, the pages, the
// command registry, the window's stored settings and the settings dialogs' values.
#include "app/action_registry.h"
#include "app/program_options.h"

#include <QString>

class QLabel;
class QMainWindow;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace akc::gui {

class BackgroundWork;
class FormSettings;

class WindowServices {
public:
    struct Parts {
        QMainWindow* window = nullptr;
        QLabel* statusText = nullptr;
        QProgressBar* progressBar = nullptr;
        QToolButton* stopButton = nullptr;
        QTabWidget* pages = nullptr;
        FormSettings* settings = nullptr;
        QLabel* fileCounter = nullptr;
    };
    explicit WindowServices(const Parts& parts);
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    QMainWindow* window() const { return m_parts.window; }

    // The status line; a long line is cut at the window's edge (it never widens the
    // window), its whole text, or the given details, in the tooltip.
    void setStatusText(const QString& text, const QString& details = QString());
    QString statusText() const;
    // Sets the status text and paints it at once, for a short wait on the window's
    // thread (opening a book) that lets no other event run meanwhile.
    void showStatusNow(const QString& text);
    // Shows an error from the core in a plain message box.
    void showUserError(const QString& message);

    // The window's one long command at a time, on a worker (background_work.h).
    BackgroundWork& work() { return *m_work; }

    QProgressBar* progressBar() const { return m_parts.progressBar; }
    // "3/12" beside the progress bar while a batch of files runs; an empty text hides it.
    void setFileCounter(const QString& text);
    // Shown while a command runs on the worker (background_work.h).
    QToolButton* stopButton() const { return m_parts.stopButton; }

    // The pages of the window: a controller adds its own and shows it.
    void addPage(QWidget* page, const QString& title);
    void showPage(QWidget* page);
    bool pageActive(const QWidget* page) const;
    int pageCount() const;
    // Takes the page off the window (the caller owns it again).
    void removePage(QWidget* page);

    ActionRegistry& actions() { return m_actions; }
    // The window's section of the settings file; entries added before the window
    // restores them get their stored values.
    FormSettings& settings() { return *m_parts.settings; }
    ProgramOptions& options() { return m_options; }

private:
    Parts m_parts;
    ActionRegistry m_actions;
    ProgramOptions m_options;
    BackgroundWork* m_work; // owned by the window
};

} // namespace akc::gui
