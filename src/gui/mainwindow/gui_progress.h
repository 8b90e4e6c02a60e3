#pragma once
// The progress interface of the core over the main window's status bar and
// progress bar. pumpEvents lets window events run at most every ~16 ms.
#include "core/text/progress.h"

class TForm1;

namespace akc::gui {

class GuiProgress : public akc::Progress {
public:
    explicit GuiProgress(TForm1* form);
    ~GuiProgress() override;
    void status(const std::string& text) override;
    void setRange(std::int64_t max) override;
    void setPosition(std::int64_t value) override;
    void step() override;
    void pumpEvents() override;
    bool cancelled() const override { return m_cancelled; }
    void cancel() { m_cancelled = true; }

private:
    TForm1* m_form;
    std::int64_t m_max = 0;
    std::int64_t m_value = 0;
    int m_shown = -1;
    bool m_cancelled = false;
    void show();
};

} // namespace akc::gui
