// suggest: the suggested variant of every homograph the search finds.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"

#include "core/homographs/search.h"
#include "core/homographs/suggest.h"
#include "core/settings/program_files.h"

namespace akc::cli {
namespace {

// Searches the document for homographs, asks for a suggested variant for each record, and prints
// one TSV row per record. The rows are collected in a string first, so stdout stays empty until
// both passes are done.
int runSuggest(const Args& args) {
    const std::string cmd = "suggest";
    auto parsed = parseArgs(cmd, args, {{"--dict", "имя словаря"}, {"--quiet", ""}});
    if (!parsed)
        return kUsage;
    const std::string file = parsed->positionals[0];
    HomographDictionary dict = loadDictionary(parsed->value("--dict"));
    const std::string text = documentTextOf(file);
    constexpr int kContext = 3;
    FoundTable table;
    TerminalProgress progress(parsed->has("--quiet"), "зап.");
    // The search fills table, and the same kContext goes to suggestVariants below, so both passes
    // work with one context size.
    runHomographSearch(dict, text, SearchMode::All, kContext, table, progress);

    const StressedForms forms = loadStressedForms(dataFolder(programFolder()));
    const ApertiumAnalyser analyser(defaultApertiumSetup());
    const auto& records = table.allRecords();
    SuggestionRun run = suggestVariants(dict, forms, text, records, true, kContext, analyser, progress);
    // A missing analyser does not stop the command: the reason goes out as a note, the rows are
    // still printed and the status stays kOk.
    if (!run.unavailable.empty())
        progress.note("akcentum-cli suggest: " + run.unavailable);

    std::string out;
    // Suggestions and places are matched to records by index alone, so nothing may reorder or
    // filter records between suggestVariants and this loop.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FoundRecord& r = records[i];
        const Suggestion& s = run.suggestions[i];
        std::string variant = "\\N";
        // Only a positive index that fits the dictionary entry gives a variant. With three items,
        // 2 prints items[2], while 0 and 3 both leave \N.
        if (s.variant > 0) {
            const auto items = dict.variants(r.omograph);
            if (static_cast<std::size_t>(s.variant) < items.size())
                variant = tsvField(items[static_cast<std::size_t>(s.variant)]);
        }
        // A record without a place gets \N in the first column. The variant is not passed through
        // tsvField here because that was done when it was set.
        out += (run.places[i] ? std::to_string(run.places[i]->charPos) : std::string("\\N")) + "\t" +
               tsvField(r.omograph) + "\t" + tsvField(r.phrase) + "\t" + variant + "\t" +
               std::string(levelName(s.level)) + "\n";
    }
    // Progress has to end before the table is printed, otherwise its line could mix with the rows
    // on a terminal.
    progress.end();
    std::cout << out;
    return kOk;
}

// Constructing this object appends the command to commands(); runSuggest is local to this file and
// is reached through that entry.
Register suggest{
    Command{"suggest", "подсказка варианта ударения для каждого найденного омографа",
            "Использование: akcentum-cli suggest ФАЙЛ [--dict СЛОВАРЬ] [--quiet]\n\n"
            "Открывает документ, как команда open, ищет все омографы словаря, как \"Поиск всех\n"
            "омографов\", и для каждой записи подсказывает вариант по морфологическому разбору\n"
            "предложения (морфологический анализатор Apertium для русского языка: пакеты\n"
            "apertium-rus-ukr, lttoolbox, cg3). Выводит таблицу TSV по записи в строке: место слова\n"
            "в тексте (в символах от начала документа, как его выводит open), омограф, фраза,\n"
            "подсказанный вариант (\\N - нет подсказки), уровень: \"уверенно\", \"вероятно\" или\n"
            "\"нет подсказки\". Без анализатора подсказок нет, о чём сообщается в stderr.\n\n"
            "  --dict СЛОВАРЬ  словарь омографов (по умолчанию тот, что выбран в настройках программы,\n"
            "                  иначе all_omographs.hmg в папке программы)\n"
            "  --quiet         не показывать строку хода работы (она пишется в stderr, только\n"
            "                  если это терминал: доля сделанного, записей в секунду, оставшееся время)\n",
            runSuggest}};

} // namespace
} // namespace akc::cli
