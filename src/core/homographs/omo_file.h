#pragma once
// The found-homograph file (.omo): a zlib stream (level 9) of the table stream
// (field definitions, 260-byte records, markers).
#include "core/homographs/found_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

constexpr std::size_t kOmoRecordBytes = 260;

// The inflated table stream for these records.
std::string writeTableStream(const std::vector<FoundRecord>& records);
// Parses a table stream. Throws UserError "Wrong data stream marker at position %d.
// Got %d, expected %d" or "Error in data stream at position %d".
std::vector<FoundRecord> readTableStream(std::string_view stream);

std::string compressOmo(std::string_view stream);   // zlib, level 9
std::string inflateOmo(std::string_view fileBytes); // read in 16384-byte chunks; throws UserError

// HomographSave: nothing is written when the table has no records (returns false).
// An open edit is posted first; all records are saved whatever the filter shows.
// Written atomically; throws UserError when the file can't be written.
bool HomographSave(FoundTable& table, const std::string& path);

struct OmoLoadResult {
    std::vector<std::string> searchBoxItems; // each omograph that differs from the previous record's
    std::int32_t MaxFrequency = 0;           // the largest count (null as 0)
};
// HomographLoad: replaces the table by the file's records, cursor on the first, filter
// off. On any failure the table is left empty and UserError is thrown.
OmoLoadResult HomographLoad(FoundTable& table, const std::string& path);

} // namespace akc
