// homographs: the homograph search of one of the three search commands.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"

#include "core/homographs/omo_file.h"
#include "core/homographs/search.h"

namespace akc::cli {
namespace {

// Fills a FoundTable from the document's text and prints its records as TSV rows, optionally
// saving the same table to a file. The option checks come before the dictionary and the document
// are read, so a bad --context or --mode ends with a usage error and no search.
int runHomographs(const Args& args) {
    const std::string cmd = "homographs";
    auto parsed = parseArgs(
        cmd, args,
        {{"--dict", "имя словаря"}, {"--omo", "имя файла"}, {"--context", "число"}, {"--mode", "режим"}});
    if (!parsed)
        return kUsage;
    const std::string file = parsed->positionals[0];
    const std::string dict = parsed->value("--dict");
    const std::string omo = parsed->value("--omo");
    // A clash of names throws UserError here, before the search has run and long before
    // HomographSave would write.
    refuseOutputOverInput(omo, {file});
    // An absent option goes through the same check as a typed "3". The optional is tested before
    // it is dereferenced, since parseCount gives nullopt for text that is not a number; "0" is a
    // number, so the lower bound refuses it.
    auto context = parseCount(parsed->value("--context", "3"));
    if (!context || *context < 1 || *context > 4)
        return usageError(cmd, "--context: число от 1 до 4");
    // The mode starts as All, so the last branch below tests for "all" just to let it through; a
    // word outside the three is a usage error.
    SearchMode mode = SearchMode::All;
    const std::string modeName = parsed->value("--mode", "all");
    if (modeName == "twopass")
        mode = SearchMode::TwoPass;
    else if (modeName == "onepass")
        mode = SearchMode::OnePass;
    else if (modeName != "all")
        return usageError(cmd, "--mode: all, twopass или onepass");

    HomographDictionary d = loadDictionary(dict);
    std::string text = documentTextOf(file);
    FoundTable table;
    TerminalProgress progress;
    runHomographSearch(d, text, mode, *context, table, progress);
    std::string out;
    for (const auto& r : table.allRecords())
        out += tsvField(r.omograph) + "\t" + tsvField(r.phrase) + "\t" + tsvCount(r.count) + "\n";
    // The rows are gathered first and printed in one go, so an exception from the search leaves
    // stdout empty.
    std::cout << out;
    // The save follows the printing: if it throws, the rows have already been handed to stdout.
    if (!omo.empty())
        HomographSave(table, omo);
    return kOk;
}

Register homographs{
    Command{"homographs", "поиск омографов словаря в документе",
            "Использование: akcentum-cli homographs ФАЙЛ [--dict СЛОВАРЬ] [--context N]\n"
            "                                  [--mode all|twopass|onepass] [--omo ВЫХОД.omo]\n\n"
            "Открывает документ, как команда open, и ищет в нём омографы словаря, как команды меню\n"
            "\"Омографы\": all - \"Поиск всех омографов\", twopass - \"Поиск необработанных омографов\n"
            "(в 2 прохода)\", onepass - \"Поиск необработанных омографов (в 1 проход)\".\n"
            "Выводит таблицу TSV: омограф, фраза, частота (\\N - нет значения), по записи в строке.\n\n"
            "  --dict СЛОВАРЬ  словарь омографов (по умолчанию тот, что выбран в настройках программы,\n"
            "                  иначе all_omographs.hmg в папке программы)\n"
            "  --context N     слов во фразе до и после омографа, от 1 до 4 (по умолчанию 3)\n"
            "  --mode РЕЖИМ    all (по умолчанию), twopass или onepass\n"
            "  --omo ВЫХОД     сохранить найденные омографы в файл .omo (пустая таблица не сохраняется)\n",
            runHomographs}};

} // namespace
} // namespace akc::cli
