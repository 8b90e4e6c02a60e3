#include "app_forms.h"

#include "tform1.h"

namespace akc::gui {

ApplicationForms::ApplicationForms() = default;
ApplicationForms::~ApplicationForms() { destroy(); }

void ApplicationForms::create() {
    m_form1 = std::make_unique<TForm1>();
    Form1 = m_form1.get();
    // The dialogs follow in this order as they are built: TDualListDialog1, TForm2,
    // TForm3, TForm4, TBatchForm, TListForm, TContentsForm, TWordsListForm,
    // TAudioForm, the About box.
}

void ApplicationForms::destroy() {
    Form1 = nullptr;
    m_form1.reset();
}

} // namespace akc::gui
