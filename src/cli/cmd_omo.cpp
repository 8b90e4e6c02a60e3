// omo dump, omo import: the found-homograph file and the import of an exported list.
#include "cli/command.h"
#include "cli/homographs_cli.h"

#include "core/homographs/cleanup.h"
#include "core/homographs/omo_file.h"
#include "core/progress.h"

namespace akc::cli {
namespace {

int runDump(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return usageError("omo dump", args.empty() ? "не указан файл" : "ожидается ровно один файл");
    FoundTable table;
    HomographLoad(table, args[0]);
    printFullTable(table);
    return kOk;
}

int runImport(const Args& args) {
    const std::string cmd = "omo import";
    std::string file, omo;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--omo") {
            if (i + 1 >= args.size())
                return usageError(cmd, "после --omo нужно имя файла");
            omo = args[++i];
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
    FoundTable table;
    auto r = importHomographList(table, file, nullProgress());
    if (!r.errorMessage.empty())
        throw UserError(r.errorMessage);
    printFullTable(table);
    if (!omo.empty())
        HomographSave(table, omo);
    return kOk;
}

Register dump{Command{"omo dump", "записи файла найденных омографов (.omo)",
                      "Использование: akcentum-cli omo dump ФАЙЛ.omo\n\n"
                      "Читает файл найденных омографов, как \"Загрузить найденные омографы\", и выводит\n"
                      "таблицу TSV: выбор (true/false), омограф, номер варианта, фраза, частота;\n"
                      "\\N - поле без значения.\n",
                      runDump}};

Register import{Command{"omo import", "импорт списка омографов программы Balabolka",
                        "Использование: akcentum-cli omo import СПИСОК.txt [--omo ВЫХОД.omo]\n\n"
                        "Импортирует список \"омограф = фраза\", как \"Импорт из txt-файла (программа\n"
                        "Balabolka)\": записи, фраза которых не содержит омографа, удаляются.\n"
                        "Выводит таблицу TSV, как omo dump.\n\n"
                        "  --omo ВЫХОД  сохранить таблицу в файл .omo (пустая таблица не сохраняется)\n",
                        runImport}};

} // namespace
} // namespace akc::cli
