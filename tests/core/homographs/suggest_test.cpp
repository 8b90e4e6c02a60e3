// Suggested variants: the stressed-form list, the analyser's stream, the choice of a
// variant from readings and context, the records' places, and whole runs through the
// installed analyser, a missing one, one that dies and one that hangs.
#include "core/homographs/search.h"
#include "core/homographs/suggest.h"
#include "core/text/encoding.h"
#include "test_util.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace akc;
using namespace akc::test;

namespace {

const std::string kDataFolder = std::string(AKC_TEST_DATA_DIR) + "/../../data/";

// The list is loaded on the first call and then shared by reference by the tests that ask for it,
// which may therefore read it but not change it.
const StressedForms& shippedForms() {
    static const StressedForms forms = loadStressedForms(kDataFolder);
    return forms;
}

// A cohort as the stream writes it: "^слова/слово<n><nt><sg><gen>/…$".
Cohort cohort(const std::string& unit) {
    // The caller gives the unit bare, and the stream's "^" and "$" are added here. A unit that
    // parses to nothing gives an empty cohort, as front() on an empty list is undefined.
    auto c = parseApertiumStream("^" + unit + "$");
    return c.empty() ? Cohort{} : c.front();
}

std::vector<Cohort> sentence(const std::string& stream) {
    return parseApertiumStream(stream);
}

// Drops the first item of the dictionary's list, so what remains is the entry's variants in order.
// Suggestions number them from 1: for "слова=слова́,сло́ва" the number 2 means сло́ва, at index 1
// here. The list must not be empty, or the erase is undefined.
std::vector<std::string> variantsOf(const HomographDictionary& d, const std::string& word) {
    auto items = d.variants(word);
    items.erase(items.begin());
    return items;
}

} // namespace

TEST(StressedForms, ReadsTheTaggedListAndPlacesTheStress) {
    StressedForms f;
    const std::size_t taken = f.addList("# comment\n"
                                        "338063\tслова\tNN(sg)\t[сл+ова]\n"
                                        "338063\tслова\tNN(pl)\t[слов+а]\n"
                                        "244327 начала NN(gen, sg)\t[нач+ала]\n" // blanks, not tabs
                                        "5\tвсе\tPRN(sg)\t[фс+о]\n"              // "ё" respelled as "о"
                                        "7\tвкус\tNN()\t[fkus]\n"                // no stress: skipped
                                        "8\tслово\tNN()\t[сл+овоо]\n"            // vowels differ: skipped
                                        "x\tслово\tNN()\t[сл+ово]\n");           // no frequency: skipped
    // The four taken are both lines of "слова", "начала" and "все". The comment line and the three
    // marked as skipped do not count.
    EXPECT_EQ(taken, 4u);
    const auto& slova = f.formsOf("слова");
    ASSERT_EQ(slova.size(), 2u);
    EXPECT_EQ(slova[0].pos, "NN");
    EXPECT_EQ(slova[0].tags, std::vector<std::string>{"sg"});
    // The first number is the index of the stressed vowel, from zero, and the flag marks "ё". The
    // plus stands before the stressed vowel, so "сл+ова" gives vowel 0 and "слов+а" gives vowel 1.
    EXPECT_EQ(slova[0].stress, (StressPlace{0, false}));
    EXPECT_EQ(slova[1].stress, (StressPlace{1, false}));
    ASSERT_EQ(f.formsOf("начала").size(), 1u);
    EXPECT_EQ(f.formsOf("начала")[0].tags, (std::vector<std::string>{"gen", "sg"}));
    // The spelling has "е" where the transcription "фс+о" has a stressed "о", so the flag is set,
    // and this form can be told from все́, which has the same vowel index.
    EXPECT_EQ(f.formsOf("все")[0].stress, (StressPlace{0, true}));
    // A word whose lines were all skipped reads as a word with no forms: an empty list, not an
    // error.
    EXPECT_TRUE(f.formsOf("вкус").empty());
    EXPECT_TRUE(f.formsOf("слово").empty());

    // A variant with neither an accent nor "ё" gives the default place, "ё" counts as stressed
    // without an accent, and of two accents, as in "де́ля́щемуся", the first decides.
    struct Case {
        std::string variant;
        StressPlace stress;
    } cases[] = {
        {"сло́ва", {0, false}}, {"слова́", {1, false}}, {"всё", {0, true}}, {"все́", {0, false}},
        {"жёны", {0, true}},   {"Сло́ва", {0, false}}, {"слова", {}},      {"де́ля́щемуся", {0, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stressOfVariant(c.variant), c.stress) << c.variant;
}

TEST(ApertiumStream, ParsesUnitsReadingsAndUnknownWords) {
    // Four units give four cohorts. The full stop follows the word before it with nothing between,
    // and the bracketed blanks at the end add no cohort. A reading that starts with "*" marks an
    // unknown word, which keeps its cohort but has no readings.
    const auto c = sentence("^Из/из<pr>$ ^дома/дом<n><m><sg><gen>/дом<n><m><pl><nom>$ ^вышли/*вышли$"
                            "^./.<sent>$[][\n]");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].surface, "Из");
    EXPECT_EQ(c[1].readings.size(), 2u);
    EXPECT_EQ(c[1].readings[1].lemma, "дом");
    EXPECT_EQ(c[1].readings[1].tags, (std::vector<std::string>{"n", "m", "pl", "nom"}));
    EXPECT_TRUE(c[2].readings.empty());
    EXPECT_TRUE(c[3].readings[0].has("sent"));
    // Each character reserved by the stream, and each of CR and LF, becomes one blank. The text
    // keeps its length of 22 characters, so ">[" and "]\" turn into two blanks each.
    EXPECT_EQ(apertiumPlainText("a^b$c/d<e>[f]\\g@h*i\r\nj"), "a b c d e  f  g h i  j");
}

