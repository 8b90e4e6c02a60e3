#pragma once
// The open document: loading with the encoding guess, normalisation, PrepareText,
// the text work of FilePrepare, status counts and saving.
#include "core/document/book_info.h"
#include "core/document/fb2_chapters.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace akc {

class Progress;

// The encoding guess on raw bytes: "", "ucs2be", a "{%encoding NAME" directive's
// normalised name, "utf8" (also UTF-8 with a few ill-formed pieces, see isMostlyUtf8),
// or "cp1251" (the legacy 8-bit code page).
std::string guessEncoding(std::string_view bytes);

struct TxtFile {
    Lines lines;               // after decoding, NBSP and the replacement table
    std::string encodingLabel; // "UTF8", "Unicode", "Windows", or the guessed name
    std::size_t badUtf8 = 0;   // ill-formed UTF-8 pieces, each shown as U+FFFD
};
// Reads, detects the encoding, normalises. Throws UserError when unreadable.
TxtFile readTxtFile(const std::string& fileName);
// The same on bytes already in memory.
TxtFile decodeTxtBytes(std::string_view bytes);
// Throws the UserError readTxtFile refuses a binary file with (a NUL character anywhere),
// naming fileName.
void refuseBinaryText(std::string_view bytes, const std::string& fileName);

// Cuts lines longer than 1024 characters after , . ; (or , ; when !cutAtFullStop).
// The length test counts code points, the cut point is a byte position; a piece
// always ends on a whole character. Linear in the line's length.
Lines PrepareText(const Lines& lines, bool cutAtFullStop);
// The same, taking over the lines' storage.
Lines PrepareText(Lines&& lines, bool cutAtFullStop);

// The blank-line rule of a converted FB2 book: lines holding line breaks are split,
// a run of n blank lines becomes min(n - 1, 2) empty lines.
Lines collapseFb2BlankLines(const Lines& workLines);
// The same, taking the work lines over; each chapter's line becomes the first line
// shown with text at or after its start (starts in order, one for each chapter). A
// chapter with no text after its start is dropped.
Lines collapseFb2BlankLines(Lines&& workLines, const std::vector<WorkLinePlace>& starts,
                            std::vector<Chapter>& chapters);

struct TextCounts {
    std::size_t words = 0; // over StatusWordDelimiters
    std::size_t chars = 0; // code points, CR LF = 2
};

// What a file is opened as, by its lower-cased extension: .fb2 and .epub are books
// converted to text, anything else is a text file.
enum class DocumentFormat { Text, Fb2, Epub };
DocumentFormat documentFormatOf(const std::string& fileName);

struct OpenedDocument {
    Lines viewLines;           // what the text view shows
    Lines preparedLines;       // PreparedLines
    std::string encodingLabel; // the caption of the "Кодировка" item; unchanged (empty) for a book
    DocumentFormat format = DocumentFormat::Text;
    BookInfo book;           // a book: what its conversion recorded, chapters on viewLines
    TextCounts counts;       // of the view's whole text, for the status bar
    std::size_t badUtf8 = 0; // ill-formed UTF-8 pieces of a text file, each shown as U+FFFD
    // The text is a conversion of a book (FB2, EPUB): saving writes text, never over the book.
    bool isBook() const { return format != DocumentFormat::Text; }
};
// The kinds of file openDocument reads, as the dialogs that choose books offer them
// (any other file is read as text).
struct DocumentFileKind {
    std::string_view name;
    std::string_view pattern;
};
inline constexpr DocumentFileKind kDocumentFileKinds[] = {
    {"Текстовые файлы", "*.txt"}, {"Файлы Fb2", "*.fb2"}, {"Книги EPUB", "*.epub"}};

// The one way a document is opened, whatever its format (every command, the window's
// "Открыть", the recent list and the batch commands come here): the text work of
// FilePrepare for a text file, the conversion of an FB2 or EPUB book.
// Throws UserError: "Файл NAME не найден.", "Ошибка: файл не является fb2-файлом.", an EPUB's
// messages (see readEpubBook), read errors, a folder, a binary file. Nothing is returned
// half-done.
OpenedDocument openDocument(const std::string& fileName, Progress* progress = nullptr);

TextCounts countText(std::string_view wholeText);
// The same as countText(joinLines(lines)) without building the text.
TextCounts countLines(const Lines& lines);
// FileName + ". Cлов: " + W + ". Cимволов: " + C (Latin C).
std::string documentStatusText(const std::string& fileName, const TextCounts& counts);
// What the user is told of a text file's damaged UTF-8 (badUtf8 > 0): «Повреждённых мест
// в UTF-8: N (заменены знаком «�»).»
std::string badUtf8Notice(std::size_t badUtf8);

// Utf8WithBom: UTF-8 beginning with the byte-order mark (added when the text lacks it).
enum class SaveEncoding { Utf8, Utf8WithBom, Windows1251 };
// The save dialog's file type (1 auto, 2 ANSI, 3 UTF8, 4 all) and the current label. The
// byte-order mark is the file's, not its text's: a file opened with one (the labels
// "UTF8", "Unicode", "ucs2be") is saved in UTF-8 with it.
SaveEncoding chooseSaveEncoding(int filterIndex, std::string_view encodingLabel);
// The bytes a save writes for the view's whole text (lines joined by CR LF).
std::string encodeForSave(std::string_view wholeText, SaveEncoding encoding);
// What a Windows-1251 save drops from the text, the leading byte-order mark aside
// (that one is meant to go): stress marks (U+0301) and all other characters.
struct Cp1251Losses {
    std::size_t stressMarks = 0;
    std::size_t others = 0;
    bool any() const { return stressMarks + others > 0; }
};
Cp1251Losses cp1251Losses(std::string_view wholeText);
// The question before such a save: «В тексте есть символы, которых нет в кодировке
// Windows-1251 (знаков ударения: N, других: M). Сохранить в UTF-8?»
std::string cp1251LossQuestion(const Cp1251Losses& losses);
// Writes atomically; throws UserError on failure.
void saveDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding);
// The status text after a save: "Файл " + name + " сохранен.".
std::string savedStatusText(const std::string& fileName);
// The status text after a Windows-1251 save that dropped what the code page lacks:
// how many stress marks (and other characters) the file does not hold.
std::string savedWithLossesStatusText(const std::string& fileName, const Cp1251Losses& losses);

} // namespace akc
