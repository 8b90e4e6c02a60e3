// The PLS index: the walk over a lexicon, the index file and the indexing commands.
#include "core/lexicons/pls_index.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "core/text/zlib_stream.h"

#include "big_input.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;

namespace {

// The body goes in as it is, without escaping, so a caller writes character references itself and
// can also pass elements that are no lexemes.
std::string lexicon(std::string_view body, std::string_view root = "lexicon") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + std::string(root) +
           " version=\"1.0\" xmlns=\"http://www.w3.org/2005/01/pronunciation-lexicon\">\n" +
           std::string(body) + "\n</" + std::string(root) + ">\n";
}

struct Messages {
    std::vector<std::string> list;
    // The sink holds a pointer to this object, so the Messages must outlive every call that is
    // given the sink.
    MessageSink sink() {
        return [this](const std::string& m) { list.push_back(m); };
    }
};

// The entries as "key=value" with the keys back in UTF-8.
std::vector<std::string> entries(const PLSIndex& index) {
    std::vector<std::string> out;
    // Goes by position and not by key, so repeated keys and their order stay visible; a lookup
    // would hide them.
    for (std::size_t i = 0; i < index.size(); ++i)
        out.push_back(cp1251ToUtf8(index.key(i)) + "=" + std::string(index.value(i)));
    return out;
}

// Indexes one XML text into a fresh index. Each call writes the same x.pls again, so one TempDir
// serves a whole table of cases.
std::vector<std::string> indexOne(const TempDir& dir, std::string_view xml, Messages* messages = nullptr) {
    Messages local;
    PLSIndex index;
    // Both branches name existing objects, so the sink fills the caller's list and not a copy of
    // it. Without a caller's list the messages go to the local one and are lost on return.
    IndexPLS(dir.write("x.pls", xml), true, index, nullProgress(), (messages ? *messages : local).sink());
    return entries(index);
}

// Ends in a slash because the tests append bare file names to it.
const std::string kCorpus = std::string(AKC_SHARED_DIR) + "/corpus/pls/";

} // namespace

TEST(IndexPLS, WalksTheLexemesAsTheProgramDoes) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string xml;
        V expected;
    };
    // Strings and not literals, since + can't join two literals.
    const std::string le = "<lexeme>", ee = "</lexeme>";
    // The cases together describe a walk with one pending grapheme. The first grapheme of a lexeme
    // is held, a phoneme with text pairs with it and uses it up, and the end of a lexeme does not
    // clear it. So in the first case P2 finds nothing pending, while in the second the phoneme of
    // the next lexeme still completes the entry.
    const Case cases[] = {
        {"first grapheme with the first phoneme after it",
         lexicon(le +
                 "<grapheme>замок</grapheme><grapheme>замoк</grapheme><phoneme>z a m o k</phoneme>"
                 "<phoneme>P2</phoneme>" +
                 ee),
         V{"замок=z a m o k"}},
        {"the pending grapheme survives into the next lexeme",
         lexicon(le + "<grapheme>кот</grapheme><alias>кошка</alias>" + ee + le + "<phoneme>k o t</phoneme>" +
                 ee),
         V{"кот=k o t"}},
        {"an alias-only lexeme adds nothing",
         lexicon(le + "<grapheme>IT</grapheme><alias>ай ти</alias>" + ee), V{}},
        {"an empty first grapheme is counted, so the second is not taken",
         lexicon(le + "<grapheme/><grapheme>b</grapheme><phoneme>B</phoneme>" + ee), V{}},
        {"an empty phoneme is passed over and the grapheme stays pending",
         lexicon(le + "<grapheme>a</grapheme><phoneme></phoneme><phoneme>A</phoneme>" + ee), V{"a=A"}},
        {"whitespace-only text is no child",
         lexicon(le + "<grapheme>a</grapheme><phoneme>  </phoneme>" + ee + le + "<phoneme>A2</phoneme>" + ee),
         V{"a=A2"}},
        {"elements before the first lexeme are skipped, any later sibling is walked",
         lexicon("<meta><grapheme>x</grapheme><phoneme>X</phoneme></meta>" + le + "<grapheme>a</grapheme>" +
                 ee + "<other><phoneme>A</phoneme></other>"),
         V{"a=A"}},
        {"prefixed names give nothing",
         "<?xml version=\"1.0\"?><pls:lexicon xmlns:pls=\"http://www.w3.org/2005/01/pronunciation-lexicon\">"
         "<pls:lexeme><pls:grapheme>a</pls:grapheme><pls:phoneme>A</pls:phoneme></pls:lexeme></pls:lexicon>",
         V{}},
        {"characters outside Windows-1251 are dropped from the key, inner blanks of the value kept",
         lexicon(le + "<grapheme>ǅом</grapheme><phoneme> d  o m </phoneme>" + ee), V{"ом= d  o m "}},
        {"a key that can't be stored as one line is not indexed; a line break in a value becomes a blank",
         lexicon(le + "<grapheme>a=b</grapheme><phoneme>X</phoneme>" + ee + le +
                 "<grapheme>c</grapheme><phoneme>c&#10;d</phoneme>" + ee),
         V{"c=c d"}},
        {"no lexeme at all", lexicon("<grapheme>a</grapheme><phoneme>A</phoneme>"), V{}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Messages m;
        EXPECT_EQ(indexOne(dir, c.xml, &m), c.expected) << c.what;
        // A lexicon that yields no entries is still well formed, so none of the cases may report
        // an error.
        EXPECT_TRUE(m.list.empty()) << c.what;
    }
}

