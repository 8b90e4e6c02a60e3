// replace: the search of all homographs, then replacement mode "все" per chosen homograph,
// or the suggested variants confirmed as the window's "Подтвердить все уверенные подсказки".
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/document_input.h"
#include "cli/document_output.h"
#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"

#include "core/homographs/pattern_template.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/homographs/suggest.h"
#include "core/text/progress.h"

#include <utility>
#include <vector>

namespace akc::cli {
namespace {

// Searches the document once, then changes the text in memory in one of two ways, by suggestions
// or by the pairs of --choose, and writes it out at the end. The options are checked before the
// dictionary and the document are loaded, so a bad call costs no search.
int runReplace(const Args& args) {
    const std::string cmd = "replace";
    auto parsed = parseArgs(cmd, args,
                            {{"--dict", "имя словаря"},
                             {"-o", "имя файла"},
                             {"--context", "число"},
                             {"--choose", "ОМОГРАФ=N"},
                             {"--suggested", ""},
                             {"--level", "уровень"},
                             {"--quiet", ""}});
    if (!parsed)
        return kUsage;
    const std::string file = parsed->positionals[0];
    const std::string dict = parsed->value("--dict");
    const std::string out = parsed->value("-o");
    auto context = parseCount(parsed->value("--context", "3"));
    if (!context || *context < 1 || *context > 4)
        return usageError(cmd, "--context: число от 1 до 4");
    // The pairs keep the order of the command line, since each replacement works on the text left
    // by the one before.
    std::vector<std::pair<std::string, int>> choices;
    for (const auto& v : parsed->values("--choose")) {
        // Split at the last "=", so the left part may hold one itself: "a=b=2" gives the homograph
        // "a=b" and variant 2.
        auto eq = v.rfind('=');
        // A missing "=" and an empty homograph, as in "=2", are turned into nullopt here, so one
        // test below covers them and a bad number alike.
        auto n = eq == std::string::npos || eq == 0 ? std::nullopt : parseCount(v.substr(eq + 1));
        if (!n)
            return usageError(cmd, "--choose " + v + ": ожидается ОМОГРАФ=N, N - номер варианта");
        choices.emplace_back(v.substr(0, eq), *n);
    }
    const bool suggested = parsed->has("--suggested");
    // This check and the next one together let exactly one way of choosing through.
    if (suggested && !choices.empty())
        return usageError(cmd, "--suggested и --choose не совмещаются");
    if (!suggested && choices.empty())
        return usageError(cmd, "не указано ни одного --choose (или --suggested)");
    // Asks whether the option was given, not for its value, because the default below would hide a
    // --level that has no effect.
    if (parsed->has("--level") && !suggested)
        return usageError(cmd, "--level задаёт уровень подсказок для --suggested");
    // An absent option goes through the same lookup as a typed one. None is a level of the
    // enumeration but is not accepted as a threshold.
    const auto level = levelFromName(parsed->value("--level", "уверенно"));
    if (!level || *level == SuggestionLevel::None)
        return usageError(cmd, "--level: \"уверенно\" или \"вероятно\"");

    HomographDictionary d = loadDictionary(dict);
    OpenedDocument doc = openDocumentAndWarn(file);
    // The working copy of the document. The replacements return edits rather than changing it, so
    // each result has to be applied before the next step or it is lost.
    std::string text = joinLines(doc.viewLines);
    FoundTable table;
    TerminalProgress progress(parsed->has("--quiet"), "зап.");
    // Runs once, over the unchanged text; both ways of replacing draw on the table it fills.
    runHomographSearch(d, text, SearchMode::All, *context, table, progress);
    const PatternParts pattern = splitPatternTemplate(DefaultPatternTemplate);

    if (suggested) {
        // As the window: the suggestions of the search's records, then the records at
        // the level or above confirmed in one replacement.
        const StressedForms forms = loadStressedForms(dataFolder(programFolder()));
        const SuggestionRun run = suggestVariants(d, forms, text, table.allRecords(), true, *context,
                                                  ApertiumAnalyser(defaultApertiumSetup()), progress);
        // Leaves before writeDocument, so without the analyser an existing output file keeps its
        // content and nothing goes to stdout.
        if (!run.unavailable.empty()) {
            progress.note("akcentum-cli replace: " + run.unavailable + ". Документ не записан.");
            return kUserError;
        }
        // The suggestions must be in the table before ReplaceSuggested, which is given the table
        // and the level but not the run itself.
        table.setSuggestions({run.suggestions.begin(), run.suggestions.end()});
        const auto r = ReplaceSuggested(text, table, d, {std::string(), *level}, progress);
        text = applyTextChanges(text, r.edits);
        progress.note(replaceStatus(r));
    }

    // With --suggested the list is empty and the loop does nothing, so no separate branch is
    // needed.
    for (const auto& [homograph, n] : choices) {
        // As the search box does: the one-homograph filter on the homograph typed.
        FoundFilter f = table.filter();
        // Lifts the filter left by the previous pair. Otherwise the second homograph would be
        // looked for among the records of the first.
        f.oneHomograph = false;
        table.setFilter(f);
        table.setFiltered(false);
        // An unknown homograph is noted and skipped; the other pairs still run and the exit code
        // stays kOk.
        if (!table.locateOmograph(homograph)) {
            progress.note("Омограф " + homograph + " не найден в тексте.");
            continue;
        }
        f.oneHomograph = true;
        // Taken from the record just located and not from the typed word, so the filter uses the
        // table's own spelling.
        f.FilterOmograph = table.current().omograph;
        table.setFilter(f);
        table.setFiltered(true);
        auto variants = d.variants(homograph);
        // Valid numbers run from 0 to size - 1: a list of 3 entries takes 0, 1 and 2, and 3 is
        // refused. The cast cannot wrap, because parseCount yields no negative numbers.
        if (static_cast<std::size_t>(n) >= variants.size()) {
            progress.note("У омографа " + homograph + " нет варианта " + std::to_string(n) + ".");
            continue;
        }
        const auto r = ReplaceCommand(text, table, pattern, variants, ReplaceMode::All, n, false, progress);
        // Applied inside the loop, so the next pair is replaced in the text that already carries
        // this change.
        text = applyTextChanges(text, r.edits);
        // Speaks up only when a phrase was not found or a word already bore a stress; a
        // replacement without either stays silent.
        if (!r.phrasesNotFound.empty() || r.alreadyStressed)
            progress.note(homograph + ": " + replaceStatus(r));
    }

    // Ends the progress line after the last note and before the document may go to stdout.
    progress.end();
    // The text of a book (.fb2, .epub) goes to a text file, never over the book.
    if (doc.isBook())
        refuseOutputOverInput(out, {file});
    // Type 3 is UTF8, as in open. This is the sole write of the document, so an exception earlier
    // leaves the output as it was.
    writeDocument(out, text, chooseSaveEncoding(3, doc.encodingLabel));
    return kOk;
}

Register replace{
    Command{"replace", "поставить выбранные варианты омографов в документ",
            "Использование: akcentum-cli replace ФАЙЛ --choose ОМОГРАФ=N [--choose ОМОГРАФ=N ...]\n"
            "                               [--dict СЛОВАРЬ] [--context N] [-o ВЫХОД] [--quiet]\n"
            "               akcentum-cli replace ФАЙЛ --suggested [--level УРОВЕНЬ]\n"
            "                               [--dict СЛОВАРЬ] [--context N] [-o ВЫХОД] [--quiet]\n\n"
            "Ищет все омографы (как homographs --mode all), затем для каждой пары по порядку\n"
            "показывает записи омографа и заменяет их все вариантом N (режим замены \"все\"):\n"
            "N - номер строки в списке вариантов, 0 - сам омограф, 1 - первый вариант.\n"
            "С --suggested вместо этого подсказывает вариант каждой записи (как команда suggest)\n"
            "и заменяет подсказанным вариантом записи с подсказкой не ниже уровня, как команда окна\n"
            "\"Подтвердить все уверенные подсказки\"; слова, уже несущие ударение, остаются как есть.\n"
            "Итог замены выводится в stderr. Без анализатора (пакеты apertium-rus-ukr, lttoolbox,\n"
            "cg3) документ не записывается, код возврата 1.\n"
            "Выводит документ в UTF-8 (строки через CR LF).\n\n"
            "  --dict СЛОВАРЬ  словарь омографов (по умолчанию тот, что выбран в настройках программы,\n"
            "                  иначе all_omographs.hmg в папке программы)\n"
            "  --context N     слов во фразе до и после омографа, от 1 до 4 (по умолчанию 3)\n"
            "  -o ВЫХОД        записать документ в файл, как \"Сохранить как...\" (UTF-8)\n"
            "  --suggested     заменить подсказанными вариантами\n"
            "  --level УРОВЕНЬ \"уверенно\" (по умолчанию) - только уверенные подсказки,\n"
            "                  \"вероятно\" - также вероятные\n",
            runReplace}};

} // namespace
} // namespace akc::cli
