#include "app/file_name_completion.h"

#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

namespace akc::gui {

namespace {

// A file dialog's widgets exist by the time it is shown; the completer is set then.
class InPlaceCompletion : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(o))
                for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                    if (QCompleter* c = edit->completer())
                        c->setCompletionMode(QCompleter::InlineCompletion);
        return false;
    }
};

} // namespace

void completeFileNamesInPlace() {
    static QPointer<InPlaceCompletion> filter;
    if (filter || !qApp)
        return;
    filter = new InPlaceCompletion(qApp);
    qApp->installEventFilter(filter);
}

} // namespace akc::gui