TEST(SuggestedVariant, ReadingsMapToTheDictionarysVariants) {
    // The order of the variants fixes the expected numbers. For "села" the plural gives сёла, 1,
    // the genitive singular села́, 2, and the verb се́ла, 3.
    const auto dict = dictOf({"слова=слова́,сло́ва", "села=сёла,села́,се́ла", "все=все́,всё", "потом=пото́м,по́том",
                              "году=году́,го́ду", "стоит=сто́ит,стои́т"});
    const auto& f = shippedForms();
    // The number is found through the stress: the genitive singular of "слова" matches the list's
    // NN(sg), stressed on vowel 0, and the variant with that stress is сло́ва, number 2. Zero
    // means that no variant could be chosen.
    struct Case {
        std::string word, unit;
        int variant;
    } cases[] = {
        {"слова", "слова/слово<n><nt><nn><sg><gen>", 2},
        {"слова", "слова/слово<n><nt><nn><pl><nom>", 1},
        {"села", "села/село<n><nt><nn><pl><nom>", 1},            // NN(pl) over a bare NN()
        {"села", "села/село<n><nt><nn><sg><gen>", 2},            // the bare NN()
        {"села", "села/сесть<vblex><perf><iv><past><f><sg>", 3}, // VRB()
        {"все", "все/весь<prn><def><mfn><an><pl><nom>", 1},
        {"все", "все/весь<det><ind><nt><an><sg><acc>", 2}, // "ё" tells the one-vowel word apart
        {"году", "году/год²<n><m><nn><sg><prp>", 1},       // the prepositional is the list's "loc"
        {"году", "году/год²<n><m><nn><sg><dat>", 2},
        {"стоит", "стоит/стоить<vblex><impf><iv><pres><p3><sg>", 1}, // by the lemma, our own line
        {"стоит", "стоит/стоять<vblex><impf><iv><pres><p3><sg>", 2},
        {"все", "все/вес<n><m><nn><sg><prp>", 0}, // a form the list does not have
        {"потом", "потом/потом<ij>", 0},
    };
    // EXPECT lets the remaining cases run after a failure. A unit must have at least one reading,
    // or at(0) throws.
    for (const auto& c : cases)
        EXPECT_EQ(
            variantOfReading(cohort(c.unit).readings.at(0), f.formsOf(c.word), variantsOf(dict, c.word)),
            c.variant)
            << c.unit;
}

