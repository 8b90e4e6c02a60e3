/*
 * Keeps an ordered list of "key=value" lines together with a hash from each key to its last line,
 * and moves that list between XML lexicons, memory and a compressed file. Lexicons are parsed with
 * pugixml and their grapheme and phoneme pairs appended as lines; saving joins the lines into one
 * text and deflates it, and loading inflates it and feeds the lines back one by one. The silent
 * rebuild and the loading fill a separate index and swap it in at the end, so a stop or an error
 * leaves the old one in place. The indexing command instead appends straight to the caller's
 * index.
 */
#include "core/lexicons/pls_index.h"

#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"
#include "core/text/times.h"
#include "core/text/zlib_stream.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstring>

namespace akc {

namespace {

// The first "=" divides a line, so a value may hold more of them: "a=b=c" gives 1, key "a" and
// value "b=c". Without one the result is npos, which callers must test before cutting.
std::size_t keyEnd(const std::string& line) {
    return line.find('=');
}

} // namespace

void PLSIndex::append(std::string_view key1251, std::string_view valueUtf8) {
    std::string line;
    line.reserve(key1251.size() + 1 + valueUtf8.size());
    line.append(key1251).append("=").append(valueUtf8);
    appendLine(std::move(line));
}

void PLSIndex::appendLine(std::string line) {
    const std::size_t eq = keyEnd(line);
    m_lines.push_back(std::move(line));
    // A line without "=" still counts in size() and is written out by text(), but find() can't
    // reach it.
    if (eq == std::string::npos)
        return;
    // The view points into the stored line, so it is good only until m_lines changes; the hash
    // therefore gets a string of its own below.
    std::string_view key = std::string_view(m_lines.back()).substr(0, eq);
    auto it = m_last.find(key);
    // A repeated key only moves its position: after "a=1", "b=2", "a=3" the hash gives 2 for "a",
    // while all three lines stay in the list.
    if (it != m_last.end())
        it->second = m_lines.size() - 1;
    else
        m_last.emplace(std::string(key), m_lines.size() - 1);
}

void PLSIndex::clear() {
    m_lines.clear();
    m_last.clear();
}

// The index i must be below size(), and the view returned lasts only as long as the line it points
// into.
std::string_view PLSIndex::key(std::size_t i) const {
    const std::string& l = m_lines[i];
    const std::size_t eq = keyEnd(l);
    return eq == std::string::npos ? std::string_view{} : std::string_view(l).substr(0, eq);
}

std::string_view PLSIndex::value(std::size_t i) const {
    const std::string& l = m_lines[i];
    const std::size_t eq = keyEnd(l);
    return eq == std::string::npos ? std::string_view{} : std::string_view(l).substr(eq + 1);
}

std::optional<std::size_t> PLSIndex::find(std::string_view key1251) const {
    auto it = m_last.find(key1251);
    if (it == m_last.end())
        return std::nullopt;
    return it->second;
}

std::string PLSIndex::text() const {
    std::size_t total = 0;
    // Two bytes more per line for the CR LF, so that the text is built in one allocation.
    for (const auto& l : m_lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : m_lines)
        out.append(l).append("\r\n");
    return out;
}

// The new index is built aside and swapped in last, so an exception on the way leaves the present
// lines as they were.
void PLSIndex::assignText(std::string_view text) {
    PLSIndex fresh;
    Lines lines = splitLines(text);
    fresh.m_lines.reserve(lines.size());
    fresh.m_last.reserve(lines.size());
    for (auto& l : lines)
        fresh.appendLine(std::move(l));
    swap(fresh);
}

// Both members must change hands together, since the positions in m_last mean nothing without
// their own m_lines.
void PLSIndex::swap(PLSIndex& other) noexcept {
    m_lines.swap(other.m_lines);
    m_last.swap(other.m_last);
}

namespace {

std::string parseStatusText(pugi::xml_parse_status s) {
    switch (s) {
    case pugi::status_out_of_memory:
        return "недостаточно памяти";
    case pugi::status_unrecognized_tag:
        return "не распознан тег";
    case pugi::status_bad_pi:
        return "ошибка в инструкции обработки или объявлении XML";
    case pugi::status_bad_comment:
        return "ошибка в комментарии";
    case pugi::status_bad_cdata:
        return "ошибка в разделе CDATA";
    case pugi::status_bad_doctype:
        return "ошибка в объявлении типа документа";
    case pugi::status_bad_pcdata:
        return "ошибка в тексте";
    case pugi::status_bad_start_element:
        return "ошибка в открывающем теге";
    case pugi::status_bad_attribute:
        return "ошибка в атрибуте";
    case pugi::status_bad_end_element:
        return "ошибка в закрывающем теге";
    case pugi::status_end_element_mismatch:
        return "закрывающий тег не соответствует открывающему или документ оборван";
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
        return "нет корневого элемента";
    default:
        return "ошибка разбора XML";
    }
}

// "строка L, позиция C" of a byte offset (C counted in characters).
std::string placeOf(std::string_view bytes, std::ptrdiff_t offset) {
    // An offset equal to the size is accepted, as an error may lie at the very end; one outside
    // the bytes gives no place at all.
    if (offset < 0 || static_cast<std::size_t>(offset) > bytes.size())
        return {};
    std::string_view before = bytes.substr(0, static_cast<std::size_t>(offset));
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return " (строка " + std::to_string(line) + ", позиция " +
           std::to_string(codePointCount(before.substr(lineStart)) + 1) + ")";
}

// pugixml hands its output over in pieces, so each call must append.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

std::string firstChildText(const pugi::xml_node& node) {
    return node.first_child().value();
}

// A key that can't be written as one line "key=value" and read back the same.
bool unstorableKey(std::string_view key) {
    // With an "=" inside, key "a=b" and value "c" would read back as key "a" and value "b=c"; a
    // line break would cut the entry in two.
    return key.find_first_of("=\r\n") != std::string_view::npos;
}

// Each CR and each LF becomes a blank of its own, so the length stays the same. An "=" may remain,
// as only the first of a line divides it.
std::string oneLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

// The walk over the lexemes: first "lexeme" child of the document element and all
// later siblings; the pending grapheme survives from one lexeme to the next.
void collectEntries(const pugi::xml_document& doc, PLSIndex& index) {
    pugi::xml_node root = doc.document_element();
    if (!root)
        return;
    pugi::xml_node first = root.child("lexeme");
    std::string pending;
    bool pendingSet = false;
    for (pugi::xml_node node = first; node; node = node.next_sibling()) {
        int graphemes = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const char* name = child.name();
            if (std::strcmp(name, "grapheme") == 0) {
                ++graphemes;
                // The counter rises for an empty grapheme too, so only the first grapheme of a
                // lexeme can become the key, and an empty first one leaves the pending key as it
                // was.
                if (graphemes == 1 && child.first_child()) {
                    pending = firstChildText(child);
                    pendingSet = true;
                }
            } else if (std::strcmp(name, "phoneme") == 0) {
                if (pendingSet && child.first_child()) {
                    std::string key = utf8ToCp1251(pending);
                    if (!unstorableKey(key))
                        index.append(key, oneLine(firstChildText(child)));
                    // The key is used up by the first phoneme with content, even when it could not
                    // be stored: graphemes g1, g2 followed by phonemes p1, p2 give the single
                    // entry g1=p1.
                    pendingSet = false;
                }
            }
        }
    }
}

} // namespace

