#pragma once
// LinesFrame: a memo with a "Сохранить" button that writes its lines to a text file.
// Placed on a page of the main window by the text utilities.
//
// Public face:
//   LinesFrame* f = new LinesFrame(parent);
//   f->setLines(lines);              // what the memo shows (UTF-8 lines)
//   f->setSaveFolder(folder);        // where the save dialog opens (the open
//                                    //  document's folder; empty = the home folder)
//   f->textEdit                         // the memo itself, editable by the user
// The button writes the memo's lines, each ended by CR LF, replacing the chosen
// file whole or not at all; a failure is shown in a message naming the file.
#include "core/text/lines.h"

#include <QString>
#include <QWidget>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace akc::gui {

class LinesFrame : public QWidget {
    Q_OBJECT
public:
    explicit LinesFrame(QWidget* parent = nullptr);

    void setLines(const akc::Lines& lines);
    akc::Lines lines() const;
    void setSaveFolder(const QString& folder) { m_saveFolder = folder; }

    // Writes the memo to fileName; false (after the message) when it can't be written.
    bool saveTo(const QString& fileName);
    void saveButtonClick();

    QPlainTextEdit* textEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QFileDialog* WordsSaveDialog = nullptr;

private:
    QString m_saveFolder;
};

// The folder file dialogs of a document's results open in: the document's own
// folder when it has one, else the home folder (the program's folder may not be
// writable).
QString documentFolder(const QString& documentFileName);

} // namespace akc::gui
