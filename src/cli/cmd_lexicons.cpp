// pls index, pls lookup, phonemes, split: the PLS index, the phoneme substitution
// and the view-and-save parts.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/document_input.h"
#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"

#include "core/document/document.h"
#include "core/lexicons/dictionary_list.h"
#include "core/lexicons/phonemes.h"
#include "core/lexicons/pls_index.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/textprep/view_and_save.h"

#include <cstdint>
#include <iostream>

namespace akc::cli {
namespace {

// Two answers about one build, used for different decisions: `whole` picks the exit code, `read`
// tells whether the index is worth writing. Three lexicons of which one breaks off halfway give
// whole = false and read = 3, so the index file is written and the command still ends with
// kUserError.
struct BuildResult {
    bool whole = true;    // every lexicon was read whole
    std::size_t read = 0; // lexicons read, whole or in part
};

// Indexes the lexicons in order; their messages go to stderr.
BuildResult buildIndex(const Lines& lexicons, PLSIndex& index, bool quiet) {
    // Thrown before the progress line appears. Of the callers' sources only a list file can be
    // empty here: runPlsIndex has already refused a call with neither a list nor files.
    if (lexicons.empty())
        throw UserError(std::string(kEmptyListMessage));
    BuildResult r;
    bool ready = false;
    TerminalProgress progress(quiet, "словарей");
    progress.status("Индексация словарей PLS:");
    // IndexingPLS fills `index` through the reference and reports trouble through the callback.
    // One message is enough to clear `whole`, so a message added there for mere information would
    // change the exit code of pls index and phonemes.
    r.read = IndexingPLS(lexicons, index, ready, progress, [&](const std::string& m) {
                 progress.note(m);
                 r.whole = false;
             }).lexiconsRead;
    return r;
}

// Takes the lexicons from a list file or from the command line, builds the index, writes it when
// -o is given and prints its size. An incomplete build is still saved, so a script has to look at
// the exit code and not just for the presence of the file.
int runPlsIndex(const Args& args) {
    const std::string cmd = "pls index";
    // The minimum is 0 because with --list there are no file arguments; SIZE_MAX leaves the number
    // of lexicons open.
    auto parsed =
        parseArgs(cmd, args, {{"--list", "имя списка"}, {"-o", "имя файла"}, {"--quiet", ""}}, 0, SIZE_MAX);
    if (!parsed)
        return kUsage;
    const bool list = parsed->has("--list");
    // Both sides are equal when the sources are both given (true == true) or both absent (false ==
    // false), so this one test demands exactly one of them.
    if (list == !parsed->positionals.empty())
        return usageError(cmd, "укажите либо --list СПИСОК, либо файлы словарей");
    // The order is kept from the list or the command line and must stay so: for a word found in
    // several lexicons the one read last wins.
    const Lines lexicons = list ? readDictionaryList(parsed->value("--list")) : Lines(parsed->positionals);
    PLSIndex index;
    const BuildResult built = buildIndex(lexicons, index, parsed->has("--quiet"));
    if (parsed->has("-o")) {
        // An index of nothing would replace a good one.
        if (built.read == 0)
            std::cerr << "Ни один словарь не прочитан: файл индекса " << parsed->value("-o")
                      << " не записан.\n";
        else
            SavePLSIndexFile(index, parsed->value("-o"));
    }
    // The count is printed even when the index file was not written; it describes the index in
    // memory.
    std::cout << "entries: " << index.size() << "\n";
    return built.whole ? kOk : kUserError;
}

// Looks words up in a saved index and prints one row for each, in the order typed. A word that is
// not found still gives a row and does not change the exit code.
int runPlsLookup(const Args& args) {
    // Every argument after the index is a word: lexicons hold suffixes such as "-ing".
    auto parsed = parseArgs("pls lookup", args, {}, 2, SIZE_MAX, 1);
    if (!parsed)
        return kUsage;
    PLSIndex index;
    LoadPLSIndexFile(parsed->positionals[0], index);
    std::string out;
    // Position 0 holds the index file, so the words start at 1; the minimum of 2 arguments means
    // there is at least one.
    for (std::size_t i = 1; i < parsed->positionals.size(); ++i) {
        const std::string& word = parsed->positionals[i];
        // The index is searched with Windows-1251 bytes, so the UTF-8 argument is converted for
        // the search, while the row shows the word as it was typed.
        auto at = index.find(utf8ToCp1251(word));
        out += tsvField(word) + "\t" + (at ? tsvField(index.value(*at)) : std::string("\\N")) + "\n";
    }
    std::cout << out;
    return kOk;
}

// Writes by length, so a NUL inside the text does not cut it short and no line break is added at
// the end.
void writeBytes(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
}

// Gets an index by loading or building it, replaces the words of the document's view text in
// memory and prints the result. The text goes to stdout and the progress to stderr, so the output
// can be redirected alone.
int runPhonemes(const Args& args) {
    const std::string cmd = "phonemes";
    auto parsed =
        parseArgs(cmd, args, {{"--index", "имя файла индекса"}, {"--list", "имя списка"}, {"--quiet", ""}});
    if (!parsed)
        return kUsage;
    // Equal answers mean both options or neither; one source of the index has to be chosen.
    if (parsed->has("--index") == parsed->has("--list"))
        return usageError(cmd, "укажите либо --index ИНДЕКС, либо --list СПИСОК");
    const bool quiet = parsed->has("--quiet");
    PLSIndex index;
    // Stays true for a loaded index. A list with a damaged lexicon clears it, yet the text is
    // still produced, and the exit code alone tells that the phonemes may be incomplete.
    bool ok = true;
    if (parsed->has("--index"))
        LoadPLSIndexFile(parsed->value("--index"), index);
    else
        ok = buildIndex(readDictionaryList(parsed->value("--list")), index, quiet).whole;
    const std::string text = joinLines(openDocumentAndWarn(parsed->positionals[0]).viewLines);
    // Each pass counts its lines by share: the line tells characters of the text.
    TerminalProgress progress(quiet, "зн.", static_cast<std::int64_t>(codePointCount(text)));
    PLSSearchResult r = SearchPLSWords(text, 5, true, index, progress);
    // The progress line is ended before the text is printed, so the two do not run together on a
    // terminal.
    progress.end();
    writeBytes(joinLines(r.TextLines));
    return ok ? kOk : kUserError;
}

// Drives the view-and-save form without a window: gives it the prepared lines and the part size,
// lets it write the files and prints their names.
int runSplit(const Args& args) {
    const std::string cmd = "split";
    auto parsed = parseArgs(cmd, args, {{"--size", "число"}, {"--whole", ""}, {"-o", "имя файла"}});
    if (!parsed)
        return kUsage;
    // The name is the base of the files' names, as in NAME_001.txt, so unlike open this command
    // has no form that writes to stdout.
    if (!parsed->has("-o"))
        return usageError(cmd, "нужно -o ИМЯ");
    // The range is checked with --whole too, so "--whole --size 70" is refused although nothing
    // would be split.
    auto size = parseCount(parsed->value("--size", "10"));
    if (!size || *size < 5 || *size > 60)
        return usageError(cmd, "--size: число от 5 до 60");
    // The lines and the size must both be set before splitCurrentText, which is passed nothing but
    // the name and the split flag.
    ViewAndSave form;
    form.PreparedLines = openDocumentAndWarn(parsed->positionals[0]).preparedLines;
    form.setSplitSize(*size);
    std::string out;
    // The flag means "split", the opposite of --whole, hence the negation. Names are collected
    // from the returned list, so a failure while writing prints none of them, even if some parts
    // are already on disk.
    for (const auto& name : form.splitCurrentText(parsed->value("-o"), !parsed->has("--whole")))
        out += name + "\n";
    std::cout << out;
    return kOk;
}

// The command name appears twice, here and in the `cmd` string of runPlsIndex that usage errors
// show; a rename has to change both.
Register plsIndex{Command{
    "pls index", "построить индекс PLS-словарей",
    "Использование: akcentum-cli pls index (--list СПИСОК.lst | СЛОВАРЬ.pls...) [-o ИНДЕКС] [--quiet]\n\n"
    "Читает словари PLS по порядку (из файла списка или перечисленные), как команда\n"
    "\"Индексация PLS-словарей\": при повторе слова действует словарь, прочитанный последним.\n"
    "Выводит \"entries: N\" - число записей индекса. Сообщения об ошибках словарей идут в stderr;\n"
    "словарь с ошибкой XML индексируется до места ошибки, а прочитанная часть записывается\n"
    "рядом в файл СЛОВАРЬ.pls.dmp. Если хотя бы один словарь не прочитан целиком, код выхода 1;\n"
    "если не прочитан ни один, файл ИНДЕКС не записывается (прежний индекс остаётся).\n\n"
    "  --list СПИСОК  файл списка словарей (.lst или .cfg): по полному пути в строке\n"
    "  -o ИНДЕКС      записать сжатый индекс (формат IndexPLS.index)\n"
    "  --quiet        не показывать строку хода работы (она пишется в stderr, только\n"
    "                 если это терминал: доля сделанного, скорость, оставшееся время)\n",
    runPlsIndex}};

Register plsLookup{
    Command{"pls lookup", "найти слова в индексе PLS-словарей",
            "Использование: akcentum-cli pls lookup ИНДЕКС СЛОВО...\n\n"
            "Ищет слова (с учётом регистра) в сохранённом индексе. Выводит TSV: слово и фонемы,\n"
            "\\N - слова нет в индексе. Всё после ИНДЕКСА - слова, и начинающиеся с \"-\" (\"-ing\").\n",
            runPlsLookup}};

Register phonemes{
    Command{"phonemes", "заменить слова документа на фонемы",
            "Использование: akcentum-cli phonemes ФАЙЛ (--index ИНДЕКС | --list СПИСОК.lst) [--quiet]\n\n"
            "Открывает документ, как команда open, и заменяет его слова разметкой фонем из индекса,\n"
            "как команда \"Замена слов на фонемы (открытый файл)\". Выводит получившийся текст\n"
            "(строки через CR LF, без перевода строки в конце) - то, что программа покажет перед\n"
            "сохранением, пробелы внутри тегов ещё записаны как \"_\".\n\n"
            "  --index ИНДЕКС  сохранённый индекс (pls index -o)\n"
            "  --list СПИСОК   построить индекс из словарей списка\n"
            "  --quiet         не показывать строку хода работы (она пишется в stderr, только\n"
            "                  если это терминал: доля сделанного, скорость, оставшееся время)\n",
            runPhonemes}};

Register split{
    Command{"split", "сохранить документ частями по размеру",
            "Использование: akcentum-cli split ФАЙЛ [--size КБАЙТ] [--whole] -o ИМЯ\n\n"
            "Открывает документ, как команда open, и сохраняет его, как окно \"Просмотр и сохранение\":\n"
            "частями ИМЯ_001.txt, ИМЯ_002.txt... примерно по КБАЙТ килобайт, или с --whole одним\n"
            "файлом ИМЯ_000.txt. Выводит имена записанных файлов, по одному в строке.\n\n"
            "  --size КБАЙТ  размер части, от 5 до 60 (по умолчанию 10)\n"
            "  --whole       не разбивать\n",
            runSplit}};

} // namespace
} // namespace akc::cli
