// Checks the shipped homograph dictionary data/all_omographs.hmg: a wrong byte in
// it silently breaks the search (a key that never matches) or writes a wrong stress
// into the user's book, so every entry is checked here.
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace akc;

namespace {

// A combining mark that follows its vowel as a code point of its own, so "за́мок" has six code
// points against five in its key.
constexpr char32_t kAcute = 0x0301;
constexpr char32_t kYo = U'ё';
constexpr char32_t kYe = U'е';
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A lower bound that catches a dictionary cut short at a line end, which would otherwise pass the
// format checks.
constexpr std::size_t kMinEntries = 500;

// decodeUtf8 moves i past the character it reads, hence the loop has no step of its own.
// dictionaryFaults checks that the bytes are valid UTF-8 before any text gets here.
std::u32string toU32(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();)
        out.push_back(decodeUtf8(s, i));
    return out;
}

// Empty pieces are kept: "а,,б" gives three parts, a trailing separator gives a last empty one,
// and an empty string gives one empty part. The checks for empty variants depend on this. The
// parts are views into the caller's bytes and must not outlive them.
std::vector<std::string_view> splitAt(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find(sep, start);
        parts.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos)
            return parts;
        start = p + 1;
    }
}

// What is wrong with one stressed variant of `key`; empty when it is sound.
std::string variantFault(const std::u32string& key, std::string_view variant) {
    const std::u32string v = toU32(variant);
    std::size_t acutes = 0;
    std::size_t yo = 0;
    std::u32string bare;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == kAcute) {
            // Testing i first keeps v[i - 1] in range. A second mark straight after the first is
            // refused as well, since the character before it is then a mark and not a vowel.
            if (i == 0 || !isRussianVowel(v[i - 1]))
                return "stress mark not after a vowel";
            ++acutes;
            continue;
        }
        if (v[i] == kYo)
            ++yo;
        bare.push_back(v[i]);
    }
    // Marks were left out of bare, so the lengths can be compared directly; equal lengths also
    // keep bare[i] in range in the loop below.
    if (bare.size() != key.size())
        return "does not spell the homograph";
    // The exception works one way: "всё" fits the key "все", but "все́" does not fit the key
    // "всё".
    for (std::size_t i = 0; i < key.size(); ++i) {
        // ё of the variant may stand for the е of the key; nothing else may differ.
        if (bare[i] != key[i] && !(bare[i] == kYo && key[i] == kYe))
            return "does not spell the homograph";
    }
    // ё carries its own stress, so a variant has exactly one acute or exactly one ё.
    if (acutes + yo != 1)
        return "not exactly one stressed vowel";
    return {};
}

// Every fault of a dictionary file, one message per fault; `entries` gets the entry count.
std::vector<std::string> dictionaryFaults(std::string_view bytes, std::size_t& entries) {
    std::vector<std::string> faults;
    entries = 0;
    if (bytes.substr(0, kBom.size()) != kBom)
        faults.push_back("no byte-order mark");
    else
        bytes.remove_prefix(kBom.size());
    // The later steps decode characters and change case, so bytes that are not UTF-8 end the check
    // here. A missing mark, by contrast, is noted and the rest is still examined.
    if (!isValidUtf8(bytes)) {
        faults.push_back("not valid UTF-8");
        return faults;
    }
    // In a CR LF pair each byte excuses the other, so just a lone CR or lone LF counts. The scan
    // stops at the first one, or a file with LF ends would give a message for each line. The
    // offset is counted after the mark, if there was one.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool lf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        const bool cr = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        if (lf || cr) {
            faults.push_back("line break other than CR LF at byte " + std::to_string(i));
            break;
        }
    }
    // The size test comes first because size() - 2 would wrap around on a shorter file.
    if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
        faults.push_back("last line not ended by CR LF");

    // Text ending in a line break leaves an empty last piece, which is not a line and is dropped.
    // Splitting at LF and then removing one CR lets a file with plain LF ends be checked entry by
    // entry too.
    std::vector<std::string_view> lines = splitAt(bytes, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
    // The loop below starts at the second line, so an entry placed here would go unchecked; the
    // header must therefore be free of '='.
    if (lines.empty() || lines.front().find('=') != std::string_view::npos || lines.front().empty())
        faults.push_back("first line is not a comment without '='");

    std::set<std::string> keysSeen;
    std::string previousKey;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const std::string where = "line " + std::to_string(n + 1) + " '" + std::string(line) + "': ";
        if (line.empty() || line.front() == ';')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            faults.push_back(where + "neither an entry nor a comment");
            continue;
        }
        // Counted before the checks, so entries with faults are included in the total.
        ++entries;
        const std::string_view keyText = line.substr(0, eq);
        const std::string key(keyText);
        // The search matches keys against single lower-cased words of the text.
        if (wordCount(keyText, WordDelimiters()) != 1 || wordAt(keyText, 1, WordDelimiters()) != keyText)
            faults.push_back(where + "homograph is not one word");
        if (toLowerUtf8(keyText) != keyText)
            faults.push_back(where + "homograph not lower case");
        const std::u32string key32 = toU32(keyText);
        if (key32.find(kAcute) != std::u32string::npos)
            faults.push_back(where + "stress mark in the homograph");
        if (!keysSeen.insert(key).second)
            faults.push_back(where + "duplicate homograph");
        // Keys are compared as bytes, which for UTF-8 is code point order: ё comes after я. An
        // equal key counts as out of order as well, so adjacent duplicates give two messages.
        if (!previousKey.empty() && key <= previousKey)
            faults.push_back(where + "out of order");
        previousKey = key;

        // The split is at the first '=', so a second one on the line ends up inside a variant and
        // is reported there.
        const std::vector<std::string_view> variants = splitAt(line.substr(eq + 1), ',');
        std::set<std::string_view> distinct;
        for (const std::string_view v : variants) {
            if (v.empty() || v.find('=') != std::string_view::npos) {
                faults.push_back(where + "empty variant or stray '='");
                continue;
            }
            if (!distinct.insert(v).second)
                faults.push_back(where + "repeated variant");
            const std::string fault = variantFault(key32, v);
            if (!fault.empty())
                faults.push_back(where + "variant '" + std::string(v) + "' " + fault);
        }
        // Counts different non-empty variants, misspelt ones included: "за́мок,за́мок" gives one,
        // so it is reported both as repeated and as too few.
        if (distinct.size() < 2)
            faults.push_back(where + "fewer than two variants");
    }
    return faults;
}

