/*
 * Converts the table's records to a fixed binary layout and back, and wraps that stream in zlib
 * for the file. Saving posts an open edit, builds the stream, compresses it and writes it
 * atomically. Loading empties the table first, then reads, inflates and parses the file, and
 * assigns the records only when all of that succeeded. The writer, the parser and the inflate
 * limit share the same field table and offsets, so a change to the layout has to be made in all of
 * them together.
 */
#include "core/homographs/omo_file.h"

#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/zlib_stream.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace akc {

namespace {

// The writer and the parser both go through kFields in order, and the parser rejects any
// difference, so changing an entry makes existing files unreadable. The header length depends on
// it too: 8 bytes, then 16 per field plus 29 letters of names make 117, the marker ends at 121
// (kRecordBytesAt) and the byte count at 125 (kHeaderBytes).
struct FieldDef {
    const char* name;
    std::int32_t size;
    std::int32_t type;
};
// check, omograph, Index, phrase, count: Boolean, text, text, text, 32-bit integer.
constexpr FieldDef kFields[5] = {
    {"check", 0, 5}, {"omograph", 40, 1}, {"Index", 2, 1}, {"phrase", 200, 1}, {"count", 0, 3}};

// Offsets inside a 260-byte record.
constexpr std::size_t kMaskAt = 0, kCheckAt = 1, kOmographAt = 3, kIndexAt = 44, kPhraseAt = 47,
                      kCountAt = 248;

// Where the stream's record byte count sits, and the header's length with it.
constexpr std::size_t kRecordBytesAt = 121, kHeaderBytes = 125;
// More records than a search of any real book finds (a million: 260 MB of stream). A
// stream is inflated only as far as the record count it declares, so a small file that
// inflates without end is stopped there instead of filling memory.
constexpr std::size_t kMaxOmoRecords = 1'000'000;

// Writes the low byte first whatever the machine's own byte order: 260 becomes 04 01 00 00.
void putInt(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

// The field needs capacity + 1 bytes for the closing zero. The offsets allow for it: omograph
// starts at 3, its 40 bytes and the zero end at 43, and Index starts at 44.
void putText(char* field, std::string_view text, std::size_t capacity) {
    std::size_t n = std::min(text.size(), capacity);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

std::string streamError(std::size_t pos) {
    return "Error in data stream at position " + std::to_string(pos);
}

// Reads forward through a view of the caller's bytes, which must outlive it and the views
// readBytes() returns. Each read checks the remaining length first, so m_pos never passes the end.
class Reader {
public:
    explicit Reader(std::string_view s) : m_s(s) {}
    std::size_t pos() const { return m_pos; }
    std::int32_t readInt() {
        need(4);
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k)
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_s[m_pos + k])) << (8 * k);
        m_pos += 4;
        return static_cast<std::int32_t>(u);
    }
    std::string_view readBytes(std::size_t n) {
        need(n);
        auto v = m_s.substr(m_pos, n);
        m_pos += n;
        return v;
    }
    void marker(std::int32_t expected) {
        // Kept because readInt() moves on, and the message must name where the marker starts.
        std::size_t at = m_pos;
        std::int32_t got = readInt();
        if (got != expected)
            throw UserError("Wrong data stream marker at position " + std::to_string(at) + ". Got " +
                            std::to_string(got) + ", expected " + std::to_string(expected));
    }
    void need(std::size_t n) const {
        // Compared with the remaining length, since m_pos + n could overflow for a huge n.
        if (n > m_s.size() - m_pos)
            throw UserError(streamError(m_pos));
    }

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// A field filled to capacity has no zero within the range passed in, so the whole range is then
// the text.
std::string readText(std::string_view field) {
    auto z = field.find('\0');
    return std::string(field.substr(0, z == std::string_view::npos ? field.size() : z));
}

} // namespace

