/*
 * Holds an editable text with a button that saves it, and also defines documentFolder(), which
 * picks a starting folder for save dialogs. Text enters through setLines() and is read back from
 * Memo1 by lines() at the moment of saving, so the user's edits are included. BitBtn1Click()
 * obtains a name and saveTo() does the writing, which lets other code save without the file
 * dialog.
 */
#include "dialogs/tframe1.h"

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

QString documentFolder(const QString& documentFileName) {
    if (!documentFileName.isEmpty()) {
        const QFileInfo info(documentFileName);
        if (info.absoluteDir().exists())
            return info.absolutePath();
    }
    return QDir::homePath();
}

TFrame1::TFrame1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frame1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    // Without wrapping, each line of the list stays on one row of the screen.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(QStringLiteral("Сохранить"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(this), "BitBtn2");
    BitBtn2->setEnabled(false);
    BitBtn2->setVisible(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    WordsSaveDialog = named(new QFileDialog(this), "WordsSaveDialog");
    WordsSaveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    WordsSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    WordsSaveDialog->setFileMode(QFileDialog::AnyFile);
    WordsSaveDialog->setNameFilters(
        {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")});
    connect(BitBtn1, &QPushButton::clicked, this, &TFrame1::BitBtn1Click);
}

// Replaces the whole text, and setPlainText() also drops the undo history, so the user can't undo
// back to an earlier list.
void TFrame1::setLines(const akc::Lines& lines) {
    Memo1->setPlainText(qs(akc::joinLines(lines, "\n")));
}

akc::Lines TFrame1::lines() const {
    return akc::splitLines(utf8(Memo1->toPlainText()));
}

void TFrame1::BitBtn1Click() {
    WordsSaveDialog->setDirectory(m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder);
    if (WordsSaveDialog->exec() != QDialog::Accepted || WordsSaveDialog->selectedFiles().isEmpty())
        return;
    saveTo(WordsSaveDialog->selectedFiles().first());
}

// A UserError is shown here and turned into false, so callers need no handler of their own for it.
// The text in Memo1 stays untouched either way.
bool TFrame1::saveTo(const QString& fileName) {
    try {
        akc::writeLinesFile(toPath(fileName), lines(), false);
        return true;
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return false;
    }
}

} // namespace akc::gui
