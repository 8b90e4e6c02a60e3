/*
 * Imports lists of homographs with their phrases, deletes records already dealt with, and moves
 * the cursor between homographs. An import turns each line into a record, puts all of them behind
 * the table's own, and then applies the same isProcessed test as DeleteHomographs. Work that
 * changes the table's records or filter is bracketed by disableControls and enableControls, which
 * must stay paired on every path.
 */
#include "core/homographs/cleanup.h"

#include "core/homographs/dictionary.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"

#include "core/text/trim.h"

namespace akc {

bool isProcessed(const FoundRecord& r) {
    auto key = trimControlBytes(r.omograph);
    // The empty key needs its own test: find returns 0 for an empty string, so such a record would
    // otherwise be kept.
    return key.empty() || r.phrase.find(key) == std::string::npos;
}

std::size_t DeleteHomographs(FoundTable& table, Progress& progress) {
    table.disableControls();
    // Both the one-homograph restriction and filtering itself are switched off, and they stay off
    // after the deletion.
    FoundFilter f = table.filter();
    f.oneHomograph = false;
    table.setFilter(f);
    table.setFiltered(false);
    const std::size_t total = table.totalCount();
    progress.setRange(static_cast<std::int64_t>(total));
    progress.setPosition(0);
    std::size_t seen = 0;
    bool stop = false;
    std::size_t removed = table.removeIf([&](const FoundRecord& r) {
        // removeIf cannot be broken off from here, so after a Stop the predicate answers false for
        // the remaining records. Those deleted before it stay deleted.
        if (stop)
            return false;
        // True at every 256th record, so progress and Stop are handled at 256, 512 and so on.
        if ((++seen & 255) == 0) {
            progress.setPosition(static_cast<std::int64_t>(seen));
            if (progress.cancelled())
                stop = true;
        }
        return isProcessed(r);
    });
    table.first();
    table.enableControls();
    progress.setPosition(0);
    return removed;
}

FoundRecord parseImportLine(std::string_view line) {
    FoundRecord r;
    r.Index = "0";
    // Only the first "=" divides the line: "a = b = c" gives the omograph "a" and the phrase "b =
    // c". A line without one leaves the omograph empty, so the import's clean-up removes that
    // record.
    auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        r.phrase = std::string(line);
    } else {
        r.omograph = std::string(trimControlBytes(line.substr(0, eq)));
        auto rest = line.substr(eq + 1);
        while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 32)
            rest.remove_prefix(1);
        r.phrase = std::string(rest);
    }
    fitToCapacity(r);
    return r;
}

ImportResult importHomographBytes(FoundTable& table, std::string_view bytes, Progress& progress) {
    ImportResult out;
    Lines lines = decodeListFile(bytes);
    // A leading byte-order mark would glue itself to the first homograph and lose
    // that record in the clean-up below.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[0].erase(0, 3);
    // The new records are collected in a copy, and the table is touched only after the loop; this
    // is why a Stop can simply return.
    std::vector<FoundRecord> records = table.allRecords();
    records.reserve(records.size() + lines.size());
    progress.setRange(static_cast<std::int64_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The test also holds for i = 0, so a Stop already pending is noticed even in a short
        // list.
        if (i % 4096 == 0) {
            progress.setPosition(static_cast<std::int64_t>(i));
            if (progress.cancelled()) {
                out.cancelled = true;
                out.statusText = "Импорт прерван. Список не изменён.";
                progress.status(out.statusText);
                return out;
            }
        }
        records.push_back(parseImportLine(lines[i]));
    }
    table.disableControls();
    table.assign(std::move(records));
    progress.status("Импортировано: " + std::to_string(table.totalCount()));
    table.removeIf([](const FoundRecord& r) { return isProcessed(r); });
    table.first();
    for (const auto& r : table.allRecords())
        out.FoundEntries.push_back(r.omograph);
    table.enableControls();
    out.statusText = "Необработано: " + std::to_string(table.totalCount());
    progress.status(out.statusText);
    return out;
}

ImportResult importHomographList(FoundTable& table, const std::string& path, Progress& progress) {
    std::string bytes;
    std::string error;
    try {
        // If reading fails, bytes stays empty and the import still runs: the records already in
        // the table are cleaned up and the cursor goes to the first one.
        bytes = readWholeFile(path);
    } catch (const std::exception& e) {
        error = std::string("ERROR: ") + e.what();
    }
    ImportResult out = importHomographBytes(table, bytes, progress);
    // The error is stored after the call because importHomographBytes returns a fresh result.
    out.errorMessage = error;
    return out;
}

bool moveToNeighbourHomograph(FoundTable& table, bool forward) {
    const bool box = table.filtered() && table.filter().oneHomograph;
    if (!box) {
        if (forward)
            table.next();
        else
            table.prior();
        return false;
    }
    // From the last (first) record of the shown homograph, one step under the frequency
    // rule onto the neighbour, and the filter set on that one; without a neighbour the
    // shown homograph stays.
    FoundFilter f = table.filter();
    FoundFilter freq = f;
    freq.oneHomograph = false;
    const auto& recs = table.allRecords();
    // With no rows shown, recordCount() - 1 would wrap around, so an empty table skips the search
    // and keeps its filter.
    if (!table.empty()) {
        if (forward) {
            // Rows count shown records, while recs holds all of them, hence the conversion. With
            // the records A A B C and A shown, the last row is record 1, and the search starts at
            // record 2 and finds B.
            for (std::size_t j = table.recordIndexOfRow(table.recordCount() - 1) + 1; j < recs.size(); ++j)
                if (freq.passes(recs[j])) {
                    f.FilterOmograph = recs[j].omograph;
                    break;
                }
        } else {
            // j is unsigned: it is compared with 0 before it is lowered, so a first row at record
            // 0 ends the loop at once.
            for (std::size_t j = table.recordIndexOfRow(0); j-- > 0;)
                if (freq.passes(recs[j])) {
                    f.FilterOmograph = recs[j].omograph;
                    break;
                }
        }
    }
    table.disableControls();
    table.setFilter(f);
    table.first();
    table.enableControls();
    return true;
}

std::string homographCountStatus(const FoundTable& table) {
    if (!table.hasCurrent())
        return {};
    const auto& c = table.current().count;
    // A record without a count gives the label with no number after it.
    return "Омографов - " + (c ? std::to_string(*c) : std::string());
}

} // namespace akc
