#pragma once
// The program's windows, created in a fixed order (main window first), each with
// its stored settings applied right after its creation; destroyed main window
// first, then the settings file is written.
#include <memory>

class TForm1;

namespace akc::gui {

class ApplicationForms {
public:
    ApplicationForms();
    ~ApplicationForms();
    ApplicationForms(const ApplicationForms&) = delete;
    ApplicationForms& operator=(const ApplicationForms&) = delete;

    void create();
    void destroy();

    TForm1* Form1 = nullptr;

private:
    std::unique_ptr<TForm1> m_form1;
};

} // namespace akc::gui
