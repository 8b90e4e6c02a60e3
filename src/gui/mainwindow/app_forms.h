#pragma once
// The program's windows, created in a fixed order (main window first), each with
// its stored settings applied right after its creation; at the end the main
// window goes first and the settings file is written last.
#include <memory>

namespace akc::gui {

class TForm1;

class SettingsFile;
class TBatchForm;
class TDualListDialog1;
class TForm2;
class TForm3;
class TForm4;
class TAboutBox;

class ApplicationForms {
public:
    ApplicationForms();
    ~ApplicationForms();
    ApplicationForms(const ApplicationForms&) = delete;
    ApplicationForms& operator=(const ApplicationForms&) = delete;

    void create();
    void destroy();

    TForm1* Form1 = nullptr;
    TDualListDialog1* DualListDialog1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TBatchForm* BatchForm = nullptr;
    TAboutBox* AboutBox = nullptr;

private:
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<TForm1> m_form1;
};

} // namespace akc::gui
