/*
 * Presents a list in an editable memo and saves the edited text to a file the user picks. The
 * constructor leaves the memo empty, so the creator fills textEdit before showing the window.
 * Saving splits the memo into lines, has nameListFileText() turn them into the file's bytes and
 * writes these in one call. The window is accepted only after a successful write, while the exit
 * button rejects it without saving.
 */
#include "dialogs/list_dialog.h"

#include "common/qt_text.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/lines.h"
#include "core/textprep/names.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

// Takes the pieces in pairs of caption and patterns, and turns semicolons into the spaces Qt
// expects: "A|*.x;*.y" becomes "A (*.x *.y)". The bound i + 1 drops a last caption that has no
// patterns, so an empty string gives an empty list.
QStringList dialogFilters(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return out;
}

ListDialog::ListDialog(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(qs(akc::kNameListCaption));
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    textEdit = named(new QPlainTextEdit(this), "textEdit");
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(textEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = named(new QPushButton(qs(akc::kNameListSaveCaption), this), "saveButton");
    exitButton = named(new QPushButton(qs(akc::kNameListExitCaption), this), "exitButton");
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);

    WordsSaveDialog = named(new QFileDialog(this), "WordsSaveDialog");
    WordsSaveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    WordsSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    WordsSaveDialog->setFileMode(QFileDialog::AnyFile);
    WordsSaveDialog->setNameFilters(dialogFilters(qs(akc::kWordsSaveFilter)));
    WordsSaveDialog->setDirectory(folder);

    connect(saveButton, &QPushButton::clicked, this, &ListDialog::saveButtonClick);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the memo's lines whole or not at all; a file that cannot be written is
// named and the window stays open, so the list the user edited is not lost.
void ListDialog::saveButtonClick() {
    // Backing out of the file dialog returns to the list with its edits intact.
    if (WordsSaveDialog->exec() != QDialog::Accepted || WordsSaveDialog->selectedFiles().isEmpty())
        return;
    const QString name = WordsSaveDialog->selectedFiles().constFirst();
    const akc::Lines lines = akc::splitLines(utf8(textEdit->toPlainText()));
    // The bytes are complete before the file is touched. This step is outside the try, so only
    // errors of the write itself end in the message below.
    const std::string bytes = akc::nameListFileText(std::vector<std::string>(lines.begin(), lines.end()));
    try {
        akc::writeFileAtomic(toPath(name), bytes);
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return;
    }
    // Reached only when the write went through, so an Accepted result tells the caller that the
    // list is on disk.
    accept();
}

} // namespace akc::gui
