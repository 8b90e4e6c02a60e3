// open, info, prepared: a document opened as the program opens it.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/document_input.h"
#include "cli/document_output.h"

#include "core/document/document.h"

#include <iostream>

namespace akc::cli {
namespace {

// Writes exactly the bytes given, adding no line break, so the CR LF endings and the end of the
// text stay as the caller built them.
void writeBytes(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
}

// Opens the document, joins its view lines and hands the text to writeDocument together with the
// encoding chosen for saving. The same path serves a file and stdout, where an empty `out` stands
// for "no -o".
int runOpen(const Args& args) {
    auto parsed = parseArgs("open", args, {{"-o", "имя файла"}, {"--ansi", ""}});
    if (!parsed)
        return kUsage;
    const std::string file = parsed->positionals[0];
    const std::string out = parsed->value("-o");
    const bool ansi = parsed->has("--ansi");
    // Refused before the document is opened: the option picks the encoding of a saved file and
    // would have no effect on what is printed.
    if (ansi && out.empty())
        return usageError("open", "--ansi действует только вместе с -o");

    // The document is opened before the output name is checked, because whether it is a book is
    // known from `doc`. A plain text may be saved over itself: its lines are already in memory
    // when writeDocument runs.
    OpenedDocument doc = openDocumentAndWarn(file);
    // Plain text over the book it came from (.fb2, .epub) would destroy the book.
    if (doc.isBook())
        refuseOutputOverInput(out, {file});
    // As "Сохранить как..." with the file type UTF8 (3) or ANSI (2).
    writeDocument(out, joinLines(doc.viewLines), chooseSaveEncoding(ansi ? 2 : 3, doc.encodingLabel));
    return kOk;
}

// Opens the document in full just to report on it; the counts are the ones made while opening, not
// computed here.
int runInfo(const Args& args) {
    auto parsed = parseArgs("info", args, {});
    if (!parsed)
        return kUsage;
    const std::string& file = parsed->positionals[0];
    OpenedDocument doc = openDocumentAndWarn(file);
    // A book leaves the encoding item as it was: at start it reads "Неопределена".
    std::string label = doc.isBook() ? "Неопределена" : doc.encodingLabel;
    // The three labels and their order are the format a script reads, so a new value is better
    // added after them than between.
    std::cout << "encoding: " << label << "\nwords: " << doc.counts.words << "\nchars: " << doc.counts.chars
              << "\n";
    return kOk;
}

// Prints preparedLines, not the viewLines that open prints, so the two commands can give different
// text for one document.
int runPrepared(const Args& args) {
    auto parsed = parseArgs("prepared", args, {});
    if (!parsed)
        return kUsage;
    const std::string& file = parsed->positionals[0];
    OpenedDocument doc = openDocumentAndWarn(file);
    std::string text;
    // A CR LF follows the last line too, unlike joinLines, which puts none at the end: "a" and "b"
    // become "a\r\nb\r\n". A document with no prepared lines gives empty output.
    for (const auto& line : doc.preparedLines) {
        text += line;
        text += "\r\n";
    }
    writeBytes(text);
    return kOk;
}

Register open{
    Command{"open", "открыть документ .txt, .fb2 или .epub и вывести его текст",
            "Использование: akcentum-cli open ФАЙЛ [-o ВЫХОД] [--ansi]\n\n"
            "Открывает текстовый файл или книгу FB2 или EPUB так же, как программа: определяет\n"
            "кодировку, заменяет типографские последовательности, режет длинные строки,\n"
            "преобразует книгу в текст. Книга сохраняется только как текст (TXT), не поверх себя.\n"
            "Без -o выводит документ в UTF-8 (строки через CR LF, без перевода строки в конце).\n\n"
            "  -o ВЫХОД  записать документ в файл, как \"Сохранить как...\" (UTF-8)\n"
            "  --ansi    вместе с -o: записать в кодировке Windows-1251; символы, которых в ней\n"
            "            нет (знаки ударения и другие), пропускаются, их число выводится в stderr\n",
            runOpen}};

Register info{Command{"info", "кодировка и число слов и символов документа",
                      "Использование: akcentum-cli info ФАЙЛ\n\n"
                      "Открывает документ, как команда open, и выводит три строки:\n"
                      "  encoding: КОДИРОВКА   (пункт меню \"Кодировка\")\n"
                      "  words: W              (слова строки состояния)\n"
                      "  chars: C              (символы строки состояния, перевод строки = 2)\n",
                      runInfo}};

Register prepared{Command{"prepared", "подготовленные строки документа (PreparedLines)",
                          "Использование: akcentum-cli prepared ФАЙЛ\n\n"
                          "Открывает документ, как команда open, и выводит подготовленные строки,\n"
                          "каждую с CR LF в конце.\n",
                          runPrepared}};

} // namespace
} // namespace akc::cli
