/*
 * A window for looking through a list, correcting it and storing it as a text file. Its creator
 * puts the text into Memo1, which starts out empty. BitBtn1 leads to BitBtn1Click(), which picks a
 * file, converts the memo's current text and writes it; BitBtn2 just rejects the dialog. A
 * cancelled file choice or a failed write leaves the window open for another attempt.
 */
#include "dialogs/list_form.h"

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

// Walks the pipe-separated text two pieces at a time, caption first. For "Text|*.txt;*.log|Rest"
// the first pair gives "Text (*.txt *.log)", and "Rest" is left out because no patterns follow it.
// Semicolons must become spaces, as that is how Qt separates patterns.
QStringList dialogFilters(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return out;
}

TListForm::TListForm(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(qs(akc::kNameListCaption));
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = named(new QPushButton(qs(akc::kNameListSaveCaption), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(qs(akc::kNameListExitCaption), this), "BitBtn2");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    WordsSaveDialog = named(new QFileDialog(this), "WordsSaveDialog");
    WordsSaveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    WordsSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    WordsSaveDialog->setFileMode(QFileDialog::AnyFile);
    WordsSaveDialog->setNameFilters(dialogFilters(qs(akc::kWordsSaveFilter)));
    // Only the starting point: the user may move to another folder in the dialog.
    WordsSaveDialog->setDirectory(folder);

    connect(BitBtn1, &QPushButton::clicked, this, &TListForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the memo's lines whole or not at all; a file that cannot be written is
// named and the window stays open, so the list the user edited is not lost.
void TListForm::BitBtn1Click() {
    // The second test guards the constFirst() call below, which needs a non-empty list.
    if (WordsSaveDialog->exec() != QDialog::Accepted || WordsSaveDialog->selectedFiles().isEmpty())
        return;
    const QString name = WordsSaveDialog->selectedFiles().constFirst();
    // Read at the time of the click, so what is saved is the text as edited, not as first filled
    // in.
    const akc::Lines lines = akc::splitLines(utf8(Memo1->toPlainText()));
    const std::string bytes = akc::nameListFileText(std::vector<std::string>(lines.begin(), lines.end()));
    try {
        akc::writeFileAtomic(toPath(name), bytes);
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return;
    }
    // Closing comes last, because the early returns above must keep the window and its text.
    accept();
}

} // namespace akc::gui
