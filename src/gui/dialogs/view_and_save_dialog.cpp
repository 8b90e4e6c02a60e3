/*
 * Lets the user look through a prepared text and save it whole or split. The text is kept twice:
 * m_form.PreparedLines is what gets saved, and textEdit only displays it, which is why it is
 * read-only. Control runs from showPrepared() into the modal loop, from there through
 * saveButtonClick() to the file dialog, and on to saveAs(), which reads the split box and the size
 * at that moment. The window closes through cancelButton or the usual dialog keys, not through a
 * save.
 */
#include "dialogs/view_and_save_dialog.h"

#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/text/error.h"
#include "dialogs/lines_frame.h"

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

ViewAndSaveDialog::ViewAndSaveDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("viewAndSaveDialog"));
    setWindowTitle(QStringLiteral("Просмотр и сохранение"));
    resize(760, 520);
    buildUi();
}

void ViewAndSaveDialog::buildUi() {
    auto* layout = new QVBoxLayout(this);
    textEdit = named(new QPlainTextEdit(this), "textEdit");
    textEdit->setReadOnly(true);
    layout->addWidget(textEdit, 1);

    auto* row = new QHBoxLayout;
    SplitCheckBox = named(new QCheckBox(QStringLiteral("Разбить на файлы размером"), this), "SplitCheckBox");
    SplitCheckBox->setChecked(true);
    SizeSpinEdit = named(new QSpinBox(this), "SizeSpinEdit");
    // QSpinBox holds typed values to this range as well, so saveAs() passes on a size from 5 to 60
    // without checking it again.
    SizeSpinEdit->setRange(5, 60);
    SizeSpinEdit->setValue(10);
    sizeLabel =
        named(new QLabel(QStringLiteral("Кбайт \n(10 Кбайт - около 5 минут звучания)"), this), "sizeLabel");
    saveButton = named(new QPushButton(QStringLiteral("Сохранить"), this), "saveButton");
    cancelButton = named(new QPushButton(QStringLiteral("Выйти"), this), "cancelButton");
    row->addWidget(SplitCheckBox);
    row->addWidget(SizeSpinEdit);
    row->addWidget(sizeLabel);
    row->addStretch(1);
    row->addWidget(saveButton);
    row->addWidget(cancelButton);
    layout->addLayout(row);

    saveDialog = named(new QFileDialog(this), "saveDialog");
    // Qt's own dialog is used so that these settings look the same on each platform. The second
    // option hides the "(*.txt)" part of the file type in the list.
    saveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setFileMode(QFileDialog::AnyFile);
    saveDialog->setDefaultSuffix(QStringLiteral("txt"));
    saveDialog->setNameFilters({QStringLiteral("Текстовые файлы (UTF8) (*.txt)")});

    connect(saveButton, &QPushButton::clicked, this, &ViewAndSaveDialog::saveButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Each call replaces the lines and the document name of the call before, so one dialog object can
// serve many texts. The controls are not reset, and the split choice and size carry over to the
// next showing.
int ViewAndSaveDialog::showPrepared(const akc::Lines& lines, const QString& documentFileName) {
    m_form.PreparedLines = lines;
    m_documentFileName = documentFileName;
    textEdit->setPlainText(qs(akc::joinLines(lines, "\n")));
    return exec();
}

void ViewAndSaveDialog::saveButtonClick() {
    // The dialog offers the document's own folder and name: the program's folder
    // may not be writable.
    saveDialog->setDirectory(documentFolder(m_documentFileName));
    // For "/texts/tale.ch2.epub" the base is "tale.ch2" and the offered name "tale.ch2.txt". The
    // empty base has its own case because appending the extension would offer a bare ".txt".
    const QString base = QFileInfo(m_documentFileName).completeBaseName();
    saveDialog->selectFile(base.isEmpty() ? QStringLiteral("*.txt") : base + QStringLiteral(".txt"));
    if (saveDialog->exec() != QDialog::Accepted || saveDialog->selectedFiles().isEmpty())
        return;
    saveAs(saveDialog->selectedFiles().first());
}

// Works without showPrepared() too, as long as PreparedLines has been filled; the controls then
// hold their current values, at first a split with size 10.
bool ViewAndSaveDialog::saveAs(const QString& fileName) {
    const bool split = SplitCheckBox->isChecked();
    // A save that fails leaves the lines as they were, so a retry writes what the
    // first attempt would have written.
    const akc::Lines before = m_form.PreparedLines;
    try {
        WaitCursor wait;
        // setSplitSize() has to come before splitCurrentText(), whose arguments carry only the
        // path and the split choice.
        m_form.setSplitSize(SizeSpinEdit->value());
        m_form.splitCurrentText(toPath(fileName), split);
    } catch (const akc::UserError& e) {
        // The lines are put back before the message box opens, so they are already whole while the
        // user reads the error.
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