TEST(IndexPLS, BrokenLexiconIsDumpedAndItsFirstPartIndexed) {
    TempDir dir;
    const std::string full = lexicon("<lexeme><grapheme>a</grapheme><phoneme>A</phoneme></lexeme>"
                                     "<lexeme><grapheme>b</grapheme><phoneme>B</phoneme></lexeme>"
                                     "<lexeme><grapheme>c</grapheme><phoneme>C</phoneme></lexeme>");
    // The cut falls inside the third lexeme, after its grapheme: a and b are complete, while c is
    // left without a phoneme and with its elements open.
    const std::string cut = full.substr(0, full.find("<phoneme>C"));
    Messages m;
    PLSIndex index;
    const std::string path = dir.write("ru.pls", cut);
    EXPECT_TRUE(IndexPLS(path, false, index, nullProgress(), m.sink())); // read up to its error
    EXPECT_EQ(entries(index), (std::vector<std::string>{"a=A", "b=B"}));
    ASSERT_EQ(m.list.size(), 1u);
    // rfind from position 0 can match only at the very start, so this tests for a prefix and
    // leaves the line number and the parser's text open. The status texts further down are tested
    // in the same way.
    EXPECT_EQ(m.list[0].rfind("ERROR: " + path + " (строка ", 0), 0u) << m.list[0];
    const std::string dump = TempDir::read(path + ".dmp");
    // The dump holds the part of the tree that was read, shown here by an element from before the
    // cut.
    EXPECT_NE(dump.find("<grapheme>b</grapheme>"), std::string::npos) << dump;

    // Nothing parsed: no dump.
    Messages none;
    // Unlike the cut lexicon this one returns false, though both report exactly one message: the
    // result tells whether something was read, not whether the file was sound.
    EXPECT_FALSE(IndexPLS(dir.write("junk.pls", "not xml"), false, index, nullProgress(), none.sink()));
    EXPECT_EQ(none.list.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path("junk.pls.dmp")));

    // Deep nesting is parsed and dumped without recursion.
    std::string deep = "<lexicon>";
    // The elements are opened and never closed, so the file is broken as well as deep and the dump
    // has to go through the depth too.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    Messages deepMessages;
    // The result is not checked. One message and a dump on disk show that the call came back,
    // where recursion to this depth could exhaust the stack.
    IndexPLS(dir.write("deep.pls", deep), true, index, nullProgress(), deepMessages.sink());
    EXPECT_EQ(deepMessages.list.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.path("deep.pls.dmp")));
}

