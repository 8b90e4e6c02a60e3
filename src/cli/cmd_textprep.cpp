// contents, clean: the table-of-contents split and the text clean-ups, each as the
// program's command does it, every question answered yes.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/document_input.h"
#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"

#include "core/textprep/book_chapters.h"
#include "core/textprep/contents.h"
#include "core/textprep/foreign_words.h"
#include "core/textprep/names.h"
#include "core/textprep/notes.h"
#include "core/textprep/paragraphs.h"
#include "core/textprep/spaced_words.h"

#include <cstdint>
#include <iostream>

namespace akc::cli {
namespace {

// Writes by explicit length, so a zero byte inside the text does not cut it short. The flush puts
// the output out before any later progress or error text on stderr.
void writeBytes(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
}

// A whole-number option within [lo, hi]; nullopt (after the usage message) otherwise.
std::optional<int> rangedOption(const std::string& cmd, const ParsedArgs& p, const std::string& name,
                                int fallback, int lo, int hi) {
    // The fallback is turned into text and takes the same path as a typed value, so it must itself
    // lie within [lo, hi]. For --style, a missing option becomes "1" and passes the range 1 to 3,
    // while a typed 4 ends in the usage message.
    auto v = parseCount(p.value(name, std::to_string(fallback)));
    if (!v || *v < lo || *v > hi) {
        usageError(cmd, name + ": число от " + std::to_string(lo) + " до " + std::to_string(hi));
        return std::nullopt;
    }
    return v;
}

// Prints the contents table and, with --split, also writes the parts from the same entries, so the
// files follow the printed list. Option errors return before the document is opened.
int runContents(const Args& args) {
    const std::string cmd = "contents";
    auto parsed = parseArgs(cmd, args, {{"--split", "имя файла"}, {"--pause", "число"}});
    if (!parsed)
        return kUsage;
    if (parsed->has("--pause") && !parsed->has("--split"))
        return usageError(cmd, "--pause - только вместе с --split");
    // Stays 0 when --pause is absent. The range check is called only when the option is given,
    // since its fallback is kContentsPauseMin and would otherwise replace the 0.
    int pause = 0;
    if (parsed->has("--pause")) {
        auto v =
            rangedOption(cmd, *parsed, "--pause", kContentsPauseMin, kContentsPauseMin, kContentsPauseMax);
        if (!v)
            return kUsage;
        pause = *v;
    }
    const Lines lines = openDocumentAndWarn(parsed->positionals[0]).viewLines;
    const std::vector<ContentsEntry> entries = BuildContents(lines);
    std::string out;
    for (const auto& e : entries)
        out += std::to_string(e.line) + "\t" + tsvField(e.text) + "\n";
    // The table is flushed before any part is written, so it is already out if the splitting
    // fails.
    writeBytes(out);
    if (!parsed->has("--split"))
        return kOk;
    TerminalProgress progress;
    const ContentsSplitResult r =
        WriteContentsParts(lines, entries, parsed->value("--split"), pause, progress);
    out.clear();
    // The names of the parts already written are printed before the error is looked at, so after a
    // partial failure the user still learns which files exist.
    for (const auto& name : r.written)
        out += name + "\n";
    writeBytes(out);
    if (!r.error.empty()) {
        std::cerr << r.error << "\n";
        return kUserError;
    }
    return kOk;
}

// Prints tagged rows for the book's data first, then the chapter rows, which start with a line
// number instead of a tag.
int runChapters(const Args& args) {
    auto parsed = parseArgs("chapters", args, {});
    if (!parsed)
        return kUsage;
    const std::string& file = parsed->positionals[0];
    const OpenedDocument doc = openDocumentAndWarn(file);
    // bookInfoFor gets the parsed book only when the document is one; otherwise the pointer is
    // null and the file name and lines are what it has to work from. The pointer refers into doc,
    // which lives until the end of this function.
    const BookInfo info = bookInfoFor(file, doc.viewLines, doc.isBook() ? &doc.book : nullptr);
    std::string out;
    for (const auto& author : info.metadata.authors)
        out += "автор\t" + tsvField(author) + "\n";
    // The title row is printed even when the title is empty, whereas authors give one row each and
    // the cover row appears only when there are image bytes.
    out += "название\t" + tsvField(info.metadata.title) + "\n";
    if (!info.metadata.cover.bytes.empty())
        out += "обложка\t" + tsvField(info.metadata.cover.mimeType) + "\t" +
               std::to_string(info.metadata.cover.bytes.size()) + "\n";
    for (const auto& c : info.chapters)
        out += std::to_string(c.line) + "\t" + tsvField(c.title) + "\n";
    writeBytes(out);
    return kOk;
}

// Names differs from the other kinds: its result is a list of words and not a changed document.
enum class Clean { Paragraphs, NoWrap, Pauses, Latin, Spaced, Notes, Names };

// Matches the whole word exactly, case included, so "Latin" gives nullopt and runClean reports a
// usage error. A new Clean value needs a row in this table, or it cannot be chosen from the
// command line.
std::optional<Clean> cleanKind(const std::string& s) {
    static const std::pair<const char*, Clean> kinds[] = {{"paragraphs", Clean::Paragraphs},
                                                          {"nowrap", Clean::NoWrap},
                                                          {"pauses", Clean::Pauses},
                                                          {"latin", Clean::Latin},
                                                          {"spaced", Clean::Spaced},
                                                          {"notes", Clean::Notes},
                                                          {"names", Clean::Names}};
    for (const auto& [name, kind] : kinds)
        if (s == name)
            return kind;
    return std::nullopt;
}

// The command's own message when it ends without a change; the text stays as it was.
std::string tellUnchanged(std::string_view message, const std::string& text) {
    // The message goes to stderr so that stdout carries nothing but the document, which may be
    // redirected to a file.
    std::cerr << message << "\n";
    return text;
}

// Returns what goes to stdout for the chosen kind. pause matters only to Pauses and style only to
// Notes. The kinds that search first return the text unchanged, with a message, when there is
// nothing to do.
std::string cleanText(Clean kind, const std::string& text, int pause, int style) {
    switch (kind) {
    case Clean::Paragraphs:
        return *AbzacText(text);
    case Clean::NoWrap:
        return *NoWrapText(text);
    case Clean::Pauses:
        return *separateParagraphText(text, pause);
    case Clean::Latin: {
        const auto hits = FindForeignWords(text);
        if (hits.empty())
            return tellUnchanged(kNoForeignWordsMessage, text);
        // One true per hit accepts every replacement, standing in for the user's ticks. The vector
        // has to be as long as hits: three hits give three trues.
        return MendForeignWords(text, hits, std::vector<bool>(hits.size(), true)).text;
    }
    case Clean::Spaced: {
        const auto rows = FindSpacedRows(text);
        if (rows.empty())
            return tellUnchanged(kNoSpacedWordsMessage, text);
        return CloseUpSpacedRows(text, rows, std::vector<bool>(rows.size(), true)).text;
    }
    case Clean::Notes: {
        const NotesPlan plan = PrepareNotes(text);
        // Any status but Ready ends here with the plan's own message, so InsertNotes only ever
        // sees a ready plan.
        if (plan.status != NotesStatus::Ready)
            return tellUnchanged(plan.message(), text);
        // The option counts styles from 1 while InsertNotes takes them from 0, so --style 3 is
        // passed as 2.
        return InsertNotes(text, plan, style - 1);
    }
    case Clean::Names:
        // Leaves the switch for the list code below; every other kind has returned by then.
        break;
    }
    // The total goes to stderr even when it is zero, and an empty list then gives empty output.
    const auto names = NameList(text);
    std::cerr << totalStatusText(names.size()) << "\n";
    std::string out;
    for (const auto& n : names)
        out += n + "\n";
    return out;
}

// Checks the kind, then the options, and only then opens the file, so a usage error costs no
// document loading. A clean-up that finds nothing to change still returns kOk.
int runClean(const Args& args) {
    const std::string cmd = "clean";
    // The final 2 matches the two positionals read below: the kind at index 0 and the file at
    // index 1.
    auto parsed = parseArgs(cmd, args, {{"--pause", "число"}, {"--style", "1, 2 или 3"}}, 2);
    if (!parsed)
        return kUsage;
    const auto kind = cleanKind(parsed->positionals[0]);
    if (!kind)
        return usageError(cmd, "неизвестная очистка \"" + parsed->positionals[0] +
                                   "\": paragraphs, nowrap, pauses, latin, spaced, notes или names");
    // An option that belongs to another kind is refused instead of being ignored, even if its
    // value is in range. This test needs a known kind, so it follows the check above.
    if (parsed->has("--pause") && *kind != Clean::Pauses)
        return usageError(cmd, "--pause - только для pauses");
    if (parsed->has("--style") && *kind != Clean::Notes)
        return usageError(cmd, "--style - только для notes");
    // Both values are worked out for every kind. After the two checks above at most one of them
    // was typed by the user, and the other comes from its fallback.
    auto pause = rangedOption(cmd, *parsed, "--pause", kParagraphPauseDefault, 0, kParagraphPauseMax);
    auto style = rangedOption(cmd, *parsed, "--style", 1, 1, 3);
    if (!pause || !style)
        return kUsage;
    const std::string text = documentTextOf(parsed->positionals[1]);
    writeBytes(cleanText(*kind, text, *pause, *style));
    return kOk;
}

// The limits 500 and 1200 in this help are plain text, while runContents checks against
// kContentsPauseMin and kContentsPauseMax; a change to those must be repeated here.
Register contents{
    Command{"contents", "оглавление документа и разбивка по нему",
            "Использование: akcentum-cli contents ФАЙЛ [--split ИМЯ] [--pause МС]\n\n"
            "Открывает документ, как команда open, и строит оглавление, как команда \"Разбить файл на\n"
            "части по оглавлению\": первая строка текста, затем каждая строка-заголовок. Выводит TSV:\n"
            "номер строки (с 0) и текст пункта. С --split записывает части по всем пунктам -\n"
            "ИМЯ_001.txt, ИМЯ_002.txt... (UTF-8 с меткой порядка байтов) - и выводит их имена.\n\n"
            "  --split ИМЯ  записать части\n"
            "  --pause МС   вставить паузу МС миллисекунд (от 500 до 1200) после заголовка каждой части\n",
            runContents}};

// The row tags quoted in this help are the literals that runChapters prints, so the two have to
// change together.
Register chapters{Command{
    "chapters", "главы и данные книги для аудиокниги",
    "Использование: akcentum-cli chapters ФАЙЛ\n\n"
    "Открывает документ, как команда open, и выводит TSV: строки \"автор\", \"название\" и\n"
    "\"обложка\" (тип и размер в байтах, если она есть), затем по строке на главу - номер\n"
    "строки, с которой она начинается (с 0), и заголовок. Главы FB2 - разделы с заголовками\n"
    "(вложенные тоже) и каждое тело примечаний целиком; главы EPUB - пункты его оглавления\n"
    "(nav или NCX, вложенные тоже), без оглавления - заголовки h1-h6; главы текста - заголовки, которые\n"
    "находит команда contents. Первая глава начинается со строки 0; книга без заголовков -\n"
    "одна глава с названием книги. Название текста - имя файла без расширения.\n",
    runChapters}};

// The kinds listed here repeat the table in cleanKind and the error text in runClean; a new kind
// has to be added in all three places.
Register clean{
    Command{"clean", "очистка текста: абзацы, переносы, паузы, латиница, разрядка, примечания, имена",
            "Использование: akcentum-cli clean ВИД ФАЙЛ [--pause МС] [--style 1|2|3]\n\n"
            "Открывает документ, как команда open, выполняет над ним команду программы, отвечая \"Да\"\n"
            "на все вопросы и отмечая все найденное, и выводит получившийся документ (строки через\n"
            "CR LF, без перевода строки в конце). Если команде нечего менять, её сообщение идёт в stderr,\n"
            "а документ выводится как был.\n\n"
            "  paragraphs  \"Отделить абзацы пустой строкой\"\n"
            "  nowrap      \"Удалить перенос слов в тексте\"\n"
            "  pauses      \"Отделить абзац паузой\"; --pause МС - пауза от 0 до 1200 (по умолчанию 500)\n"
            "  latin       \"Поиск слов не русского алфавита\": латинские буквы-двойники заменены русскими\n"
            "  spaced      \"Поиск текста в разрядку\": слова в разрядку сжаты\n"
            "  notes       \"Вставка примечаний в текст\"; --style: 1 [примечание: текст - конец\n"
            "              примечания] (по умолчанию), 2 [примечание: текст], 3 [текст]\n"
            "  names       \"Список названий, имен и аббревиатур\": выводит список, по слову в строке;\n"
            "              \"Всего : N\" - в stderr\n",
            runClean}};

} // namespace
} // namespace akc::cli
