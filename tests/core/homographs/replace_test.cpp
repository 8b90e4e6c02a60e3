/*
 * Checks how chosen variants are written over homographs in a text, from the regular expressions
 * and letter case up to whole commands on a search result. The replace functions do not alter the
 * text: they return edits, which the tests apply with applyTextChanges, while the table's records
 * are updated on the spot. Records come either from SearchHomographs, and then know where their
 * word stands, or are built by hand without a place and must be found by their phrase. A variant
 * is chosen by its position in the list, where 0 is the unstressed word.
 */
#include "core/document/document.h"
#include "core/homographs/found_table.h"
#include "core/homographs/pattern.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/homographs/word_locate.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/lines.h"
#include "core/text/text_change.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace akc;
using akc::test::rec;
using Strings = std::vector<std::string>;

namespace {
// Returns the matched pieces of the subject. The matches are begin and end byte offsets, so the
// length is their difference.
Strings matchesOf(std::string_view pattern, std::string_view subject) {
    HomographRegExpr re;
    re.compile(pattern);
    Strings out;
    for (auto [b, e] : re.matches(subject))
        out.emplace_back(subject.substr(b, e - b));
    return out;
}

// The parts are "((^)|(\\s))(" and ")", so whatever is put between them lands in a group of its
// own.
const PatternParts kDefault = splitPatternTemplate(DefaultPatternTemplate);
const Strings kVariants = {"замок", "за́мок", "замо́к"};
} // namespace

