#pragma once
// The progress interface of the core over the main window's status bar and
// progress bar. pumpEvents lets window events run at most every ~16 ms.
#include "core/text/progress.h"

namespace akc::gui {

class WindowServices;

class GuiProgress : public akc::Progress {
public:
    explicit GuiProgress(WindowServices& window);
    ~GuiProgress() override;
    void status(const std::string& text) override;
    void setRange(std::int64_t max) override;
    void setPosition(std::int64_t value) override;
    void step() override;
    void pumpEvents() override;
    bool cancelled() const override { return m_cancelled; }
    void cancel() { m_cancelled = true; }

private:
    WindowServices& m_window;
    std::int64_t m_max = 0;
    std::int64_t m_value = 0;
    int m_shown = -1;
    bool m_cancelled = false;
    void show();
};

// A long command that can be stopped: its progress, and the window's stop button
// (Escape) shown while it runs and wired to cancel it.
class StoppableWork {
public:
    explicit StoppableWork(WindowServices& window);
    ~StoppableWork();
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;
    GuiProgress& progress() { return m_progress; }

private:
    WindowServices& m_window;
    GuiProgress m_progress;
};

} // namespace akc::gui