// Binary mode keeps CR LF as it is in the file, which the line break check needs. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Supplies the mark and the comment line, so that a case built on it is faulty through its body
// alone.
std::string withHeader(std::string_view body) {
    return std::string(kBom) + "; Тест\r\n" + std::string(body);
}

} // namespace

TEST(DefaultDictionary, ShippedFileIsSound) {
    // The source file, and the copy the build puts beside the program. The repository
    // root is taken lexically: tests/data need not exist.
    const std::filesystem::path root = std::filesystem::path(AKC_TEST_DATA_DIR).parent_path().parent_path();
    for (const std::string& path :
         {(root / "data" / "all_omographs.hmg").string(), std::string(AKC_BIN_DIR "/all_omographs.hmg")}) {
        SCOPED_TRACE(path);
        const std::string bytes = readFile(path);
        // Without this stop, an absent file would be reported as a list of format faults. It ends
        // the whole test, so the second path is not tried after a failure on the first.
        ASSERT_FALSE(bytes.empty()) << "cannot read the dictionary";
        std::size_t entries = 0;
        const std::vector<std::string> faults = dictionaryFaults(bytes, entries);
        for (const auto& f : faults)
            ADD_FAILURE() << f;
        EXPECT_GE(entries, kMinEntries);
    }
}

TEST(DefaultDictionary, CheckerCatchesFaults) {
    const std::string good = "замок=за́мок,замо́к\r\nуже=уже́,у́же\r\n";
    struct Case {
        const char* what;
        std::string file;
    };
    // Each case spoils sound text in one way. The test asks for at least one fault, not for a
    // particular message, and some cases break several rules at once.
    const Case cases[] = {
        {"no BOM", "; Тест\r\n" + good},
        {"LF line ends", std::string(kBom) + "; Тест\nзамок=за́мок,замо́к\nуже=уже́,у́же\n"},
        {"lone CR", withHeader("замок=за́мок,замо́к\rуже=уже́,у́же\r\n")},
        {"no final CR LF", withHeader("замок=за́мок,замо́к")},
        {"entry on the BOM line", std::string(kBom) + good},
        {"capital in key", withHeader("Замок=за́мок,замо́к\r\n")},
        {"stress mark in key", withHeader("за́мок=за́мок,замо́к\r\n")},
        {"key with trailing blank", withHeader("замок =за́мок,замо́к\r\n")},
        {"hyphenated key", withHeader("из-за=из-за́,и́з-за\r\n")},
        {"one variant", withHeader("замок=за́мок\r\n")},
        {"same variant twice", withHeader("замок=за́мок,за́мок\r\n")},
        {"empty variant", withHeader("замок=за́мок,,замо́к\r\n")},
        {"variant longer than the key", withHeader("замок=за́мок,замо́ка\r\n")},
        {"misspelt variant", withHeader("замок=за́мок,замо́г\r\n")},
        {"variant without stress", withHeader("замок=за́мок,замок\r\n")},
        {"two stress marks", withHeader("замок=за́мо́к,замо́к\r\n")},
        {"acute on a consonant", withHeader("замок=за́мок,зам́ок\r\n")},
        {"ё plus acute", withHeader("все=все́,всё́\r\n")},
        {"ё in key, е in variant", withHeader("всё=все́,всё\r\n")},
        {"capital in variant", withHeader("замок=За́мок,замо́к\r\n")},
        {"duplicate key", withHeader("замок=за́мок,замо́к\r\nзамок=за́мок,замо́к\r\n")},
        {"keys out of order", withHeader("уже=уже́,у́же\r\nзамок=за́мок,замо́к\r\n")},
        {"stray line", withHeader("замок=за́мок,замо́к\r\nпросто строка\r\n")},
        {"invalid UTF-8", withHeader("замок=за\xCC,замо́к\r\n")},
    };
    std::size_t entries = 0;
    // Sound files must pass first; otherwise a checker that refused everything would satisfy the
    // cases below.
    EXPECT_TRUE(dictionaryFaults(withHeader(good), entries).empty());
    EXPECT_EQ(entries, 2u);
    EXPECT_TRUE(dictionaryFaults(withHeader("все=все́,всё\r\n"), entries).empty())
        << "ё stands for the key's е";
    for (const auto& c : cases)
        EXPECT_FALSE(dictionaryFaults(c.file, entries).empty()) << c.what;
}
