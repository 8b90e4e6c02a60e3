#include "mainwindow/app_forms.h"

#include "app/program_folder.h"
#include "dialogs/about_box.h"
#include "dialogs/tbatch_form.h"
#include "dialogs/tdual_list_dialog1.h"
#include "dialogs/tform2.h"
#include "dialogs/tform3.h"
#include "dialogs/tform4.h"
#include "mainwindow/tform1.h"
#include "settings/form_settings.h"

#include <QFileInfo>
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
    // their places of this order: TListForm, TContentsForm, TWordsListForm,
    // TAudioForm before the About box.
    // The dictionary list files start beside the settings file.
    DualListDialog1 =
        new TDualListDialog1(Form1, m_settings.get(), QFileInfo(m_settings->path()).absolutePath());
    // The settings dialog lists the dictionaries of the data folder.
    Form2 = new TForm2(
        AppearanceTargets{Form1, Form1->homographs()->page().DBGrid1, Form1->document()->view().view()},
        Form1, m_settings.get(), dataFolder());
    Form2->setDictionaryChooser(DualListDialog1);
    Form3 = new TForm3(Form1);
    Form4 = new TForm4(Form1, m_settings.get());
    BatchForm = new TBatchForm(Form1);
    AboutBox = new TAboutBox(Form1);
    Form1->setDialogs(Form2, Form4, AboutBox);
    Form1->lexicons()->setDialogs(Form3, BatchForm);
    Form1->textprep()->setBatchForm(BatchForm);
}

void ApplicationForms::destroy() {
    Form1 = nullptr;
    DualListDialog1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    BatchForm = nullptr;
    AboutBox = nullptr;
    m_form1.reset();
    if (m_settings) {
        m_settings->save();
        m_settings.reset();
    }
}

} // namespace akc::gui
