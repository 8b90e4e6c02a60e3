/*
 * Shows a prepared text read-only in a modal window and writes it to disk as one file or in parts
 * of a chosen size. showPrepared() hands the lines to m_form and a plain-text copy to Memo1, then
 * blocks in exec(). A click on SaveBitBtn asks for a file name and passes it to saveAs(), which
 * gives the size and the name to m_form. What gets written therefore comes from
 * m_form.PreparedLines and not from the text on screen. Saving leaves the window open, so the same
 * text can be saved again under another name or size.
 */
#include "dialogs/tform3.h"

#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/text/error.h"
#include "dialogs/tframe1.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace akc::gui {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Просмотр и сохранение"));
    resize(760, 520);
    buildUi();
}

void TForm3::buildUi() {
    auto* layout = new QVBoxLayout(this);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);

    auto* row = new QHBoxLayout;
    SplitCheckBox = named(new QCheckBox(QStringLiteral("Разбить на файлы размером"), this), "SplitCheckBox");
    SplitCheckBox->setChecked(true);
    SizeSpinEdit = named(new QSpinBox(this), "SizeSpinEdit");
    // The label's rule of thumb, 10 Кбайт for about 5 minutes, puts the range at roughly 2.5 to 30
    // minutes of sound per part.
    SizeSpinEdit->setRange(5, 60);
    SizeSpinEdit->setValue(10);
    Label1 = named(new QLabel(QStringLiteral("Кбайт \n(10 Кбайт - около 5 минут звучания)"), this), "Label1");
    SaveBitBtn = named(new QPushButton(QStringLiteral("Сохранить"), this), "SaveBitBtn");
    CancelBitBtn = named(new QPushButton(QStringLiteral("Выйти"), this), "CancelBitBtn");
    row->addWidget(SplitCheckBox);
    row->addWidget(SizeSpinEdit);
    row->addWidget(Label1);
    row->addStretch(1);
    row->addWidget(SaveBitBtn);
    row->addWidget(CancelBitBtn);
    layout->addLayout(row);

    SaveDialog1 = named(new QFileDialog(this), "SaveDialog1");
    SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "lesson" is returned as "lesson.txt".
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog1->setNameFilters({QStringLiteral("Текстовые файлы (UTF8) (*.txt)")});

    connect(SaveBitBtn, &QPushButton::clicked, this, &TForm3::SaveBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The lines must be in m_form before exec(), because the save button reads them from there while
// this call is still blocked.
int TForm3::showPrepared(const akc::Lines& lines, const QString& documentFileName) {
    m_form.PreparedLines = lines;
    m_documentFileName = documentFileName;
    Memo1->setPlainText(qs(akc::joinLines(lines, "\n")));
    return exec();
}

void TForm3::SaveBitBtnClick() {
    // The dialog offers the document's own folder and name: the program's folder
    // may not be writable.
    SaveDialog1->setDirectory(documentFolder(m_documentFileName));
    const QString base = QFileInfo(m_documentFileName).completeBaseName();
    // completeBaseName() cuts only the last extension, so "book.part1.fb2" is offered as
    // "book.part1.txt". With no document name the pattern "*.txt" stands in the name field
    // instead.
    SaveDialog1->selectFile(base.isEmpty() ? QStringLiteral("*.txt") : base + QStringLiteral(".txt"));
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    saveAs(SaveDialog1->selectedFiles().first());
}

bool TForm3::saveAs(const QString& fileName) {
    const bool split = SplitCheckBox->isChecked();
    // A save that fails leaves the lines as they were, so a retry writes what the
    // first attempt would have written.
    const akc::Lines before = m_form.PreparedLines;
    try {
        // The wait object lives only inside the try block, so it is gone before either message box
        // opens.
        WaitCursor wait;
        // The size goes in before the call that does the writing, and it is passed even when the
        // split box is clear.
        m_form.SetSpliteSize(SizeSpinEdit->value());
        m_form.SpliteCurrentWindow(toPath(fileName), split);
    } catch (const akc::UserError& e) {
        m_form.PreparedLines = before;
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return false;
    }
    QMessageBox::information(this, QStringLiteral("Акцентум"),
                             split ? QStringLiteral("Разбиение файла на части закончено.")
                                   : QStringLiteral("Файл сохранен."));
    return true;
}

} // namespace akc::gui
