// open, info, prepared: a document opened as the program opens it.
#include "cli/command.h"

#include "core/document/document.h"

#include <iostream>

namespace akc::cli {
namespace {

void writeBytes(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
}

int runOpen(const Args& args) {
    std::string file, out;
    bool ansi = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (i + 1 >= args.size())
                return usageError("open", "после -o нужно имя файла");
            out = args[++i];
        } else if (a == "--ansi") {
            ansi = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usageError("open", "неизвестный параметр " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return usageError("open", "лишний аргумент " + a);
        }
    }
    if (file.empty())
        return usageError("open", "не указан файл");
    if (ansi && out.empty())
        return usageError("open", "--ansi действует только вместе с -o");

    OpenedDocument doc = openDocument(file);
    std::string text = joinLines(doc.viewLines);
    if (out.empty()) {
        writeBytes(encodeForSave(text, SaveEncoding::Utf8));
        return kOk;
    }
    // As "Сохранить как..." with the file type UTF8 (3) or ANSI (2).
    saveDocument(out, text, chooseSaveEncoding(ansi ? 2 : 3, doc.encodingLabel));
    return kOk;
}

// The single FILE argument of info and prepared.
bool oneFile(const std::string& command, const Args& args, std::string& file, int& status) {
    if (args.size() != 1 || args[0].empty() || (args[0][0] == '-' && args[0] != "-")) {
        status = usageError(command, args.empty() ? "не указан файл" : "ожидается ровно один файл");
        return false;
    }
    file = args[0];
    return true;
}

int runInfo(const Args& args) {
    std::string file;
    int status = kOk;
    if (!oneFile("info", args, file, status))
        return status;
    OpenedDocument doc = openDocument(file);
    // A .fb2 leaves the encoding item as it was: at start it reads "Неопределена".
    std::string label = doc.fb2 ? "Неопределена" : doc.encodingLabel;
    std::cout << "encoding: " << label << "\nwords: " << doc.counts.words << "\nchars: " << doc.counts.chars
              << "\n";
    return kOk;
}

int runPrepared(const Args& args) {
    std::string file;
    int status = kOk;
    if (!oneFile("prepared", args, file, status))
        return status;
    OpenedDocument doc = openDocument(file);
    std::string text;
    for (const auto& line : doc.preparedLines) {
        text += line;
        text += "\r\n";
    }
    writeBytes(text);
    return kOk;
}

Register open{Command{"open", "открыть документ .txt или .fb2 и вывести его текст",
                      "Использование: akcentum-cli open ФАЙЛ [-o ВЫХОД] [--ansi]\n\n"
                      "Открывает текстовый файл или книгу FB2 так же, как программа: определяет кодировку,\n"
                      "заменяет типографские последовательности, режет длинные строки, преобразует FB2.\n"
                      "Без -o выводит документ в UTF-8 (строки через CR LF, без перевода строки в конце).\n\n"
                      "  -o ВЫХОД  записать документ в файл, как \"Сохранить как...\" (UTF-8)\n"
                      "  --ansi    вместе с -o: записать в кодировке Windows-1251\n",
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
