#pragma once
// The PLS index: lines "key=phoneme" read from the pronunciation lexicons of the
// active dictionary list, with a hash lookup in which the last line of a key wins.
// Keys are Windows-1251 bytes, phonemes UTF-8.
#include "core/text/lines.h"
#include "core/text/progress.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace akc {

class PLSIndex {
public:
    // Appends the line key + "=" + value; the hash follows at once.
    void append(std::string_view key1251, std::string_view valueUtf8);
    // Appends a line as read from the index file (split at its first "=").
    void appendLine(std::string line);
    void clear();

    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::string& line(std::size_t i) const { return m_lines[i]; }
    // The part before the first "=" (empty when the line has none).
    std::string_view key(std::size_t i) const;
    // The part after the first "=" (empty when the line has none).
    std::string_view value(std::size_t i) const;
    // Position of the last line whose key equals key1251 byte for byte.
    std::optional<std::size_t> find(std::string_view key1251) const;

    // Every line followed by CR LF: the decompressed text of the index file.
    std::string text() const;
    // Replaces the lines by those of text (split at CR LF, LF or CR).
    void assignText(std::string_view text);

    void swap(PLSIndex& other) noexcept;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Lines m_lines;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_last;
};

// Where IndexPLS reports what the user must read (an "ERROR: ..." message box).
using MessageSink = std::function<void(const std::string&)>;

// IndexPLS: reads one lexicon and appends its entries. A missing file or a parse
// error is reported through showMessage; after a parse error the part read is
// dumped to FileName + ".dmp" and indexed. True when the lexicon was read, whole or
// up to its error; false when nothing of it could be.
bool IndexPLS(const std::string& FileName, bool Quiet, PLSIndex& index, Progress& progress,
              const MessageSink& showMessage);

// The messages of the indexing commands.
inline constexpr std::string_view kEmptyListMessage =
    "Укажите в настройках папки со словарями и порядок обработки словарей.";
inline constexpr std::string_view kNotIndexedMessage = "Проиндексируйте словари.";
inline constexpr std::string_view kIndexFileName = "IndexPLS.index";
inline constexpr std::string_view kNothingIndexedMessage = "Ни один словарь не прочитан. Индекс не изменён.";

struct IndexCommandResult {
    bool ran = false;       // false: the active list was empty (kEmptyListMessage shown)
    bool cancelled = false; // stopped between two lexicons; the entries read so far stay
    std::size_t lexiconsRead = 0;
    std::string statusText; // "Проиндексировано: N. Индексация завершена. hh:nn:ss.zzz"
};
// The indexing command: appends the entries of every lexicon of the list, top down,
// to what the index holds, and marks it ready. When no lexicon could be read, the
// index is not marked ready (so that no empty index is saved over a good file) and
// the status says kNothingIndexedMessage.
IndexCommandResult IndexDictionaries(const Lines& activeList, PLSIndex& index, bool& PLSIndexReady,
                                     Progress& progress, const MessageSink& showMessage);
// IndexingPLS: the silent rebuild of start-up (the index is emptied first). When the
// list names lexicons and none could be read, or when it is stopped (between two
// lexicons; the status says kIndexingStoppedMessage), the index and PLSIndexReady
// stay as they were. Only cancelled, lexiconsRead and statusText are filled in.
inline constexpr std::string_view kIndexingStoppedMessage = "Индексация прервана. Индекс не изменён.";
IndexCommandResult IndexingPLS(const Lines& activeList, PLSIndex& index, bool& PLSIndexReady,
                               Progress& progress, const MessageSink& showMessage);

// Writes the index file (one zlib stream, level 9) atomically. Throws UserError
// naming the file when it can't be written. False when stopped (the progress moves
// over the text compressed): the file is then as it was.
bool SavePLSIndexFile(const PLSIndex& index, const std::string& path, Progress& progress = nullProgress());
// What an index file may hold. A real index is a few hundred thousand lines of 20 to
// 40 bytes; a full dictionary of Russian word forms is about three million lines.
// The limits leave room for that twice over and bound what a damaged or hostile
// file costs, which could otherwise inflate a thousandfold into identical lines,
// each costing a string of its own: at most 256 MB of text and 8 million lines.
struct PLSIndexFileLimits {
    std::size_t maxTextBytes;
    std::size_t maxLines;
};
inline constexpr PLSIndexFileLimits kPLSIndexFileLimits{std::size_t(256) << 20, 8'000'000};

// Reads an index file into index. A missing, unreadable or damaged file, or one whose
// text passes the limits (inflation stops there), throws UserError with a Russian
// message, and index is left as it was. False when stopped (the progress moves over
// the file's bytes): index is then as it was too.
bool LoadPLSIndexFile(const std::string& path, PLSIndex& index, Progress& progress = nullProgress(),
                      const PLSIndexFileLimits& limits = kPLSIndexFileLimits);

} // namespace akc
