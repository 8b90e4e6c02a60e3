#pragma once
// Helpers shared by the homograph subcommands: the dictionary they use, the
// document text as the program holds it, and TSV output.
#include "cli/document_input.h"
#include "core/document/document.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/settings/program_files.h"
#include "core/text/error.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace akc::cli {

// The folder of the running executable.
inline std::string programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// --dict, else the program's own dictionary. Throws UserError with the
// program's message when the file cannot be read.
inline HomographDictionary loadDictionary(const std::string& dictPath) {
    std::string path = dictPath.empty() ? defaultDictionaryPath(programFolder(), "akcentum") : dictPath;
    HomographDictionary dict;
    auto r = LoadHomographsList(dict, path);
    if (!r.ok)
        throw UserError(r.errorMessage);
    return dict;
}

// DocumentText: the text view's lines joined with CR LF.
inline std::string documentTextOf(const std::string& file) {
    return joinLines(openDocumentAndWarn(file).viewLines);
}

inline std::string tsvField(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string tsvCount(const std::optional<std::int32_t>& v) {
    return v ? std::to_string(*v) : "\\N";
}
inline std::string tsvCheck(const std::optional<bool>& v) {
    return v ? (*v ? "true" : "false") : "\\N";
}

// check, omograph, Index, phrase, count per record.
inline void printFullTable(const FoundTable& t) {
    std::string out;
    for (const auto& r : t.allRecords())
        out += tsvCheck(r.check) + "\t" + tsvField(r.omograph) + "\t" + tsvField(r.Index) + "\t" +
               tsvField(r.phrase) + "\t" + tsvCount(r.count) + "\n";
    std::cout << out;
}

} // namespace akc::cli