bool IndexPLS(const std::string& FileName, bool Quiet, PLSIndex& index, Progress& progress,
              const MessageSink& showMessage) {
    if (!Quiet)
        progress.status("Обработка файла " + FileName);
    if (!fileExists(FileName)) {
        showMessage("ERROR: Файл " + FileName + " не найден.");
        return false;
    }
    std::string bytes;
    try {
        bytes = readWholeFile(FileName);
    } catch (const UserError& e) {
        showMessage(std::string("ERROR: ") + e.what());
        return false;
    }
    pugi::xml_document doc;
    // load_buffer parses a copy, so bytes stays unchanged and the error offset can be turned into
    // a place below.
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    // After a parse error pugixml keeps the tree built up to that point, so this branch only
    // reports and dumps, then falls through to the indexing.
    if (!parsed) {
        showMessage("ERROR: " + FileName + placeOf(bytes, parsed.offset) + ": " +
                    parseStatusText(parsed.status) + ".");
        if (doc.first_child()) {
            StringWriter w;
            // Unindented: indentation would grow with the square of a deep nesting.
            doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
            try {
                writeFileAtomic(FileName + ".dmp", w.out);
            } catch (const UserError& e) {
                // A dump that can't be written is reported but does not keep the entries from
                // being indexed.
                showMessage(std::string("ERROR: ") + e.what());
            }
        }
    }
    collectEntries(doc, index);
    // A well-formed lexicon counts as read even when it gave no entry.
    return parsed || doc.first_child();
}

