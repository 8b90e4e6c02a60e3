#include "core/homographs/found_table.h"
#include "core/homographs/pattern.h"
#include "core/homographs/replace.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::rec;
using Strings = std::vector<std::string>;

namespace {
Strings matchesOf(std::string_view pattern, std::string_view subject) {
    HomographRegExpr re;
    re.compile(pattern);
    Strings out;
    for (auto [b, e] : re.matches(subject))
        out.emplace_back(subject.substr(b, e - b));
    return out;
}

const PatternParts kDefault = splitPatternTemplate(DefaultPatternTemplate);
const Strings kVariants = {"замок", "за́мок", "замо́к"};
} // namespace

TEST(HomographRegExpr, ProgramWordAndSpaceSetsRangesAndCase) {
    struct Case {
        std::string pattern, subject;
        Strings found;
    };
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
        re.compile("((^)|(\\s))(замок");
        FAIL();
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("Ошибка в регулярном выражении"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(re.compiled());
}

TEST(BuildReplacedPhrase, DelimitersKeptYoAndEveryMatch) {
    struct Case {
        std::string templ, omograph, phrase, variant, expected;
    };
    const Case cases[] = {
        {"((^)|(\\s))($$)", "замок", "Он открыл замок.", "замо́к", "Он открыл замо́к."},
        {"((^)|(\\s))($$)", "замок", "Замок стоял (замок) -замок \"замок", "за́мок",
         "За́мок стоял (за́мок) -за́мок \"за́мок"},
        {"((^)|(\\s))($$)", "все", "Всё равно все", "всё", "Всё равно всё"},
        {"((^)|(\\s))($$)", "замок", "ЗАМОК и (Замок)", "замо́к", "ЗАМО́К и (Замо́к)"},
        {"((^)|(\\s))($$)", "бега", "Бега, бега", "бега́", "Бега́, бега́"},
        {"((^)|(\\s))($$)", "замок", "Без слова", "x", "Без слова"},
        {"((^)|(\\s))($$)", "замок", "тут\tзамок", "за́мок", "тут\tза́мок"},
        // A word the text stresses already keeps its own mark.
        {"((^)|(\\s))($$)", "мука", "мука́ и мука и мукам", "му́ка", "мука́ и му́ка и му́кам"},
        {"(^|\\s)($$)(\\b|$)", "замок", "замок, замокх замок", "З", "З, замокх З"},
        {"$$", "замок", "подзамок", "X", "подX"},
        // A key from an edited dictionary is a word, never a pattern of its own.
        {"((^)|(\\s))($$)", "за|мок", "Он пошёл за дом, а за|мок был закрыт.", "за́|мок",
         "Он пошёл за дом, а за́|мок был закрыт."},
        {"((^)|(\\s))($$)", "за+мок", "зааамок и за+мок", "X", "зааамок и X"},
        {"((^)|(\\s))($$)", "за**мок", "за**мок (.*)", "Y", "Y (.*)"},
    };
    for (const auto& c : cases) {
        HomographRegExpr re;
        re.compileFor(splitPatternTemplate(c.templ), c.omograph);
        EXPECT_EQ(buildReplacedPhrase(re, c.phrase, toLowerUtf8(c.phrase), c.variant), c.expected)
            << c.phrase;
    }
}

TEST(MatchLetterCase, CapitalFirstLetterAllCapitalsOrAsWritten) {
    struct Case {
        const char* original;
        const char* variant;
        const char* expected;
    };
    const Case cases[] = {
        {"замок", "за́мок", "за́мок"},   {"Замок", "за́мок", "За́мок"}, {"ЗАМОК", "замо́к", "ЗАМО́К"},
        {"\"Замок", "за́мок", "За́мок"}, {" ЕЩЁ", "ещё", "ЕЩЁ"},      {"В", "в", "В"},
        {"зАмок", "за́мок", "за́мок"},   {"Замок", "ЗА́МОК", "ЗА́МОК"}, {"Ёлки", "ёлки́", "Ёлки́"},
        {"Замок", "́а", "́А"},           {"Замок", "-1", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchLetterCase(c.original, c.variant), c.expected) << c.original << " " << c.variant;
}

TEST(CurrentOmographRecord, FirstOccurrenceFromTheStartAndMissingPhrases) {
    std::string text = "Начало. Он открыл замок. Потом он открыл замок.";
    FoundTable t;
    t.assign({rec("замок", "он открыл замок.", 2, true)});
    HomographRegExpr re;
    re.compileFor(kDefault, "замок");
    {
        ReplaceSession s(text);
        std::size_t after = CurrentOmographRecord(s, t, re, kVariants, 2, 1);
        EXPECT_EQ(s.DocumentText(), "Начало. Он открыл замо́к. Потом он открыл замок.");
        EXPECT_EQ(after, 9u + codePointCount("Он открыл замо́к."));
        // The record keeps the document's letter case in its new phrase.
        EXPECT_EQ(t.current(), rec("замок", "Он открыл замо́к.", 2, true, "2"));
        // The same phrase again is the later one now.
        t.updateCurrent(rec("замок", "он открыл замок.", 2, true));
        CurrentOmographRecord(s, t, re, kVariants, 1, 1);
        EXPECT_EQ(s.DocumentText(), "Начало. Он открыл замо́к. Потом он открыл за́мок.");
        // Not in the text any more: nothing changes, the start position comes back.
        t.updateCurrent(rec("замок", "нет такой фразы", 2, true));
        auto before = t.current();
        EXPECT_EQ(CurrentOmographRecord(s, t, re, kVariants, 1, 5), 5u);
        EXPECT_EQ(t.current(), before);
        EXPECT_EQ(s.phrasesNotFound(), Strings{"нет такой фразы"});
        // A variant number without an item changes nothing.
        t.updateCurrent(rec("замок", "начало.", 2, true));
        EXPECT_EQ(CurrentOmographRecord(s, t, re, kVariants, 3, 1), 1u);
        EXPECT_EQ(s.DocumentText(), "Начало. Он открыл замо́к. Потом он открыл за́мок.");
    }
}

TEST(CurrentOmographRecord, StressMarksNeverHideAPhrase) {
    // Marks in the text or in the record's phrase are passed over when the phrase is
    // looked for; every mark the text has stays, the homograph gets the variant.
    struct Case {
        const char* what;
        std::string text, phrase, textAfter, phraseAfter;
    };
    const Case cases[] = {
        {"the other homograph of the phrase was stressed by an earlier replacement",
         "Он стоял в за́мке замок висел.", "стоял в замке замок висел.", "Он стоял в за́мке замо́к висел.",
         "стоял в за́мке замо́к висел."},
        {"the user's own mark", "Он откры́л замок. Дальше.", "Он открыл замок.", "Он откры́л замо́к. Дальше.",
         "Он откры́л замо́к."},
        {"a mark the text no longer has", "Он открыл замок.", "Он откры́л замок.", "Он открыл замо́к.",
         "Он открыл замо́к."},
        {"an occurrence already stressed gives way to one still to do", "в за́мке замо́к. Потом в замке замок.",
         "в замке замок", "в за́мке замо́к. Потом в замке замо́к.", "в замке замо́к"},
        {"only stressed occurrences: the first is taken, nothing changes", "А замо́к. Б замо́к.", "замок.",
         "А замо́к. Б замо́к.", "замо́к."},
    };
    HomographRegExpr re;
    re.compileFor(kDefault, "замок");
    for (const auto& c : cases) {
        FoundTable t;
        t.assign({rec("замок", c.phrase, 1)});
        ReplaceSession s(c.text);
        const std::size_t after = CurrentOmographRecord(s, t, re, kVariants, 2, 1);
        EXPECT_EQ(s.DocumentText(), c.textAfter) << c.what;
        EXPECT_EQ(t.current().phrase, c.phraseAfter) << c.what;
        EXPECT_EQ(t.current().Index, "2") << c.what;
        const std::size_t at = codePointCount(c.textAfter.substr(0, c.textAfter.find(c.phraseAfter)));
        EXPECT_EQ(after, at + 1 + codePointCount(c.phraseAfter)) << c.what;
    }
}

namespace {
struct Fixture {
    std::string text;
    FoundTable table;
};

// Three records of "замок" with their marks, then one of "ключ".
Fixture smartFixture() {
    Fixture f;
    f.text = "Раз замок. Два замок. Три замок. Ключ.";
    f.table.assign({rec("замок", "Раз замок.", 3, true), rec("замок", "Два замок.", 3, std::nullopt),
                    rec("замок", "Три замок.", 3, false), rec("ключ", "Ключ.", 1)});
    f.table.setFilter({true, "замок", FrequencyRule::None, 0});
    f.table.setFiltered(true);
    return f;
}
std::string indexes(const FoundTable& t) {
    std::string s;
    for (const auto& r : t.allRecords())
        s += r.Index;
    return s;
}
} // namespace

TEST(ReplaceSelect, TheFourModes) {
    struct Case {
        ReplaceMode mode;
        int selected;
        std::string text, indexes;
    };
    const Case cases[] = {
        {ReplaceMode::Smart, 1, "Раз за́мок. Два замо́к. Три замо́к. Ключ.", "1220"},
        {ReplaceMode::Smart, 2, "Раз замо́к. Два за́мок. Три за́мок. Ключ.", "2110"},
        {ReplaceMode::Smart, 0, "Раз замок. Два за́мок. Три за́мок. Ключ.", "0110"},
        {ReplaceMode::Selected, 2, "Раз замо́к. Два замок. Три замок. Ключ.", "2000"},
        {ReplaceMode::All, 1, "Раз за́мок. Два за́мок. Три за́мок. Ключ.", "1110"},
        {ReplaceMode::UnderCursor, 2, "Раз замо́к. Два замок. Три замок. Ключ.", "2000"},
        {ReplaceMode::All, -1, "Раз замок. Два замок. Три замок. Ключ.", "0000"},
    };
    HomographRegExpr re;
    re.compileFor(kDefault, "замок");
    for (const auto& c : cases) {
        auto f = smartFixture();
        ReplaceSession s(f.text);
        EXPECT_TRUE(ReplaceSelect(s, f.table, re, kVariants, c.mode, c.selected, nullProgress()));
        EXPECT_EQ(s.DocumentText(), c.text) << static_cast<int>(c.mode) << " " << c.selected;
        EXPECT_EQ(indexes(f.table), c.indexes) << static_cast<int>(c.mode) << " " << c.selected;
    }
    // Without filtering the bulk modes do nothing.
    auto f = smartFixture();
    f.table.setFiltered(false);
    ReplaceSession s(f.text);
    ReplaceSelect(s, f.table, re, kVariants, ReplaceMode::All, 1, nullProgress());
    EXPECT_EQ(s.DocumentText(), f.text);
    // Smart mode with a neighbour that the list lacks leaves those records alone.
    auto g = smartFixture();
    ReplaceSession s2(g.text);
    ReplaceSelect(s2, g.table, re, Strings{"замок", "за́мок"}, ReplaceMode::Smart, 1, nullProgress());
    EXPECT_EQ(s2.DocumentText(), "Раз за́мок. Два замок. Три замок. Ключ.");
}

TEST(ReplaceSelect, SharedPhrasesAndVariantsOfAnotherLength) {
    // Both occurrences of one phrase change with the first record; the second record
    // then finds nothing. The text after each phrase stays intact.
    std::string text = "а замок и замок б. Конец замок";
    FoundTable t;
    t.assign({rec("замок", "а замок и замок б.", 3), rec("замок", "а замок и замок б.", 3),
              rec("замок", "Конец замок", 3)});
    t.setFilter({true, "замок", FrequencyRule::None, 0});
    t.setFiltered(true);
    HomographRegExpr re;
    re.compileFor(kDefault, "замок");
    ReplaceSession s(text);
    ReplaceSelect(s, t, re, {"замок", "ЗАМОЧИЩЕ"}, ReplaceMode::All, 1, nullProgress());
    EXPECT_EQ(s.DocumentText(), "а ЗАМОЧИЩЕ и ЗАМОЧИЩЕ б. Конец ЗАМОЧИЩЕ");
    EXPECT_EQ(indexes(t), "101");
}

TEST(ReplaceCommand, CursorModeBulkModeAndABadTemplate) {
    auto f = smartFixture();
    f.table.setFiltered(false);
    f.table.first();
    auto r = ReplaceCommand(f.text, f.table, kDefault, kVariants, ReplaceMode::All, 2, true, nullProgress());
    // The filter box is off: mode 0 on the current record, then the next record.
    EXPECT_EQ(f.text, "Раз замо́к. Два замок. Три замок. Ключ.");
    EXPECT_EQ(f.table.RecNo(), 2u);
    EXPECT_FALSE(r.goToNextHomograph);

    auto g = smartFixture();
    g.table.next(); // the cursor stays on its record
    r = ReplaceCommand(g.text, g.table, kDefault, kVariants, ReplaceMode::All, 1, true, nullProgress());
    EXPECT_EQ(g.text, "Раз за́мок. Два за́мок. Три за́мок. Ключ.");
    EXPECT_EQ(g.table.RecNo(), 2u);
    EXPECT_TRUE(r.goToNextHomograph);

    auto h = smartFixture();
    const std::string before = h.text;
    EXPECT_THROW(ReplaceCommand(h.text, h.table, splitPatternTemplate("($$"), kVariants, ReplaceMode::All, 1,
                                false, nullProgress()),
                 UserError);
    EXPECT_EQ(h.text, before);
    EXPECT_EQ(indexes(h.table), "0000");
}

TEST(ReplaceCommand, PhrasesGoneFromTheTextAreReported) {
    // The second record finds its phrase only before its start (the first record
    // replaced it too): no miss. A phrase that stands nowhere in the text is one.
    std::string text = "а замок и замок б. Конец замок";
    FoundTable t;
    t.assign({rec("замок", "а замок и замок б.", 3), rec("замок", "а замок и замок б.", 3),
              rec("замок", "нет такой фразы", 3), rec("замок", "Конец замок", 3)});
    t.setFilter({true, "замок", FrequencyRule::None, 0});
    t.setFiltered(true);
    t.first();
    auto r = ReplaceCommand(text, t, kDefault, kVariants, ReplaceMode::All, 1, false, nullProgress());
    EXPECT_EQ(text, "а за́мок и за́мок б. Конец за́мок");
    EXPECT_EQ(indexes(t), "1001");
    EXPECT_EQ(r.phrasesNotFound, Strings{"нет такой фразы"});

    EXPECT_EQ(phrasesNotFoundStatus(r.phrasesNotFound), "Фраза не найдена в тексте: нет такой фразы");
    EXPECT_EQ(phrasesNotFoundStatus({"а б", "в"}), "Фразы не найдены в тексте (2), первая: а б");
    EXPECT_EQ(phrasesNotFoundStatus({}), "");
}