TEST(IndexDictionaries, ListOrderDecidesAndRunsAppend) {
    TempDir dir;
    // Every file gives the same key another phoneme, so the phoneme found later tells which file
    // won.
    const auto one = [&](const char* name, const char* phoneme) {
        return dir.write(name, lexicon(std::string("<lexeme><grapheme>замок</grapheme><phoneme>") + phoneme +
                                       "</phoneme></lexeme>"));
    };
    // dir.path only forms a name and writes nothing, so the middle lexicon does not exist.
    const Lines list{one("1.pls", "first"), dir.path("missing.pls"), one("3.pls", "third")};
    PLSIndex index;
    bool ready = false;
    Messages m;
    // The progress counts the lexicons of the list, the missing one too.
    struct Counted : Progress {
        std::int64_t max = -1, steps = 0;
        void setRange(std::int64_t m) override { max = m; }
        void step() override { ++steps; }
    } counted;
    IndexCommandResult r = IndexDictionaries(list, index, ready, counted, m.sink());
    EXPECT_EQ(counted.max, 3);
    EXPECT_EQ(counted.steps, 3);
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(ready);
    EXPECT_EQ(m.list, std::vector<std::string>{"ERROR: Файл " + dir.path("missing.pls") + " не найден."});
    // Counts the entries of the two files that exist; the missing one costs a message but does not
    // stop the run.
    EXPECT_EQ(r.statusText.rfind("Проиндексировано: 2. Индексация завершена. ", 0), 0u) << r.statusText;
    auto lookup = [&] { return std::string(index.value(*index.find(utf8ToCp1251("замок")))); };
    // Both entries are stored under the one key, and the lookup gives the later one, which is why
    // the order of the list matters.
    EXPECT_EQ(lookup(), "third");

    r = IndexDictionaries(list, index, ready, nullProgress(), m.sink());
    // The second run adds two entries to the two already there, so the number is the size of the
    // whole index and not what this run read.
    EXPECT_EQ(r.statusText.rfind("Проиндексировано: 4.", 0), 0u) << r.statusText;
    EXPECT_EQ(lookup(), "third");

    // The silent rebuild starts from empty; an empty list gives an empty index marked ready.
    IndexingPLS(list, index, ready, nullProgress(), m.sink());
    // Two and not six: the four entries from before are discarded and the list is read once.
    EXPECT_EQ(index.size(), 2u);
    // Stopped, it leaves the index and its mark as they were.
    struct Stopped : Progress {
        bool cancelled() const override { return true; }
    } stopped;
    // ready is still true from the runs before, so it is cleared here to show whether a stopped
    // rebuild sets it.
    ready = false;
    const IndexCommandResult stoppedRebuild = IndexingPLS(list, index, ready, stopped, m.sink());
    EXPECT_TRUE(stoppedRebuild.cancelled);
    EXPECT_EQ(stoppedRebuild.statusText, kIndexingStoppedMessage);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_FALSE(ready);
    ready = false;
    // An empty list is not the same as a list where nothing can be read: here the rebuild empties
    // the index and marks it ready, while unreadable files leave both alone, as the next test
    // shows.
    IndexingPLS({}, index, ready, nullProgress(), m.sink());
    EXPECT_TRUE(ready);
    EXPECT_TRUE(index.empty());

    // The command with an empty list only says so.
    Messages empty;
    ready = false;
    // One entry is put in so that a command that emptied the index would be noticed.
    index.append("a", "A");
    r = IndexDictionaries({}, index, ready, nullProgress(), empty.sink());
    EXPECT_FALSE(r.ran);
    EXPECT_FALSE(ready);
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(empty.list, std::vector<std::string>{std::string(kEmptyListMessage)});
}