IndexCommandResult IndexDictionaries(const Lines& activeList, PLSIndex& index, bool& PLSIndexReady,
                                     Progress& progress, const MessageSink& showMessage) {
    IndexCommandResult r;
    if (activeList.empty()) {
        showMessage(std::string(kEmptyListMessage));
        return r;
    }
    r.ran = true;
    // The loop runs over its own copy, so a change to activeList meanwhile can't upset its
    // positions or count.
    const Lines list = activeList;
    const auto start = std::chrono::system_clock::now();
    progress.setRange(static_cast<std::int64_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Stopping is looked for only between lexicons; PLSIndexReady is left untouched here
        // although entries may have been added.
        if (progress.cancelled()) {
            r.cancelled = true;
            r.statusText = "Индексация прервана. Проиндексировано: " + std::to_string(index.size()) + ".";
            progress.status(r.statusText);
            return r;
        }
        if (IndexPLS(list[i], false, index, progress, showMessage))
            ++r.lexiconsRead;
        progress.status("Индексация " + list[i] + " " + std::to_string(i + 1) + "/" +
                        std::to_string(list.size()));
        progress.step();
    }
    const auto finish = std::chrono::system_clock::now();
    if (r.lexiconsRead == 0) {
        r.statusText = std::string(kNothingIndexedMessage);
        progress.status(r.statusText);
        return r;
    }
    PLSIndexReady = true;
    progress.status("Ждите завершения индексации...");
    // The number is that of all lines in the index, including those held before the command and
    // repeated keys.
    r.statusText = "Проиндексировано: " + std::to_string(index.size()) + ". Индексация завершена. " +
                   Times(start, finish);
    progress.status(r.statusText);
    return r;
}

IndexCommandResult IndexingPLS(const Lines& activeList, PLSIndex& index, bool& PLSIndexReady,
                               Progress& progress, const MessageSink& showMessage) {
    const Lines list = activeList;
    IndexCommandResult r;
    r.ran = true;
    PLSIndex fresh;
    progress.setRange(static_cast<std::int64_t>(list.size()));
    for (const auto& path : list) {
        if (progress.cancelled()) {
            r.cancelled = true;
            r.statusText = std::string(kIndexingStoppedMessage);
            progress.status(r.statusText);
            return r;
        }
        // Quiet drops only the status line; errors still reach showMessage.
        if (IndexPLS(path, true, fresh, progress, showMessage))
            ++r.lexiconsRead;
        progress.step();
    }
    // An empty list counts as success and leaves an empty index marked ready, whereas a list of
    // which nothing could be read changes neither.
    if (r.lexiconsRead > 0 || list.empty()) {
        index.swap(fresh);
        PLSIndexReady = true;
    }
    return r;
}

bool SavePLSIndexFile(const PLSIndex& index, const std::string& path, Progress& progress) {
    if (progress.cancelled())
        return false;
    const std::string text = index.text();
    progress.setRange(static_cast<std::int64_t>(text.size()));
    // Returning false from the callback ends the compression, and packed then holds nothing.
    const std::optional<std::string> packed = zlibCompress(text, 9, [&](std::size_t done) {
        progress.setPosition(static_cast<std::int64_t>(done));
        return !progress.cancelled();
    });
    // The last look before the file is touched: stopped, the old file stays whole.
    if (!packed || progress.cancelled())
        return false;
    writeFileAtomic(path, *packed);
    return true;
}

bool LoadPLSIndexFile(const std::string& path, PLSIndex& index, Progress& progress,
                      const PLSIndexFileLimits& limits) {
    if (!fileExists(path))
        throw UserError("Не найден файл " + extractFileName(path));
    const std::string bytes = readWholeFile(path);
    progress.setRange(static_cast<std::int64_t>(bytes.size()));
    // Lines go into the index as they are inflated, so that the text is never held
    // whole and a stream past the limits stops where it passes them.
    PLSIndex fresh;
    std::size_t textBytes = 0;
    std::size_t chunks = 0;
    bool stopped = false;
    LineSplitter splitter([&](std::string&& line) { fresh.appendLine(std::move(line)); });
    const bool whole = zlibInflateChunks(bytes, [&](std::string_view chunk, std::size_t streamDone) {
        // The progress is asked at chunks 0, 64, 128 and so on, so a stop may take effect up to 64
        // chunks late.
        if (chunks++ % 64 == 0) {
            progress.setPosition(static_cast<std::int64_t>(streamDone));
            stopped = progress.cancelled();
        }
        textBytes += chunk.size();
        splitter.feed(chunk);
        // The limits are tested after the chunk has been taken in, so they can be passed by what
        // one chunk holds before inflation ends.
        return !stopped && textBytes <= limits.maxTextBytes && fresh.size() <= limits.maxLines;
    });
    // This must come before the test of whole, or a stop by the user would be reported as a
    // damaged file.
    if (stopped)
        return false;
    // Hands over a last line that has no line end; as this can add a line after the final chunk,
    // the line limit is tested once more below.
    splitter.finish();
    if (!whole || fresh.size() > limits.maxLines)
        throw UserError("Файл " + path +
                        " повреждён или не является индексом PLS-словарей. Индекс не изменён.");
    index.swap(fresh);
    return true;
}

} // namespace akc
