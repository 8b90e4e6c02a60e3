#pragma once
// Dictionary list files (.lst, .cfg): one full path a line, each followed by CR LF.
#include "core/text/lines.h"

#include <string>
#include <string_view>

namespace akc {

// The paths of a list file's bytes. UTF-8 (byte-order marks are skipped), UTF-16LE
// with its mark, or Windows-1251 when the bytes are not UTF-8; split at CR LF, LF or
// CR; blank lines give no entry.
Lines parseDictionaryList(std::string_view bytes);
// Throws UserError when the file can't be read; nothing is returned half-read.
Lines readDictionaryList(const std::string& path);

// Every path followed by CR LF, UTF-8, no byte-order mark.
std::string dictionaryListText(const Lines& paths);
// Written atomically; throws UserError naming the file when it can't be written.
void writeDictionaryList(const std::string& path, const Lines& paths);

} // namespace akc
