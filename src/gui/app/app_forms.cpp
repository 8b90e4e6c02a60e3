#include "app/app_forms.h"

#include "app/program_folder.h"
#include "dialogs/about_box.h"
#include "dialogs/tform2.h"
#include "dialogs/tform4.h"
#include "mainwindow/tform1.h"
#include "settings/form_settings.h"

#include <QPlainTextEdit>
#include <QTableView>

namespace akc::gui {

ApplicationForms::ApplicationForms() = default;
ApplicationForms::~ApplicationForms() {
    destroy();
}

void ApplicationForms::create() {
    m_settings = std::make_unique<SettingsFile>(settingsFilePath());
    m_form1 = std::make_unique<TForm1>();
    Form1 = m_form1.get();
    // The dialogs belong to the main window and go with it. Still to come, in
    // their places of this order: TDualListDialog1 before TForm2; TForm3 before
    // TForm4; TBatchForm, TListForm, TContentsForm, TWordsListForm, TAudioForm
    // before the About box.
    // The settings dialog lists the dictionaries of the data folder.
    Form2 = new TForm2(
        AppearanceTargets{Form1, Form1->homographs()->page().DBGrid1, Form1->document()->view().view()},
        Form1, m_settings.get(), dataFolder());
    Form4 = new TForm4(Form1, m_settings.get());
    AboutBox = new TAboutBox(Form1);
    Form1->setDialogs(Form2, Form4, AboutBox);
}

void ApplicationForms::destroy() {
    Form1 = nullptr;
    Form2 = nullptr;
    Form4 = nullptr;
    AboutBox = nullptr;
    m_form1.reset();
    if (m_settings) {
        m_settings->save();
        m_settings.reset();
    }
}

} // namespace akc::gui
