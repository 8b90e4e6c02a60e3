#pragma once
// The open document: loading with the encoding guess, normalisation, PrepareText,
// the text work of FilePrepare, status counts and saving.
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace akc {

class Progress;

// The encoding guess on raw bytes: "", "ucs2be", a "{%encoding NAME" directive's
// normalised name, "utf8", or "cp1251" (the legacy 8-bit code page).
std::string guessEncoding(std::string_view bytes);

struct TxtFile {
    Lines lines;               // after decoding, NBSP and the replacement table
    std::string encodingLabel; // "UTF8", "Unicode", "Windows", or the guessed name
};
// Reads, detects the encoding, normalises. Throws UserError when unreadable.
TxtFile readTxtFile(const std::string& fileName);
// The same on bytes already in memory.
TxtFile decodeTxtBytes(std::string_view bytes);

// Cuts lines longer than 1024 characters after , . ; (or , ; when !cutAtFullStop).
Lines PrepareText(const Lines& lines, bool cutAtFullStop);

struct OpenedDocument {
    Lines viewLines;           // what the text view shows
    Lines preparedLines;       // PreparedLines
    std::string encodingLabel; // the caption of the "Кодировка" item; unchanged for .fb2
    bool fb2 = false;
};
// The text work of FilePrepare for both branches (.fb2 by lower-cased extension).
// Throws UserError: "Файл NAME не найден.", "Ошибка: файл не является fb2-файлом.", read errors.
OpenedDocument openDocument(const std::string& fileName, Progress* progress = nullptr);

struct TextCounts {
    std::size_t words = 0; // over StatusWordDelimiters
    std::size_t chars = 0; // code points, CR LF = 2
};
TextCounts countText(std::string_view wholeText);
// FileName + ". Cлов: " + W + ". Cимволов: " + C (Latin C).
std::string documentStatusText(const std::string& fileName, const TextCounts& counts);

enum class SaveEncoding { Utf8, Windows1251 };
// The save dialog's file type (1 auto, 2 ANSI, 3 UTF8, 4 all) and the current label.
SaveEncoding chooseSaveEncoding(int filterIndex, std::string_view encodingLabel);
// The bytes a save writes for the view's whole text (lines joined by CR LF).
std::string encodeForSave(std::string_view wholeText, SaveEncoding encoding);
// Writes atomically; throws UserError on failure.
void saveDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding);

} // namespace akc
