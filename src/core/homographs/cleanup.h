#pragma once
// The import of a list exported by the other TTS reader, the clean-up of processed
// records, and moving between homographs.
#include "core/homographs/found_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc {

class Progress;

// A record counts as processed when its phrase no longer holds its omograph (trimmed
// of codes 0..32) as a byte-exact substring; an empty omograph is never held.
bool isProcessed(const FoundRecord& r);

// Filtering off, processed records deleted, cursor on the first record. Returns the
// number deleted; stops early (deleting nothing more) when cancelled.
std::size_t DeleteHomographs(FoundTable& table, Progress& progress);

// One line of the exported list: "homograph = phrase".
FoundRecord parseImportLine(std::string_view line);

struct ImportResult {
    std::string errorMessage;              // "ERROR: ..." when the file could not be read
    std::vector<std::string> FoundEntries; // omograph of every remaining record, table order
    std::string statusText;                // "Необработано: N"
    bool cancelled = false;                // stopped while the list was read: the table is as it was
};
// Appends a record per line of the file after the records already there, then deletes
// every processed record (old ones too) and goes to the first record. Statuses go
// through progress ("Импортировано: N"); a Stop while the lines are read leaves the
// table as it was.
ImportResult importHomographList(FoundTable& table, const std::string& path, Progress& progress);
ImportResult importHomographBytes(FoundTable& table, std::string_view bytes, Progress& progress);

// F4 / F2. With the one-homograph filter on: to the neighbouring homograph (the last
// one stays when there is none), filter on it, cursor on its first record; returns
// true, and the replacement mode should become "все". With the filter off: one record
// forward or back; returns false.
bool moveToNeighbourHomograph(FoundTable& table, bool forward);

// "Омографов - " + the current record's count (empty when there is no record).
std::string homographCountStatus(const FoundTable& table);

} // namespace akc