// A run that reads no lexicon leaves the index and its ready state as they were, so
// that no empty index replaces a good one; a lexicon read, even one without entries,
// is a run.
TEST(IndexDictionaries, NothingReadChangesNothing) {
    TempDir dir;
    // Three ways to fail: a file that is absent, one that is not XML and one of zero bytes.
    const Lines unreadable{dir.path("missing.pls"), dir.write("junk.pls", "not xml"),
                           dir.write("empty.pls", "")};
    PLSIndex index;
    index.append("a", "A");
    bool ready = false;
    Messages m;
    IndexCommandResult r = IndexDictionaries(unreadable, index, ready, nullProgress(), m.sink());
    EXPECT_EQ(r.lexiconsRead, 0u);
    EXPECT_FALSE(ready);
    EXPECT_EQ(r.statusText, kNothingIndexedMessage);
    // Each of the three files gets its own message, so one failure does not hide the next.
    EXPECT_EQ(m.list.size(), 3u);
    // The rebuild normally starts from empty, yet here the old entry has to survive, so the index
    // may be replaced only once a lexicon has been read.
    EXPECT_EQ(IndexingPLS(unreadable, index, ready, nullProgress(), m.sink()).lexiconsRead, 0u);
    EXPECT_FALSE(ready);
    EXPECT_EQ(entries(index), std::vector<std::string>{"a=A"});

    const Lines aliasesOnly{
        dir.path("missing.pls"),
        dir.write("aliases.pls", lexicon("<lexeme><grapheme>IT</grapheme><alias>ай ти</alias></lexeme>"))};
    // One lexicon was read, though it had nothing to index, and that is enough for the rebuild to
    // replace the old entry with an empty index.
    EXPECT_EQ(IndexingPLS(aliasesOnly, index, ready, nullProgress(), m.sink()).lexiconsRead, 1u);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(index.empty());
    ready = false;
    // The appending command follows the same rule: a lexicon read sets the mark even when it adds
    // 0 entries.
    r = IndexDictionaries(aliasesOnly, index, ready, nullProgress(), m.sink());
    EXPECT_EQ(r.lexiconsRead, 1u);
    EXPECT_TRUE(ready);
    EXPECT_EQ(r.statusText.rfind("Проиндексировано: 0. Индексация завершена. ", 0), 0u) << r.statusText;
}

TEST(PLSIndexFile, RoundTripIsByteExactAndDamageChangesNothing) {
    TempDir dir;
    PLSIndex index;
    // The repeated key and the line without a separator are there because the file keeps lines,
    // not a map of keys; both must come back in their places.
    index.append(utf8ToCp1251("замок"), "z a m o k");
    index.append("a", "ə");
    index.append(utf8ToCp1251("замок"), "second");
    index.appendLine("no separator");
    const std::string path = dir.path("IndexPLS.index");
    SavePLSIndexFile(index, path);
    const std::string bytes = TempDir::read(path);
    std::string text;
    ASSERT_TRUE(zlibInflate(bytes, text, 1 << 20));
    // The text mixes two encodings: keys are Windows-1251 bytes, while the value of a is the UTF-8
    // pair C9 99. Every line ends in CR LF, the last one too.
    EXPECT_EQ(
        text,
        "\xE7\xE0\xEC\xEE\xEA=z a m o k\r\na=\xC9\x99\r\n\xE7\xE0\xEC\xEE\xEA=second\r\nno separator\r\n");
    // 78 stands for deflate with a 32 KB window, and the top two bits of DA are both set, as zlib
    // writes for its highest levels.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xDA); // level 9

    PLSIndex loaded;
    LoadPLSIndexFile(path, loaded);
    EXPECT_EQ(loaded.text(), index.text());
    EXPECT_EQ(loaded.value(*loaded.find(utf8ToCp1251("замок"))), "second");
    // A line without a separator is kept in the text but can't be found as a key.
    EXPECT_FALSE(loaded.find("no separator"));
    // Saving the loaded index must give the same bytes again, so a load and a save in turn do not
    // change the file.
    SavePLSIndexFile(loaded, dir.path("again.index"));
    EXPECT_EQ(TempDir::read(dir.path("again.index")), bytes);

    // Any line break splits on loading; a final one adds no entry; empty is empty.
    const std::string other = dir.write("other.index", zlibCompress("a=1\nb=2\rc=3\r\n", 9));
    LoadPLSIndexFile(other, loaded);
    EXPECT_EQ(loaded.size(), 3u);
    LoadPLSIndexFile(dir.write("empty.index", zlibCompress("", 9)), loaded);
    EXPECT_TRUE(loaded.empty());
    // A CR LF cut between two pieces of the inflation is one break (the first piece is
    // 16384 bytes).
    const std::string longLine = "a=" + std::string(16381, 'x');
    LoadPLSIndexFile(dir.write("cut.index", zlibCompress(longLine + "\r\nb=2", 9)), loaded);
    EXPECT_EQ(loaded.text(), longLine + "\r\nb=2\r\n");

    // A damaged or missing file: a Russian message, the index as it was.
    for (const std::string& bad : {bytes.substr(0, bytes.size() / 2), std::string("garbage")}) {
        const std::string p = dir.write("bad.index", bad);
        EXPECT_THROW(LoadPLSIndexFile(p, index), UserError);
        EXPECT_EQ(index.size(), 4u);
    }
    try {
        // The folder is missing as well. The message gives the bare file name, while the one for a
        // damaged file carries the whole path.
        LoadPLSIndexFile(dir.path("nothere/IndexPLS.index"), index);
        FAIL();
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "Не найден файл IndexPLS.index");
    }
    EXPECT_EQ(index.size(), 4u);
}