TEST(SuggestedVariant, TheAnalyserTheGrammarAndOurRulesSetTheLevel) {
    const auto dict = dictOf({"слова=слова́,сло́ва", "все=все́,всё", "потом=пото́м,по́том", "году=году́,го́ду",
                              "начала=нача́ла,начала́", "руки=ру́ки,руки́", "двери=двери́,две́ри", "уже=уже́,у́же",
                              "кругом=круго́м,кру́гом", "часу=ча́су,часу́"});
    // The genitive singular asks for variant 2 and the two plural readings for variant 1, so the
    // readings alone decide nothing and the context has to.
    const std::string slova =
        "слова/слово<n><nt><nn><sg><gen>/слово<n><nt><nn><pl><nom>/слово<n><nt><nn><pl><acc>";
    // The neuter singular reading leads to "всё", variant 2, and the plural to все́, variant 1.
    // The reading of "вес" has no form in the list and so points to neither.
    const std::string vse =
        "все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>/вес<n><m><nn><sg><prp>";
    // Two cases below leave just the dative in the context, yet expect variant 1 after "в". The
    // prepositional reading that leads there is found in this string, so the choice must look at
    // the analyser's readings as well as the grammar's. After "к" the dative stands, with variant
    // 2.
    const std::string godu = "году/год²<n><m><nn><sg><dat>/год²<n><m><nn><sg><prp>";
    // The noun is variant 1 and the verb variant 2. In the case with an infinitive the context
    // keeps the noun alone, and the infinitive past the adverb brings back the verb's reading.
    const std::string nachala = "начала/начало<n><nt><nn><sg><gen>/начать<vblex><perf><tv><past><f><sg>";
    const std::string ruki = "руки/рука<n><f><nn><sg><gen>/рука<n><f><nn><pl><nom>";
    const auto S = SuggestionLevel::Sure;
    const auto L = SuggestionLevel::Likely;
    const auto N = SuggestionLevel::None;
    // Sure is expected in one case, where the readings agree on a stress and the list knows no
    // other. A choice made by context is Likely at most, and a level of None goes with variant 0.
    struct Case {
        std::string what;
        std::string word;
        std::string analysed; // the word as the analyser gives it
        std::string context;  // the sentence as the grammar left it
        Suggestion expected;
    } cases[] = {
        {"one stress for every reading", "уже", "уже/уже<adv>", "^уже/уже<adv>$", {1, S}},
        {"one stress for every reading, but the list has a noun of another the analyser lacks",
         "потом",
         "потом/потом<adv>",
         "^потом/потом<adv>$",
         {1, L}},
        {"the analyser lacks the adverb of another stress",
         "кругом",
         "кругом/круг<n><m><nn><sg><ins>",
         "^кругом/круг<n><m><nn><sg><ins>$",
         {2, L}},
        {"the analyser lacks the second locative",
         "часу",
         "часу/час<n><m><nn><sg><dat>",
         "^часу/час<n><m><nn><sg><dat>$",
         {1, L}},
        {"the grammar's one reading",
         "слова",
         slova,
         "^ни/ни<cnjcoo>$ ^слова/слово<n><nt><nn><sg><gen>$",
         {2, L}},
        {"the grammar leaves two, nothing decides",
         "слова",
         slova,
         "^его/его<det><pos>$ ^слова/слово<n><nt><nn><sg><gen>/слово<n><nt><nn><pl><nom>$",
         {0, N}},
        {"a plural modifier",
         "слова",
         slova,
         "^эти/этот<det><dem><mfn><pl><nom>$ ^слова/слово<n><nt><nn><sg><gen>/слово<n><nt><nn><pl><nom>$",
         {1, L}},
        {"a numeral counts a neuter in the singular",
         "слова",
         slova,
         "^два/два<num><m><nom>$ ^слова/слово<n><nt><nn><sg><gen>/слово<n><nt><nn><pl><nom>$",
         {2, L}},
        {"but not a feminine",
         "руки",
         ruki,
         "^обе/оба<num><f><nom>$ ^руки/рука<n><f><nn><sg><gen>/рука<n><f><nn><pl><nom>$",
         {0, N}},
        {"a plural predicate after it",
         "все",
         vse,
         "^все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>$ "
         "^сели/сесть<vblex><perf><iv><past><mfn><pl>$",
         {1, L}},
        {"a neuter predicate after it",
         "все",
         vse,
         "^все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>$ "
         "^было/быть<vbser><past><nt><sg>$",
         {2, L}},
        {"the adverbial «всё ещё»",
         "все",
         vse,
         "^все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>$ ^еще/еще<adv>$",
         {2, L}},
        {"a word before it that may be a predicate or not",
         "все",
         vse,
         "^равно/равно<adv>/равный<adj><sint><short><nt><sg>$ "
         "^все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>$ ^ушли/*ушли$",
         {0, N}},
        {"the predicate is past a comma",
         "все",
         vse,
         "^все/весь<prn><def><nt><an><sg><nom>/весь<prn><def><mfn><an><pl><nom>$ ^,/,<cm>$ "
         "^было/быть<vbser><past><nt><sg>$",
         {0, N}},
        {"a preposition past a modifier, against the grammar",
         "году",
         godu,
         "^в/в<pr>$ ^этом/это<prn><dem><nt><sg><prp>$ ^году/год²<n><m><nn><sg><dat>$",
         {1, L}},
        {"a preposition past a number",
         "году",
         godu,
         "^в/в<pr>$ ^1939/1939<num>$ ^году/год²<n><m><nn><sg><dat>$",
         {1, L}},
        {"a preposition of the dative", "году", godu, "^к/к<pr>$ ^году/год²<n><m><nn><sg><dat>$", {2, L}},
        {"an infinitive after the verb, against the grammar",
         "начала",
         nachala,
         "^начала/начало<n><nt><nn><sg><gen>$ ^понемногу/понемногу<adv>$ "
         "^наполняться/наполняться<vblex><impf><iv><inf>$",
         {2, L}},
        {"a word the analyser does not know", "двери", "двери/*двери", "^двери/*двери$", {0, N}},
    };
    const auto& f = shippedForms();
    for (const auto& c : cases) {
        const auto cohorts = sentence(c.context);
        std::size_t t = 0;
        // Finds the word's index in its sentence. The first match is taken, so a context should
        // hold the word once before anything that matters, and the word must be given in lower
        // case.
        while (t < cohorts.size() && toLowerUtf8(cohorts[t].surface) != c.word)
            ++t;
        EXPECT_EQ(suggestionFor(cohorts, t, cohort(c.analysed), f.formsOf(c.word), variantsOf(dict, c.word)),
                  c.expected)
            << c.what;
    }
}

