/*
 * Builds the inputs and gathers the outputs that homograph tests compare: dictionaries from
 * literal lines, records from a few fields, and plain string lists from a FoundTable. It also
 * supplies a scratch folder and two Progress doubles, one that cancels after a set number of polls
 * and one that keeps the status texts. The helpers share no state, so each can be used alone.
 */
#pragma once
// Small helpers shared by the homograph tests.
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/text/progress.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace akc::test {

inline HomographDictionary dictOf(const std::vector<std::string>& lines) {
    HomographDictionary d;
    d.assign(Lines(lines.begin(), lines.end()));
    return d;
}

inline FoundRecord rec(std::string omograph, std::string phrase,
                       std::optional<std::int32_t> count = std::nullopt,
                       std::optional<bool> check = std::nullopt, std::string Index = "0") {
    FoundRecord r;
    r.omograph = std::move(omograph);
    r.phrase = std::move(phrase);
    r.count = count;
    r.check = check;
    r.Index = std::move(Index);
    return r;
}

inline std::vector<std::string> omographsOfRows(const FoundTable& t) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < t.recordCount(); ++r)
        out.push_back(t.row(r).omograph);
    return out;
}

inline std::vector<std::string> phrasesOf(const FoundTable& t) {
    std::vector<std::string> out;
    for (const auto& r : t.allRecords())
        out.push_back(r.phrase);
    return out;
}

// A fresh folder per test, removed at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the XXXXXX in place, so the template has to be a writable string and
        // not a literal.
        std::string templ = (std::filesystem::temp_directory_path() / "akc-homo-XXXXXX").string();
        m_path = mkdtemp(templ.data());
    }
    ~TempDir() {
        // With an error_code a failed removal is not thrown out of the destructor, which would end
        // the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const {
        return (std::filesystem::path(m_path) / name).string();
    }

private:
    std::string m_path;
};

// Cancels after a number of cancelled() calls.
class CancelAfter : public Progress {
public:
    explicit CancelAfter(int n) : m_left(n) {}
    // With n = 2 the first two calls return false and the third true; n = 0 cancels at the first
    // call.
    bool cancelled() const override { return m_left-- <= 0; }

private:
    mutable int m_left;
};

// Records the status texts.
class StatusLog : public Progress {
public:
    void status(const std::string& t) override { texts.push_back(t); }
    std::vector<std::string> texts;
};

} // namespace akc::test