TEST(HomographRegExpr, ProgramWordAndSpaceSetsRangesAndCase) {
    struct Case {
        std::string pattern, subject;
        Strings found;
    };
    // Here \s also matches brackets, quotes and hyphens, which is why "(замок" is found; the
    // opening « is not in that set. Letters match whatever their case, [а-я] takes in "ё", and \d
    // means ASCII digits only. The pattern x* matches emptily at 0, 1 and 2 in "ab", so the search
    // must move on by itself after an empty match.
    const Case cases[] = {
        {"((^)|(\\s))(замок)", "(замок -замок \"замок «замок xзамок", {"(замок", "-замок", "\"замок"}},
        {"((^)|(\\s))(замок)", "Замок и ЗАМОК", {"Замок", " ЗАМОК"}},
        {"\\bзамок\\b", "замок-то подзамок замокх замок_ 'замок'", {"замок", "замок"}},
        {"\\w+", "ёжик_1 Ёлка ab-cd", {"ёжик_1", "Ёлка", "ab", "cd"}},
        {"\\W+", "ab, вг", {", "}},
        {"\\S+", "a(b)c \"d\"-e", {"a", "b", "c", "d", "e"}},
        {"\\s", "a-b", {"-"}},
        {"[а-я]+", "ёлка", {"ёлка"}},
        {"[А-Я]+", "ЁЛКА", {"ЁЛКА"}},
        {"[^\\W\\d]+", "ab12вг", {"ab", "вг"}},
        {"[\\s,]+", "a, (b", {", ("}},
        {"за\\Bмок", "замок за мок", {"замок"}},
        {"\\d+", "a12б٣", {"12"}},
        {"x*", "ab", {"", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesOf(c.pattern, c.subject), c.found) << c.pattern;
}

TEST(HomographRegExpr, ABadPatternThrowsTheEngineText) {
    HomographRegExpr re;
    try {
        // The last group is not closed. The error must carry both the program's own wording and
        // the engine's reason, and the object must not count as compiled afterwards.
        re.compile("((^)|(\\s))(замок");
        FAIL();
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("Ошибка в регулярном выражении"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(re.compiled());
}

TEST(MatchLetterCase, CapitalFirstLetterAllCapitalsOrAsWritten) {
    struct Case {
        const char* original;
        const char* variant;
        const char* expected;
    };
    // Characters that are not letters are skipped when the case is judged, on both sides: the
    // quote before "Замок" and the stress mark that opens a variant. Mixed case such as "зАмок"
    // leaves the variant as the list has it, and capitals already in a variant are not lowered.
    const Case cases[] = {
        {"замок", "за́мок", "за́мок"},   {"Замок", "за́мок", "За́мок"}, {"ЗАМОК", "замо́к", "ЗАМО́К"},
        {"\"Замок", "за́мок", "За́мок"}, {" ЕЩЁ", "ещё", "ЕЩЁ"},      {"В", "в", "В"},
        {"зАмок", "за́мок", "за́мок"},   {"Замок", "ЗА́МОК", "ЗА́МОК"}, {"Ёлки", "ёлки́", "Ёлки́"},
        {"Замок", "́а", "́А"},           {"Замок", "-1", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchLetterCase(c.original, c.variant), c.expected) << c.original << " " << c.variant;
}

namespace {

// The bulk modes need the filter on, and the cursor mode takes the current record, so both are set
// up here.
void showOnly(FoundTable& t, const std::string& homograph) {
    t.setFilter({true, homograph, FrequencyRule::None, 0});
    t.setFiltered(true);
    t.first();
}

struct Replaced {
    std::string text;
    ReplaceCommandResult result;
};

// The records' homograph shown alone, the mode with the selected variant, the edits made.
Replaced replaceIn(std::string text, FoundTable& table, const Strings& variants, int selected,
                   ReplaceMode mode = ReplaceMode::All) {
    // The homograph is taken from the current record, so a caller with several homographs must put
    // the cursor on the right one first. An empty table has no record to ask.
    showOnly(table, table.allRecords().empty() ? std::string() : table.current().omograph);
    Replaced run;
    run.result = ReplaceCommand(text, table, kDefault, variants, mode, selected, false, nullProgress());
    // The edits are positions in the text as it was passed in, so they have to be applied to that
    // same text.
    run.text = applyTextChanges(text, run.result.edits);
    return run;
}

FoundTable searched(const HomographDictionary& d, std::string_view text, const std::string& homograph,
                    int context = 3) {
    FoundTable t;
    SearchHomographs(d, text, true, context, t, nullProgress());
    // The search leaves records of all the homographs in the dictionary; the filter then narrows
    // the table to the one asked for without removing the rest.
    t.locateOmograph(homograph);
    showOnly(t, homograph);
    return t;
}

// A search of the text, then the mode over one homograph's records.
Replaced searchAndReplace(const std::string& text, const Strings& dict, const std::string& homograph,
                          int selected, ReplaceMode mode = ReplaceMode::All) {
    const auto d = test::dictOf(dict);
    // The selected number counts within d.variants(homograph), where the key stands first, so 1 is
    // the first variant after the equals sign.
    FoundTable t = searched(d, text, homograph);
    return replaceIn(text, t, d.variants(homograph), selected, mode);
}

// One digit per record in table order, hidden records included. The digit is the number of the
// variant written, and 0 means the record has not been replaced, so "1220" shows the state of four
// records at once.
std::string indexes(const FoundTable& t) {
    std::string s;
    for (const auto& r : t.allRecords())
        s += r.Index;
    return s;
}

std::size_t count(std::string_view s, std::string_view what) {
    std::size_t n = 0;
    for (auto at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(Replace, OnlyTheWholeWordTheRecordFound) {
    struct Case {
        std::string text, dict, homograph;
        int selected;
        std::string expected;
    };
    // The homograph also begins longer words here, such as "домашнем", "лицами" and "всех", and
    // those must stay. Brackets, quotes and a hyphen may touch the word, and its letter case
    // carries over: "ДОМА" becomes "ДО́МА".
    const Case cases[] = {
        {"Он был дома, в домашнем халате.", "дома=до́ма,дома́", "дома", 1, "Он был до́ма, в домашнем халате."},
        {"Лица и лицами.", "лица=ли́ца,лица́", "лица", 1, "Ли́ца и лицами."},
        {"Все пришли; всегда все вместе, всех позвали всего.", "все=все́,всё", "все", 2,
         "Всё пришли; всегда всё вместе, всех позвали всего."},
        {"дом дома домами (дома) \"дома\" -дома подомам ДОМА", "дома=до́ма,дома́", "дома", 1,
         "дом до́ма домами (до́ма) \"до́ма\" -до́ма подомам ДО́МА"},
    };
    for (const auto& c : cases) {
        const Replaced run = searchAndReplace(c.text, {c.dict}, c.homograph, c.selected);
        EXPECT_EQ(run.text, c.expected) << c.text;
        EXPECT_EQ(run.result.written, run.result.records) << c.text;
    }
}

TEST(Replace, EveryRecordIsWrittenAtItsOwnPlace) {
    const std::string sentence = "Он подошёл к двери. Тишина. Слуга закрыл двери, и все ушли спать.";
    const Strings dict = {"двери=двери́,две́ри"};
    Replaced once = searchAndReplace(sentence, dict, "двери", 2);
    EXPECT_EQ(once.text, "Он подошёл к две́ри. Тишина. Слуга закрыл две́ри, и все ушли спать.");

    // The same text again and again: every repeated phrase is its own record.
    std::string repeated;
    for (int k = 0; k < 5; ++k)
        repeated += sentence + "\r\n";
    Replaced run = searchAndReplace(repeated, dict, "двери", 2);
    // Two words in each of five equal sentences give ten records, so a record that wrote to the
    // first matching phrase would leave later words undone.
    EXPECT_EQ(count(run.text, "две́ри"), 10u);
    EXPECT_EQ(count(run.text, "двери"), 0u);
    EXPECT_EQ(run.result.written, 10u);

    // A phrase that holds the homograph twice: each record writes its own word.
    const auto d = test::dictOf({"замок=за́мок,замо́к"});
    FoundTable t = searched(d, "а замок и замок б. Конец замок", "замок");
    ASSERT_EQ(t.totalCount(), 3u);
    // Equal phrases cannot tell the records apart; only the place kept in each one can.
    EXPECT_EQ(t.allRecords()[0].phrase, t.allRecords()[2].phrase);
    // The variant has eight letters against five, so each replacement moves what follows by three
    // characters, and the phrases must be refreshed as well.
    run = replaceIn("а замок и замок б. Конец замок", t, {"замок", "ЗАМОЧИЩЕ"}, 1);
    EXPECT_EQ(run.text, "а ЗАМОЧИЩЕ и ЗАМОЧИЩЕ б. Конец ЗАМОЧИЩЕ");
    EXPECT_EQ(indexes(t), "111");
    // Each record's phrase shows the text as it now is, so the clean-up finds them done.
    for (const auto& r : t.allRecords())
        EXPECT_EQ(r.phrase, run.text);
}

namespace {
// Three records of "замок" with their marks (yes, none, no), then one of "ключ".
const std::string kSmartText = "Раз замок. Два замок. Три замок. Ключ.";
// Builds the same four records in two ways: by a search, with places, or by hand, with phrases
// alone. Both end with "замок" shown and the cursor on its first record, while "ключ" stays
// hidden.
FoundTable smartTable(bool placed) {
    FoundTable t;
    if (placed) {
        const auto d = test::dictOf({"замок=за́мок,замо́к", "ключ=клю́ч"});
        SearchHomographs(d, kSmartText, true, 3, t, nullProgress());
        const std::optional<bool> marks[] = {true, std::nullopt, false, std::nullopt};
        std::size_t k = 0;
        // The marks are handed out in table order, so the text must give exactly four records; a
        // fifth would read past the array.
        t.updateAll([&](FoundRecord& r) { r.check = marks[k++]; });
    } else {
        t.assign({rec("замок", "Раз замок.", 3, true), rec("замок", "Два замок.", 3, std::nullopt),
                  rec("замок", "Три замок.", 3, false), rec("ключ", "Ключ.", 1)});
    }
    showOnly(t, "замок");
    return t;
}
} // namespace

TEST(Replace, TheFourModesOnFoundAndOnReadRecords) {
    struct Case {
        ReplaceMode mode;
        int selected;
        std::string text, indexes;
    };
    // Smart mode writes the selected variant where the mark is yes, and its neighbour where the
    // mark is no or missing: 2 for 1, and 1 for 2 or 0. With 0 selected the ticked word stays
    // plain. Selected mode takes only ticked records, All ignores the marks, and -1 writes
    // nothing. The last digit stays 0 because "ключ" is hidden.
    const Case cases[] = {
        {ReplaceMode::Smart, 1, "Раз за́мок. Два замо́к. Три замо́к. Ключ.", "1220"},
        {ReplaceMode::Smart, 2, "Раз замо́к. Два за́мок. Три за́мок. Ключ.", "2110"},
        {ReplaceMode::Smart, 0, "Раз замок. Два за́мок. Три за́мок. Ключ.", "0110"},
        {ReplaceMode::Selected, 2, "Раз замо́к. Два замок. Три замок. Ключ.", "2000"},
        {ReplaceMode::All, 1, "Раз за́мок. Два за́мок. Три за́мок. Ключ.", "1110"},
        {ReplaceMode::UnderCursor, 2, "Раз замо́к. Два замок. Три замок. Ключ.", "2000"},
        {ReplaceMode::All, -1, "Раз замок. Два замок. Три замок. Ключ.", "0000"},
    };
    // Records of a search know their words' places; records read from a file are
    // found by their phrases in the text's order: the same result.
    for (bool placed : {true, false})
        for (const auto& c : cases) {
            FoundTable t = smartTable(placed);
            ReplaceCommandResult r =
                ReplaceSelect(kSmartText, t, kVariants, c.mode, c.selected, nullProgress());
            EXPECT_EQ(applyTextChanges(kSmartText, r.edits), c.text)
                << placed << " " << static_cast<int>(c.mode) << " " << c.selected;
            EXPECT_EQ(indexes(t), c.indexes)
                << placed << " " << static_cast<int>(c.mode) << " " << c.selected;
        }
    // Without filtering the bulk modes do nothing; smart mode with a neighbour that
    // the list lacks leaves those records alone.
    FoundTable t = smartTable(true);
    t.setFiltered(false);
    EXPECT_TRUE(ReplaceSelect(kSmartText, t, kVariants, ReplaceMode::All, 1, nullProgress()).edits.empty());
    t = smartTable(true);
    // The list ends at number 1, so the neighbour 2 for the second and third records does not
    // exist and only the ticked record is written.
    auto r = ReplaceSelect(kSmartText, t, {"замок", "за́мок"}, ReplaceMode::Smart, 1, nullProgress());
    EXPECT_EQ(applyTextChanges(kSmartText, r.edits), "Раз за́мок. Два замок. Три замок. Ключ.");
}

TEST(Replace, RecordsReadFromAFile) {
    // Two records of one phrase take its two words; a phrase gone from the text is
    // counted and said.
    const std::string text = "а замок и замок б. Конец замок";
    FoundTable t;
    // The first two records are alike in all they store, so the second must take the next free
    // word of the phrase instead of the first again. The third has no match, keeps its 0 and does
    // not hold up the fourth.
    t.assign({rec("замок", "а замок и замок б.", 3), rec("замок", "а замок и замок б.", 3),
              rec("замок", "нет такой фразы", 3), rec("замок", "Конец замок", 3)});
    Replaced run = replaceIn(text, t, kVariants, 1);
    EXPECT_EQ(run.text, "а за́мок и за́мок б. Конец за́мок");
    EXPECT_EQ(indexes(t), "1101");
    EXPECT_EQ(run.result.phrasesNotFound, Strings{"нет такой фразы"});
    EXPECT_NE(replaceStatus(run.result).find("Не найдено в тексте: 1"), std::string::npos);
    // Every record now knows its word's place.
    for (std::size_t i : {0u, 1u, 3u})
        EXPECT_TRUE(t.allRecords()[i].wordCharPos) << i;

    // One record alone passes over an occurrence done already to one still to do.
    struct Case {
        std::string text, phrase, textAfter;
        std::size_t stressed;
    };
    // Phrases match with stress marks ignored on both sides. In the first text the phrase
    // therefore fits both sentences; the first one's word is stressed already, so the record goes
    // to the second. In the last text both words are done, so nothing is written and the record
    // counts as already stressed.
    const Case cases[] = {
        {"в за́мке замо́к. Потом в замке замок.", "в замке замок", "в за́мке замо́к. Потом в замке замо́к.", 0},
        {"О́н откры́л замок. Дальше.", "Он открыл замок.", "О́н откры́л замо́к. Дальше.", 0},
        {"А замо́к. Б замо́к.", "замок.", "А замо́к. Б замо́к.", 1},
    };
    for (const auto& c : cases) {
        FoundTable one;
        one.assign({rec("замок", c.phrase, 1)});
        Replaced r = replaceIn(c.text, one, kVariants, 2, ReplaceMode::UnderCursor);
        EXPECT_EQ(r.text, c.textAfter) << c.text;
        EXPECT_EQ(r.result.alreadyStressed, c.stressed) << c.text;
    }
}

TEST(Replace, TheTextAsItIsNow) {
    const auto d = test::dictOf({"замок=за́мок,замо́к", "дома=до́ма,дома́"});
    const std::string text = "Начало. Он открыл замок дома. Потом замок дома. Конец.";
    {
        // Text typed before the records since the search moves them; a word the user
        // stressed meanwhile keeps the user's mark.
        FoundTable t = searched(d, text, "замок");
        std::string edited = "Вставка в начале. " + text;
        // The length is in bytes: five Cyrillic letters take ten. Only the first "замок" is
        // changed, and since the insertion both words stand 18 characters further on than the
        // search recorded.
        edited.replace(edited.find("замок"), 10, "за́мок");
        Replaced run = replaceIn(edited, t, kVariants, 2);
        EXPECT_EQ(run.text, "Вставка в начале. Начало. Он открыл за́мок дома. Потом замо́к дома. Конец.");
        EXPECT_EQ(run.result.alreadyStressed, 1u);
        EXPECT_EQ(run.result.written, 1u);
    }
    {
        // A record whose sentence was deleted is not found, and said.
        FoundTable t = searched(d, text, "замок");
        Replaced run = replaceIn("Начало. Он открыл замок дома. Конец.", t, kVariants, 2);
        EXPECT_EQ(run.text, "Начало. Он открыл замо́к дома. Конец.");
        // The second record must not fall back on the remaining "замок", which belongs to the
        // first.
        EXPECT_EQ(run.result.phrasesNotFound.size(), 1u);
    }
    {
        // The records of another homograph follow their words through a replacement
        // that changes the text's length.
        FoundTable t = searched(d, text, "замок");
        Replaced first = replaceIn(text, t, {"замок", "ЗАМОЧИЩЕ"}, 1);
        // The filter still shows "замок" alone, so it is lifted before the cursor goes to "дома",
        // from which replaceIn takes the homograph. The hidden "дома" records had to be moved by
        // three characters for each "замок" before them.
        t.setFiltered(false);
        t.locateOmograph("дома");
        Replaced second = replaceIn(first.text, t, d.variants("дома"), 2);
        EXPECT_EQ(second.text, "Начало. Он открыл ЗАМОЧИЩЕ дома́. Потом ЗАМОЧИЩЕ дома́. Конец.");
    }
}

TEST(Replace, StopChangesNothing) {
    // Reports the stop from the first question on, so the command is broken off before it can
    // finish any work.
    struct Stopped : Progress {
        bool cancelled() const override { return true; }
    } stopped;
    FoundTable t = smartTable(true);
    const auto before = t.allRecords();
    auto r = ReplaceCommand(kSmartText, t, kDefault, kVariants, ReplaceMode::All, 1, true, stopped);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.edits.empty());
    // The caller asked to go on to the next homograph, but a stopped command does not pass that
    // on.
    EXPECT_FALSE(r.goToNextHomograph);
    EXPECT_EQ(t.allRecords(), before);
    EXPECT_NE(replaceStatus(r).find("прервана"), std::string::npos);
}

TEST(ReplaceCommand, CursorModeBulkModeAndABadTemplate) {
    FoundTable f = smartTable(true);
    f.setFiltered(false);
    f.first();
    // Called directly and not through replaceIn, which would switch the filter on.
    auto r = ReplaceCommand(kSmartText, f, kDefault, kVariants, ReplaceMode::All, 2, true, nullProgress());
    // The filter box is off: mode 0 on the current record, then the next record, and
    // the status says why only one was replaced.
    EXPECT_EQ(applyTextChanges(kSmartText, r.edits), "Раз замо́к. Два замок. Три замок. Ключ.");
    EXPECT_EQ(f.RecNo(), 2u);
    EXPECT_FALSE(r.goToNextHomograph);
    EXPECT_TRUE(r.bulkModeWithoutFilter);
    EXPECT_NE(replaceStatus(r).find("заменена только текущая запись"), std::string::npos);

    FoundTable g = smartTable(true);
    g.next(); // the cursor stays on its record
    r = ReplaceCommand(kSmartText, g, kDefault, kVariants, ReplaceMode::All, 1, true, nullProgress());
    EXPECT_EQ(applyTextChanges(kSmartText, r.edits), "Раз за́мок. Два за́мок. Три за́мок. Ключ.");
    EXPECT_EQ(g.RecNo(), 2u);
    // After a bulk mode the move to the next homograph is only reported to the caller; the table
    // still stands on its second record.
    EXPECT_TRUE(r.goToNextHomograph);
    EXPECT_FALSE(r.bulkModeWithoutFilter);
    EXPECT_EQ(replaceStatus(r), "Заменено: 3 из 3.");

    FoundTable h = smartTable(true);
    // "($$" gives the prefix "(" and an empty suffix, so the group stays open. The error comes
    // before any record is touched, as the indexes show.
    EXPECT_THROW(ReplaceCommand(kSmartText, h, splitPatternTemplate("($$"), kVariants, ReplaceMode::All, 1,
                                false, nullProgress()),
                 UserError);
    EXPECT_EQ(indexes(h), "0000");
}

TEST(Replace, TheNovelTwiceEveryRecordAndNoOtherWord) {
    const std::string book =
        std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    // The book is not needed for a build, so its absence skips the test instead of failing it.
    if (!std::filesystem::exists(book))
        GTEST_SKIP() << "no corpus";
    HomographDictionary d;
    ASSERT_TRUE(LoadHomographsList(d, AKC_BIN_DIR "/all_omographs.hmg").ok);
    const std::string once = joinLines(openDocument(book).viewLines);
    // With the text doubled, a phrase from the first half occurs again in the second, and a record
    // written to the wrong copy would leave another one undone.
    const std::string text = once + "\r\n" + once;
    for (const char* homograph : {"все", "двери"}) {
        FoundTable t = searched(d, text, homograph);
        const std::size_t records = t.recordCount();
        ASSERT_GT(records, 10u) << homograph;
        // The two bytes are the combining stress mark in UTF-8. Marks the book already has are
        // counted first, so that only new ones are credited to the replacement.
        const std::size_t marksBefore = count(text, "\xCC\x81");
        Replaced run = replaceIn(text, t, d.variants(homograph), 1);
        EXPECT_EQ(run.result.written + run.result.alreadyStressed, records) << homograph;
        EXPECT_TRUE(run.result.phrasesNotFound.empty()) << homograph;
        // One new mark per record, each on a whole word that is the homograph.
        EXPECT_EQ(count(run.text, "\xCC\x81"), marksBefore + run.result.written) << homograph;
        const std::u32string key = foldForMatch(homograph);
        // Built on the text before the replacement, because the edits give their places in it.
        // They count characters while the text is addressed in bytes, hence the conversion.
        const CharIndex index(text);
        for (const TextChange& e : run.result.edits) {
            const WordMatch m = wordAt(text, index.byteOf(e.charPos), key);
            ASSERT_TRUE(m.matches) << homograph << " at " << e.charPos;
            // The edit must cover the word from its first to its last character, measured in code
            // points; a shorter one would leave a piece of the old word behind.
            ASSERT_EQ(
                codePointCount(text.substr(index.byteOf(e.charPos), m.endByte - index.byteOf(e.charPos))),
                e.charLength);
        }
    }
}

namespace {
// A searched book, each record with a suggestion of its own; since the search the
// user has put a stress on the third "дома" by hand.
struct SuggestedBook {
    // The dictionary is declared before the table and ready when the constructor searches with it.
    // The text differs from the one searched below by the single stress the user added.
    HomographDictionary dict = test::dictOf({"все=все́,всё", "дома=до́ма,дома́"});
    std::string text = "Дома все. Все дома? До́ма все. ДОМА все";
    FoundTable table;
    SuggestedBook() {
        SearchHomographs(dict, "Дома все. Все дома? Дома все. ДОМА все", true, 3, table, nullProgress());
        // Records: все x4, then дома x4, each homograph in text order.
        const auto S = SuggestionLevel::Sure, L = SuggestionLevel::Likely, N = SuggestionLevel::None;
        // One suggestion per record, in table order, with the variant's number first: 2 means
        // "всё" for the first four and "дома́" for the last four. The fourth record has none at
        // all, which is distinct from the third, whose level is None.
        table.setSuggestions({Suggestion{2, S}, Suggestion{1, L}, Suggestion{0, N}, std::nullopt,
                              Suggestion{1, S}, Suggestion{2, L}, Suggestion{1, S}, Suggestion{2, S}});
    }
};
} // namespace

TEST(ReplaceSuggested, TheLevelTheHomographAndWhatTheUserDidDecide) {
    struct Case {
        std::string what;
        SuggestedRecords which;
        std::string text, indexes;
        std::size_t records, written, stressed;
    };
    // Sure ones are the records 0, 4, 6 and 7. Number 6 is the word stressed by hand, so it is
    // counted among the records but not written: 4 taken, 3 written, 1 stressed. In the second
    // case the level takes in both Sure and Likely, and the homograph shuts out "дома". The third
    // names record 7 as the one to leave.
    const Case cases[] = {
        {"every sure one, all homographs",
         {"", SuggestionLevel::Sure},
         "До́ма всё. Все дома? До́ма все. ДОМА́ все",
         "20001002",
         4,
         3,
         1},
        {"likely and above of one homograph",
         {"все", SuggestionLevel::Likely},
         "Дома всё. Все́ дома? До́ма все. ДОМА все",
         "21000000",
         2,
         2,
         0},
        {"every sure one but the record left to the user",
         {"", SuggestionLevel::Sure, 7},
         "До́ма всё. Все дома? До́ма все. ДОМА все",
         "20001000",
         3,
         2,
         1},
    };
    for (const auto& c : cases) {
        SuggestedBook b;
        ASSERT_EQ(b.table.totalCount(), 8u);
        // Row 5 is a "дома" record away from the start, so a call that moved the cursor and did
        // not put it back would show.
        b.table.setCurrentRow(5);
        const auto r = ReplaceSuggested(b.text, b.table, b.dict, c.which, nullProgress());
        EXPECT_EQ(applyTextChanges(b.text, r.edits), c.text) << c.what;
        EXPECT_EQ(indexes(b.table), c.indexes) << c.what;
        EXPECT_EQ(r.records, c.records) << c.what;
        EXPECT_EQ(r.written, c.written) << c.what;
        EXPECT_EQ(r.alreadyStressed, c.stressed) << c.what;
        EXPECT_EQ(b.table.currentRow(), 5) << c.what;
    }

    // A record the user has replaced keeps the user's variant; a second confirmation
    // writes nothing more.
    SuggestedBook b;
    // Row 0 is the first "все", suggested surely as variant 2; the user writes variant 1 instead.
    b.table.setCurrentRow(0);
    auto user =
        ReplaceSelect(b.text, b.table, b.dict.variants("все"), ReplaceMode::UnderCursor, 1, nullProgress());
    std::string text = applyTextChanges(b.text, user.edits);
    ASSERT_EQ(text, "Дома все́. Все дома? До́ма все. ДОМА все");
    auto r = ReplaceSuggested(text, b.table, b.dict, {"", SuggestionLevel::Sure}, nullProgress());
    text = applyTextChanges(text, r.edits);
    EXPECT_EQ(text, "До́ма все́. Все дома? До́ма все. ДОМА́ все");
    // The first digit stays 1, so a record that already has a number is passed over even when its
    // suggestion is sure.
    EXPECT_EQ(indexes(b.table), "10001002");
    r = ReplaceSuggested(text, b.table, b.dict, {"", SuggestionLevel::Sure}, nullProgress());
    EXPECT_TRUE(r.edits.empty());
    EXPECT_EQ(r.records, 1u); // the word the text stressed itself: kept, never marked as written
    EXPECT_EQ(r.alreadyStressed, 1u);

    // Stopped: nothing changes.
    SuggestedBook stopped;
    test::CancelAfter stop(0);
    // Without the stop this level would take six records and write five of them, so an unchanged
    // table shows that the stop was obeyed.
    r = ReplaceSuggested(stopped.text, stopped.table, stopped.dict, {"", SuggestionLevel::Likely}, stop);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.edits.empty());
    EXPECT_EQ(indexes(stopped.table), "00000000");
}