TEST(SuggestedVariant, RecordsAreLocatedWhereTheSearchFoundThem) {
    const auto dict = dictOf({"все=все́,всё", "замок=за́мок,замо́к"});
    // CR LF counts two, an astral character one, a mark-up bracket stays in the word.
    const std::string text = "Замок 𝔸 все.\r\nИ все (все) ушли, «все» и замок\r\n\r\nвсе";
    FoundTable table;
    SearchHomographs(dict, text, true, 3, table, nullProgress());
    const auto records = table.allRecords();
    // The phrases were cut with ignoreCase true and N of 3, so the same two values are passed
    // here. The result has one place for each record, at the same index.
    const auto places = locateRecords(text, records, true, 3);
    ASSERT_EQ(places.size(), records.size());
    // Places count code points, while the string is indexed in bytes, so the text is decoded
    // before a place is used as an index.
    const auto cps = decodeCodePoints(text);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_TRUE(places[i]) << i;
        const std::size_t at = places[i]->charPos;
        std::string word;
        for (std::size_t k = at; k < at + codePointCount(records[i].omograph); ++k)
            appendUtf8(word, toLowerCp(cps[k]));
        // The letters are lowered first because the record at 0 has the key "замок" while the text
        // has "Замок" there.
        EXPECT_EQ(word, records[i].omograph) << i;
        EXPECT_EQ(byteOffsetOfChar(text, at), places[i]->bytePos);
        found.push_back(at);
    }
    // The four places of "все" come first, in text order, then the two of "замок", as in the
    // dictionary. The "все" at 33 is absent because the guillemets around it belong to the word.
    EXPECT_EQ(found, (std::vector<std::size_t>{8, 16, 21, 49, 0, 40}));

    // Records read from a file (no word positions), one of them dropped by the
    // two-pass search: the others keep their places by their phrases.
    auto thinned = records;
    // Without the record at 8 the indexes move down by one: 0 is now the word at 16, 1 the one at
    // 21, and 3 the first "замок", at 0.
    thinned.erase(thinned.begin());
    for (auto& r : thinned)
        r.wordCharPos.reset();
    const auto after = locateRecords(text, thinned, true, 3);
    // The second line has seven words, which is the whole window for N of 3, so both of its
    // records carry the same phrase. They must still get two different places, 16 and 21, in
    // order.
    EXPECT_EQ(after[0]->charPos, 16u);
    EXPECT_EQ(after[1]->charPos, 21u);
    EXPECT_EQ(after[3]->charPos, 0u);
    FoundRecord stranger = records[0];
    stranger.phrase = "нет такой фразы";
    // The position is cleared as well, since a valid one would place the record in spite of its
    // unknown phrase.
    stranger.wordCharPos.reset();
    EXPECT_FALSE(locateRecords(text, {stranger}, true, 3)[0]);

    // A record's own position wins over its phrase; a position where the word no
    // longer stands (the text was edited) gives way to the phrase.
    auto moved = records;
    moved[1].phrase = "фраза после замены";
    *moved[2].wordCharPos += 1;
    const auto byPosition = locateRecords(text, moved, true, 3);
    // Record 1 still has its position 16, so its foreign phrase does no harm. Record 2 was moved
    // from 21 to 22, where the word does not start, and its phrase leads back to 21.
    EXPECT_EQ(byPosition[1]->charPos, 16u);
    EXPECT_EQ(byPosition[2]->charPos, 21u);
}