std::string writeTableStream(const std::vector<FoundRecord>& records) {
    std::string out;
    out.reserve(125 + records.size() * kOmoRecordBytes + 4);
    putInt(out, 1);
    putInt(out, 5);
    for (const auto& f : kFields) {
        putInt(out, static_cast<std::int32_t>(std::strlen(f.name)));
        out.append(f.name);
        putInt(out, f.size);
        putInt(out, f.type);
        putInt(out, 0);
    }
    putInt(out, 2);
    putInt(out, static_cast<std::int32_t>(records.size() * kOmoRecordBytes));
    for (const auto& src : records) {
        // Cut on a copy, so the caller's record stays as it is and putText() never has to cut in
        // the middle of a character.
        FoundRecord r = src;
        fitToCapacity(r);
        char rec[kOmoRecordBytes] = {};
        unsigned char mask = 0x0E; // the text fields always have a value
        // A null check leaves bit 0x01 clear, while false sets the bit and leaves both value bytes
        // zero, so the two stay distinct when read back. A record with check and count both set
        // gets 0x0E + 0x01 + 0x10 = 0x1F.
        if (r.check) {
            mask |= 0x01;
            if (*r.check)
                rec[kCheckAt] = rec[kCheckAt + 1] = static_cast<char>(0xFF);
        }
        putText(rec + kOmographAt, r.omograph, kOmographBytes);
        putText(rec + kIndexAt, r.Index, kIndexBytes);
        putText(rec + kPhraseAt, r.phrase, kPhraseBytes);
        if (r.count) {
            mask |= 0x10;
            auto u = static_cast<std::uint32_t>(*r.count);
            for (int k = 0; k < 4; ++k)
                rec[kCountAt + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
        }
        rec[kMaskAt] = static_cast<char>(mask);
        out.append(rec, kOmoRecordBytes);
    }
    putInt(out, 0);
    return out;
}

std::vector<FoundRecord> readTableStream(std::string_view stream) {
    Reader in(stream);
    in.marker(1);
    std::size_t at = in.pos();
    if (in.readInt() != 5)
        throw UserError(streamError(at));
    for (const auto& f : kFields) {
        at = in.pos();
        std::int32_t len = in.readInt();
        // Tested before the cast: a negative length would turn into a huge size_t.
        if (len < 0 || len > 64)
            throw UserError(streamError(at));
        auto name = in.readBytes(static_cast<std::size_t>(len));
        std::int32_t size = in.readInt();
        std::int32_t type = in.readInt();
        in.readInt(); // required flag
        // The table has a fixed structure: another one is not a found-homograph file.
        if (name != f.name || size != f.size || type != f.type)
            throw UserError(streamError(at));
    }
    in.marker(2);
    at = in.pos();
    std::int32_t bytes = in.readInt();
    if (bytes < 0 || static_cast<std::size_t>(bytes) % kOmoRecordBytes != 0)
        throw UserError(streamError(at));
    // Checked before reserve(), so a count larger than the stream throws instead of allocating
    // memory for records that are not there.
    in.need(static_cast<std::size_t>(bytes));
    std::vector<FoundRecord> records;
    records.reserve(static_cast<std::size_t>(bytes) / kOmoRecordBytes);
    for (std::size_t k = 0; k < static_cast<std::size_t>(bytes) / kOmoRecordBytes; ++k) {
        auto rec = in.readBytes(kOmoRecordBytes);
        auto mask = static_cast<unsigned char>(rec[kMaskAt]);
        FoundRecord r;
        if (mask & 0x01)
            r.check = rec[kCheckAt] != 0 || rec[kCheckAt + 1] != 0;
        // A clear mask bit gives an empty text, whatever bytes the field holds. This also replaces
        // the default "0" of Index.
        r.omograph = (mask & 0x02) ? readText(rec.substr(kOmographAt, kOmographBytes)) : std::string();
        r.Index = (mask & 0x04) ? readText(rec.substr(kIndexAt, kIndexBytes)) : std::string();
        r.phrase = (mask & 0x08) ? readText(rec.substr(kPhraseAt, kPhraseBytes)) : std::string();
        if (mask & 0x10) {
            std::uint32_t u = 0;
            for (int b = 0; b < 4; ++b)
                u |= static_cast<std::uint32_t>(static_cast<unsigned char>(rec[kCountAt + b])) << (8 * b);
            r.count = static_cast<std::int32_t>(u);
        }
        records.push_back(std::move(r));
    }
    // The end marker must follow the last record directly; bytes after it are not looked at.
    in.marker(0);
    return records;
}

std::string compressOmo(std::string_view stream) {
    return zlibCompress(stream, 9);
}

std::string inflateOmo(std::string_view fileBytes) {
    std::string out;
    // Until the header is in, no limit; then the header, the records it declares and
    // the end marker.
    const auto limit = [](std::string_view soFar) -> std::size_t {
        if (soFar.size() < kHeaderBytes)
            return std::numeric_limits<std::size_t>::max();
        // Read as unsigned, so -1 becomes 4294967295 and fails the upper bound of 260,000,000
        // bytes like any other excessive count.
        std::uint32_t declared = 0;
        for (int k = 0; k < 4; ++k)
            declared |= std::uint32_t(static_cast<unsigned char>(soFar[kRecordBytesAt + k])) << (8 * k);
        if (declared > kMaxOmoRecords * kOmoRecordBytes) // a negative count included
            return 0;
        // For two records this is 125 + 520 + 4 = 649 bytes.
        return kHeaderBytes + declared + 4;
    };
    if (!zlibInflate(fileBytes, out, limit)) {
        // Cut short, or stopped: the table reader names the first fault in what came
        // out (a wrong marker, the bad count), else the position where it ends.
        if (out.size() >= kHeaderBytes)
            readTableStream(out);
        throw UserError(streamError(out.size()));
    }
    return out;
}

bool HomographSave(FoundTable& table, const std::string& path) {
    // Returns before the path is touched, so an existing file is not replaced by an empty one.
    if (table.totalCount() == 0)
        return false;
    if (table.editing())
        table.post();
    writeFileAtomic(path, compressOmo(writeTableStream(table.allRecords())));
    return true;
}

OmoLoadResult HomographLoad(FoundTable& table, const std::string& path) {
    // Suspended for the whole load, so the filter change, the clearing and the new records reach
    // the listener as one reset.
    table.disableControls();
    FoundFilter f = table.filter();
    // Only the one-homograph switch is cleared; the frequency rule and its value stay in the
    // filter for when filtering is turned on again.
    f.oneHomograph = false;
    table.setFilter(f);
    table.setFiltered(false);
    table.clear();
    std::vector<FoundRecord> records;
    try {
        records = readTableStream(inflateOmo(readWholeFile(path)));
    } catch (...) {
        // Without this the suspension would outlast the failure and the listener would hear
        // nothing more. The resume also reports the table that clear() emptied.
        table.enableControls();
        throw;
    }
    table.assign(std::move(records));
    table.first();
    table.enableControls();

    OmoLoadResult out;
    const auto& recs = table.allRecords();
    // Compares neighbours only, with letter case: homographs a, a, b, a give the items a, b, a.
    for (std::size_t i = 0; i < recs.size(); ++i)
        if (i == 0 || recs[i].omograph != recs[i - 1].omograph)
            out.searchBoxItems.push_back(recs[i].omograph);
    out.MaxFrequency = largestCount(table);
    return out;
}

} // namespace akc