// Stopped half way through, the save leaves the file it would replace as it was and
// the load the index it would replace; not stopped, both move the bar to the end.
TEST(PLSIndexFile, AStopHalfWayChangesNeitherTheFileNorTheIndex) {
    // Cancels from the moment the position reaches half the range, and stays cancelled even if the
    // position falls back later. The range has to be set first: with max still 0, position 0 would
    // already count as half way. With stops off it only records.
    struct StopHalfWay : Progress {
        bool stops = true;
        std::int64_t max = 0, last = 0;
        bool stopped = false;
        void setRange(std::int64_t m) override { max = m; }
        void setPosition(std::int64_t v) override {
            last = v;
            stopped = stopped || (stops && v >= max / 2);
        }
        bool cancelled() const override { return stopped; }
    };
    // A few megabytes that compress badly: several pieces each way.
    auto indexOf = [](int seed) {
        PLSIndex index;
        std::uint32_t x = 12345u + std::uint32_t(seed);
        for (int i = 0; i < 150000; ++i) {
            // Unsigned arithmetic wraps round at 32 bits by definition, so the sequence is the
            // same everywhere. Another seed gives other values under the same keys.
            x = x * 1664525u + 1013904223u;
            index.append("w" + std::to_string(i), std::to_string(x));
        }
        return index;
    };
    TempDir dir;
    const std::string path = dir.path("IndexPLS.index");
    const PLSIndex first = indexOf(1);
    StopHalfWay runsOn;
    runsOn.stops = false;
    ASSERT_TRUE(SavePLSIndexFile(first, path, runsOn));
    EXPECT_GE(runsOn.last, runsOn.max - (1 << 20)); // the last piece starts within the last megabyte
    const std::string saved = TempDir::read(path);

    StopHalfWay save;
    // The index being saved differs from the one on disk, so even a complete replacement of the
    // file would show in the comparison below.
    EXPECT_FALSE(SavePLSIndexFile(indexOf(2), path, save));
    EXPECT_GT(save.last, 0); // stopped on its way, not before it
    EXPECT_EQ(TempDir::read(path), saved);
    // Counts what is in the folder: the index file alone gives 1, and a leftover would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1); // no temp file left

    PLSIndex index;
    index.append("old", "1");
    StopHalfWay load;
    EXPECT_FALSE(LoadPLSIndexFile(path, index, load));
    EXPECT_GT(load.last, 0);
    // The new entries must not reach the caller's index before the load is complete, or part of
    // them would show here.
    EXPECT_EQ(index.text(), "old=1\r\n");
    StopHalfWay loadsOn;
    loadsOn.stops = false;
    // The same index object is used again, so this also shows that a full load replaces the old
    // entry and does not append to it.
    EXPECT_TRUE(LoadPLSIndexFile(path, index, loadsOn));
    EXPECT_EQ(index.text(), first.text());
}

