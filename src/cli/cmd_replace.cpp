// replace: the search of all homographs, then replacement mode "все" per chosen homograph.
#include "cli/command.h"
#include "cli/homographs_cli.h"

#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/progress.h"
#include "core/settings/pattern_template.h"

#include <utility>
#include <vector>

namespace akc::cli {
namespace {

int runReplace(const Args& args) {
    const std::string cmd = "replace";
    std::string file, dict, out;
    int context = 3;
    std::vector<std::pair<std::string, int>> choices;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--dict") {
            if (!value(dict))
                return usageError(cmd, "после --dict нужно имя словаря");
        } else if (a == "-o") {
            if (!value(out))
                return usageError(cmd, "после -o нужно имя файла");
        } else if (a == "--context") {
            if (!value(v) || !parseInt(v, context) || context < 1 || context > 4)
                return usageError(cmd, "--context: число от 1 до 4");
        } else if (a == "--choose") {
            if (!value(v))
                return usageError(cmd, "после --choose нужно ОМОГРАФ=N");
            auto eq = v.rfind('=');
            int n = 0;
            if (eq == std::string::npos || eq == 0 || !parseInt(v.substr(eq + 1), n))
                return usageError(cmd, "--choose " + v + ": ожидается ОМОГРАФ=N, N - номер варианта");
            choices.emplace_back(v.substr(0, eq), n);
        } else if (!a.empty() && a[0] == '-') {
            return usageError(cmd, "неизвестный параметр " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return usageError(cmd, "лишний аргумент " + a);
        }
    }
    if (file.empty())
        return usageError(cmd, "не указан файл");
    if (choices.empty())
        return usageError(cmd, "не указано ни одного --choose");

    HomographDictionary d = loadDictionary(dict);
    OpenedDocument doc = openDocument(file);
    std::string text = joinLines(doc.viewLines);
    FoundTable table;
    runHomographSearch(d, text, SearchMode::All, context, table, nullProgress());
    const PatternParts pattern = splitPatternTemplate(DefaultPatternTemplate);

    for (const auto& [homograph, n] : choices) {
        // As the search box does: the one-homograph filter on the homograph typed.
        FoundFilter f = table.filter();
        f.oneHomograph = false;
        table.setFilter(f);
        table.setFiltered(false);
        if (!table.locateOmograph(homograph)) {
            std::cerr << "Омограф " << homograph << " не найден в тексте.\n";
            continue;
        }
        f.oneHomograph = true;
        f.FilterOmograph = table.current().omograph;
        table.setFilter(f);
        table.setFiltered(true);
        auto variants = d.variants(homograph);
        if (static_cast<std::size_t>(n) >= variants.size()) {
            std::cerr << "У омографа " << homograph << " нет варианта " << n << ".\n";
            continue;
        }
        ReplaceCommand(text, table, pattern, variants, ReplaceMode::All, n, false, nullProgress());
    }

    if (out.empty()) {
        std::string bytes = encodeForSave(text, SaveEncoding::Utf8);
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        saveDocument(out, text, chooseSaveEncoding(3, doc.encodingLabel));
    }
    return kOk;
}

Register replace{
    Command{"replace", "поставить выбранные варианты омографов в документ",
            "Использование: akcentum-cli replace ФАЙЛ --choose ОМОГРАФ=N [--choose ОМОГРАФ=N ...]\n"
            "                               [--dict СЛОВАРЬ] [--context N] [-o ВЫХОД]\n\n"
            "Ищет все омографы (как homographs --mode all), затем для каждой пары по порядку\n"
            "показывает записи омографа и заменяет их все вариантом N (режим замены \"все\"):\n"
            "N - номер строки в списке вариантов, 0 - сам омограф, 1 - первый вариант.\n"
            "Выводит документ в UTF-8 (строки через CR LF).\n\n"
            "  --dict СЛОВАРЬ  словарь омографов (по умолчанию all_omographs.hmg в папке программы)\n"
            "  --context N     слов во фразе до и после омографа, от 1 до 4 (по умолчанию 3)\n"
            "  -o ВЫХОД        записать документ в файл, как \"Сохранить как...\" (UTF-8)\n",
            runReplace}};

} // namespace
} // namespace akc::cli
