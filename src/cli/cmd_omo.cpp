// omo dump, omo import: the found-homograph file and the import of an exported list.
#include "cli/arg_parser.h"
#include "cli/command.h"
#include "cli/homographs_cli.h"

#include "core/homographs/cleanup.h"
#include "core/homographs/omo_file.h"
#include "core/text/progress.h"

namespace akc::cli {
namespace {

// Loads a saved table and prints it through the same printFullTable as the import, so both
// commands give the same columns.
int runDump(const Args& args) {
    auto parsed = parseArgs("omo dump", args, {});
    if (!parsed)
        return kUsage;
    FoundTable table;
    HomographLoad(table, parsed->positionals[0]);
    printFullTable(table);
    return kOk;
}

// Reads an exported list into a table, prints the table and saves it when --omo is given. The
// source list itself serves only as input.
int runImport(const Args& args) {
    const std::string cmd = "omo import";
    auto parsed = parseArgs(cmd, args, {{"--omo", "имя файла"}});
    if (!parsed)
        return kUsage;
    const std::string file = parsed->positionals[0];
    const std::string omo = parsed->value("--omo");
    // Checked before the import, so a .omo file cannot replace the very list being read.
    refuseOutputOverInput(omo, {file});
    FoundTable table;
    // The importer reports failure as a message in its result, not as an exception. It is turned
    // into a UserError here, before the printing and the save, so a failed import leaves no table
    // on stdout and no output file.
    auto r = importHomographList(table, file, nullProgress());
    if (!r.errorMessage.empty())
        throw UserError(r.errorMessage);
    printFullTable(table);
    // The save comes after the printing, so the rows have been sent out even if writing the file
    // throws.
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