namespace {

struct Book {
    HomographDictionary dict =
        dictOf({"дома=до́ма,дома́", "потом=пото́м,по́том", "все=все́,всё", "слова=слова́,сло́ва", "году=году́,го́ду"});
    std::string text;
    std::vector<FoundRecord> records;
    // Members are initialised in the order of declaration, so the dictionary and the text are
    // ready when the body searches. The search uses ignoreCase true and N of 3, and suggest() must
    // pass the same pair.
    explicit Book(std::string t) : text(std::move(t)) {
        FoundTable table;
        SearchHomographs(dict, text, true, 3, table, nullProgress());
        records = table.allRecords();
    }
    SuggestionRun suggest(const ApertiumSetup& setup, Progress& progress = nullProgress()) const {
        return suggestVariants(dict, shippedForms(), text, records, true, 3, ApertiumAnalyser(setup),
                               progress);
    }
};

// An executable script in dir.
std::string script(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    // The stream is a temporary that closes at the end of this statement. The script is thus fully
    // written before it is run, and Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace

TEST(SuggestVariants, ThroughTheInstalledAnalyser) {
    const ApertiumSetup setup;
    // A missing analyser fails the test with the reason in the message; it does not skip it.
    ASSERT_EQ(ApertiumAnalyser(setup).unavailableReason(), "")
        << "scripts/setup installs apertium-rus-ukr, lttoolbox and cg3";
    // Other alphabets, words the analyser does not know, a 10,000-word sentence.
    // Distinct pieces enough for several copies of the programs: the last record's
    // suggestion comes from the last copy.
    std::string longSentence;
    // The running number makes each of the 2000 pieces, five words long, different from the
    // others.
    for (int i = 0; i < 2000; ++i)
        longSentence += "и дома потом бормоглоты " + std::to_string(i) + " ";
    const Book book("Он пришёл потом. Все сели, и всё было тихо. Ni слова по-русски: 𝔸 слова!\r\n"
                    "В этом году мы жили дома, а дома были высокие.\r\n" +
                    longSentence + "\r\nА потом все были рады.\r\n");
    const SuggestionRun run = book.suggest(setup);
    ASSERT_EQ(run.unavailable, "");
    ASSERT_EQ(run.suggestions.size(), book.records.size());
    // Records are grouped by homograph and keep their text order inside a group, so at(0) is the
    // first occurrence and back() the last.
    std::map<std::string, std::vector<std::pair<std::size_t, Suggestion>>> byWord;
    for (std::size_t i = 0; i < book.records.size(); ++i) {
        ASSERT_TRUE(run.places[i]);
        byWord[book.records[i].omograph].push_back({run.places[i]->charPos, run.suggestions[i]});
    }
    const auto L = SuggestionLevel::Likely;
    EXPECT_EQ(byWord["году"].at(0).second, (Suggestion{1, L}));
    EXPECT_EQ(byWord["все"].at(0).second, (Suggestion{1, L}));
    EXPECT_EQ(byWord["все"].back().second, (Suggestion{1, L}));
    // The two are "Все сели" and "все были рады". The "всё" between them is written with "ё" and
    // is not an occurrence of the key "все".
    EXPECT_EQ(byWord["все"].size(), 2u);
    for (const auto& [pos, s] : byWord["потом"])
        EXPECT_EQ(s, (Suggestion{1, L})) << pos; // the list's noun по́том is unknown to the analyser
    // One in the first line, 2000 in the long sentence and one in the last line. For "дома" it is
    // two in the second line and the same 2000.
    EXPECT_EQ(byWord["потом"].size(), 2002u);
    EXPECT_EQ(byWord["дома"].size(), 2002u);
}

TEST(SuggestVariants, WithoutTheAnalyserOrWhenItFailsThereAreNoSuggestionsButThePlaces) {
    TempDir dir;
    const Book book("Он пришёл потом. Все сели.\r\n");
    // Each setup starts from the defaults and breaks one thing, so the message can be traced to
    // that one cause.
    ApertiumSetup missing;
    missing.dataFolder = dir.file("нет-такой-папки");
    ApertiumSetup dying;
    dying.analyserProgram = script(dir, "dies", "echo 'разбор сломался' >&2; exit 3");
    ApertiumSetup hanging;
    // With exec the sleep takes the place of the shell, so ending the started process ends the
    // sleep too and leaves no child behind.
    hanging.analyserProgram = script(dir, "hangs", "exec sleep 60");
    hanging.timeLimit = std::chrono::milliseconds(300);
    ApertiumSetup absent;
    absent.disambiguatorProgram = dir.file("no-such-program");
    struct Case {
        std::string what;
        ApertiumSetup setup;
        std::string message;
    } cases[] = {
        {"no data", missing, "Подсказки недоступны: не найден файл " + missing.analyserFile()},
        {"no program", absent,
         "Подсказки недоступны: не установлена программа " + dir.file("no-such-program")},
        {"dies", dying,
         "Подсказки недоступны: " + dying.analyserProgram + " завершилась с кодом 3: разбор сломался"},
        {"hangs", hanging, "Подсказки недоступны: " + hanging.analyserProgram + " не ответила за 300 мс"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const SuggestionRun run = book.suggest(c.setup);
        // The script sleeps for 60 seconds, so a bound of 5 shows that the run did not wait for it
        // to finish.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
        // The message is compared as a prefix, so further text after it is allowed.
        EXPECT_EQ(run.unavailable.substr(0, c.message.size()), c.message)
            << c.what << ": " << run.unavailable;
        // A failed run still returns one suggestion for each record, left at its default value,
        // and the places do not depend on the analyser.
        ASSERT_EQ(run.suggestions.size(), book.records.size());
        for (std::size_t i = 0; i < book.records.size(); ++i) {
            EXPECT_EQ(run.suggestions[i], Suggestion{}) << c.what;
            EXPECT_TRUE(run.places[i]) << c.what;
        }
    }
}

TEST(SuggestVariants, StopEndsTheAnalyser) {
    TempDir dir;
    const Book book("Он пришёл потом. Все сели.\r\n");
    ApertiumSetup hanging;
    hanging.analyserProgram = script(dir, "hangs", "exec sleep 60");
    // The stop comes through the progress object while the script sleeps, so the run has to keep
    // checking it as it waits.
    CancelAfter stop(3);
    const auto start = std::chrono::steady_clock::now();
    const SuggestionRun run = book.suggest(hanging, stop);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(run.cancelled);
    // A stop by the user is reported by the cancelled flag and not as an unavailable analyser, so
    // the reason stays empty.
    EXPECT_EQ(run.unavailable, "");
}