// However small the file, an index holds no more than a real one can: past the limits
// the file is damaged, the inflation stops there and the index loaded before stays.
TEST(PLSIndexFile, TextPastTheLimitsIsDamage) {
    TempDir dir;
    // Twenty bytes and three lines. "a=", sixteen letters and CR LF make exactly 20 bytes and
    // load; one letter more does not. The four-line cases stay below 20 bytes, so only the line
    // limit can refuse them.
    const PLSIndexFileLimits limits{20, 3};
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {"three lines, the last without a break", "a=1\r\nb=2\r\nc=3", true},
        {"twenty bytes", "a=" + std::string(16, 'x') + "\r\n", true},
        {"a fourth line", "a=1\r\nb=2\r\nc=3\r\nd", false},
        {"a fourth empty line", "\n\n\n\n", false},
        {"twenty-one bytes", "a=" + std::string(17, 'x') + "\r\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write("x.index", zlibCompress(c.text, 9));
        PLSIndex index;
        index.append("old", "1");
        // Both outcomes are checked against c.loads, one after the load and one in the handler, so
        // neither a wrong success nor a wrong failure can slip through.
        try {
            LoadPLSIndexFile(path, index, nullProgress(), limits);
            EXPECT_TRUE(c.loads) << c.what;
            // The last line counts with or without a final break, as splitLines counts it.
            EXPECT_EQ(index.size(), splitLines(c.text).size()) << c.what;
        } catch (const UserError& e) {
            EXPECT_FALSE(c.loads) << c.what;
            EXPECT_EQ(std::string(e.what()),
                      "Файл " + path +
                          " повреждён или не является индексом PLS-словарей. Индекс не изменён.");
            EXPECT_EQ(index.text(), "old=1\r\n") << c.what;
        }
    }

    // 200 KB that inflate to 128 MB of one line repeated: never inflated whole.
    const std::string bomb = akc::test::deflateRepeated("", "a=b\r\n", 128u << 20);
    ASSERT_LT(bomb.size(), 256u << 10);
    const std::string bombPath = dir.write("bomb.index", bomb);
    // Read after the packed data has been built and written, so what that needed is already in the
    // peak. A peak never falls, so the difference below is growth during the load.
    const long before = akc::test::peakRssMb();
    PLSIndex index;
    // A line takes 5 bytes, so 100000 lines are reached at 500000 bytes, before the limit of 1 MB.
    EXPECT_THROW(LoadPLSIndexFile(bombPath, index, nullProgress(), {1u << 20, 100000}), UserError);
    // The bound in MB is far below the 128 MB of the full text, so inflating it whole would fail
    // here.
    EXPECT_LT(akc::test::peakRssMb() - before, 30);
    EXPECT_TRUE(index.empty());
}

TEST(IndexPLS, CorpusLexicons) {
    if (!std::filesystem::exists(kCorpus))
        GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        std::size_t count;
        const char* firstEntry;
    };
    // A null first entry means that only the count is checked.
    const Case cases[] = {
        {"epub3-accessible-en.xsampa.pls", 2, "bass=beIs"},
        {"epub3-georgia-en.ipa.pls", 71, nullptr},
        {"texttotalk-stutter-multigrapheme.pls", 18, "B-=βə"},
        {"texttotalk-acronyms-alias-only.pls", 0, nullptr},
    };
    for (const auto& c : cases) {
        PLSIndex index;
        Messages m;
        IndexPLS(kCorpus + c.file, true, index, nullProgress(), m.sink());
        EXPECT_TRUE(m.list.empty()) << c.file;
        EXPECT_EQ(index.size(), c.count) << c.file;
        // EXPECT_EQ goes on after a failure, so an index that is wrongly empty gets this far, and
        // reading its first entry would run past the end.
        if (c.firstEntry && !index.empty()) {
            EXPECT_EQ(entries(index)[0], c.firstEntry);
        }
    }
    PLSIndex index;
    Messages m;
    IndexPLS(kCorpus + "epub3-accessible-en.xsampa.pls", true, index, nullProgress(), m.sink());
    // A key of two words is found whole, and the blank, the quote and the @ of the value come
    // through unchanged.
    EXPECT_EQ(index.value(*index.find("Notre Dame")), "noUt@r 'deIm");
}
