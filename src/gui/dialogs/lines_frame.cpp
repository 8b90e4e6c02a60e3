/*
 * Shows a list of lines in an editable memo and writes whatever the memo holds at that moment to a
 * file. setLines() joins the lines into the memo's text and lines() splits that text again, so the
 * user's edits are part of what gets saved. The button asks for a file name and passes it to
 * saveTo(), which can also be called directly with a known name.
 */
#include "dialogs/lines_frame.h"

#include "common/qt_text.h"
#include "core/text/error.h"
#include "core/textprep/view_and_save.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

// Only the folder has to exist, not the document: "/books/a.txt" gives "/books" even if a.txt is
// gone. An empty name or a vanished folder gives the home folder.
QString documentFolder(const QString& documentFileName) {
    if (!documentFileName.isEmpty()) {
        const QFileInfo info(documentFileName);
        if (info.absoluteDir().exists())
            return info.absolutePath();
    }
    return QDir::homePath();
}

LinesFrame::LinesFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("foreignWordsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textEdit = named(new QPlainTextEdit(this), "textEdit");
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(textEdit, 1);
    auto* buttons = new QHBoxLayout;
    saveButton = named(new QPushButton(QStringLiteral("Сохранить"), this), "saveButton");
    buttons->addWidget(saveButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    WordsSaveDialog = named(new QFileDialog(this), "WordsSaveDialog");
    // HideNameFilterDetails drops the bracketed patterns from the displayed filter names.
    WordsSaveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    WordsSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    WordsSaveDialog->setFileMode(QFileDialog::AnyFile);
    WordsSaveDialog->setNameFilters(
        {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")});
    connect(saveButton, &QPushButton::clicked, this, &LinesFrame::saveButtonClick);
}

void LinesFrame::setLines(const akc::Lines& lines) {
    textEdit->setPlainText(qs(akc::joinLines(lines, "\n")));
}

akc::Lines LinesFrame::lines() const {
    return akc::splitLines(utf8(textEdit->toPlainText()));
}

void LinesFrame::saveButtonClick() {
    // Set again on each click, since setSaveFolder() may have been called after the dialog was
    // built.
    WordsSaveDialog->setDirectory(m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder);
    if (WordsSaveDialog->exec() != QDialog::Accepted || WordsSaveDialog->selectedFiles().isEmpty())
        return;
    saveTo(WordsSaveDialog->selectedFiles().first());
}

// Only UserError is turned into a message and false; any other exception goes on to the caller.
// The memo is left untouched either way, so the user can try another name.
bool LinesFrame::saveTo(const QString& fileName) {
    try {
        akc::writeLinesFile(toPath(fileName), lines(), false);
        return true;
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return false;
    }
}

} // namespace akc::gui
