/*
 * Follows a text from the bytes of a file to the lines on the screen and back to disk. On the way
 * in the encoding is guessed, the bytes are decoded and normalised, over-long lines are cut into
 * pieces and words and characters are counted. On the way out the label that decoding gave,
 * together with the chosen file filter, decides the encoding, and the file is replaced only when
 * the write succeeds. The faster routines are held against slow, plain references written in the
 * tests, with fixed seeds so that a failure repeats.
 */
#include "core/document/document.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using namespace akc;
using akc::test::TempDir;

namespace {

// "аб\r\nв" and U+FEFF as UTF-16LE code units.
std::string utf16le(std::u16string_view s) {
    // Each unit goes out low byte first, and no byte-order mark is added: callers put FF FE in
    // front themselves when they want one.
    std::string out;
    for (char16_t u : s) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// A count of zero gives an empty string, which the tests use for "nothing before the fault".
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

// A byte-order mark or an {%encoding} directive decides first; a directive's name is brought to
// lower case without its hyphens and underscores, so koi8_r gives koi8r. Without either, valid
// UTF-8 is utf8 and anything else cp1251. An empty file has no encoding name.
TEST(GuessEncoding, Table) {
    struct Case {
        std::string bytes, name;
    } cases[] = {
        {"", ""},
        {"\xFE\xFF\x04\x10", "ucs2be"},
        {"{%encoding UTF-8}\nтекст", "utf8"},
        {"{%Encoding  CP-1251}\n\xCF", "cp1251"},
        {"{%encoding koi8_r}", "koi8r"},
        {"plain ascii", "utf8"},
        {"Привет", "utf8"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "cp1251"},
        {"ok \xD0", "cp1251"},  // truncated sequence
        {"\xC0\xAF", "cp1251"}, // overlong form
    };
    for (const auto& c : cases)
        EXPECT_EQ(guessEncoding(c.bytes), c.name) << c.bytes;
    // Long enough for the wide validity pass, with the fault at several offsets.
    const std::string bad[] = {"\xE2\x82",     "\xD0\x80\x80", "\xE2\xD0\x80",    "\xF4\x90\x80\x80",
                               "\xE0\x9F\xBF", "\xED\xA0\x80", "\xC1\x81",        "\xF8\x88\x80\x80\x80",
                               "\xF0\x9F\x98", "\x80",         "\xD0\xD0\x80\x80"};
    // Valid characters next to the limits the bad list crosses: E0 A0 80 is the lowest three-byte
    // form, ED 9F BF the last before the surrogates, and F4 8F BF BF the highest code point of
    // all.
    const std::string good[] = {"\xE2\x80\x94", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xE0\xA0\x80",
                                "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF", "\xC2\xA0"};
    // The letter takes two bytes, so the fault starts at byte 0, 2, 10, 34 or 80, while the 40
    // bytes that follow keep the text long after it.
    for (int pad : {0, 1, 5, 17, 40}) {
        const std::string before = repeat("ж", pad), after = repeat(" x", 20);
        for (const auto& b : bad) {
            // A few letters do not outweigh a bad piece; more make it damaged UTF-8,
            // repaired, never taken as it is.
            const TxtFile f = decodeTxtBytes(before + b + after);
            // With five letters or fewer in front, one bad piece is reason enough to read the text
            // as Windows-1251. From 17 letters on either outcome passes, as long as the damage was
            // counted.
            if (pad < 8) {
                EXPECT_EQ(f.encodingLabel, "Windows") << pad << " " << b;
            }
            EXPECT_TRUE(f.encodingLabel == "Windows" || f.badUtf8 > 0) << pad << " " << b;
            // Whichever way the bytes were read, the lines handed on must be valid UTF-8, since
            // the later steps count and cut by character.
            EXPECT_TRUE(isValidUtf8(joinLines(f.lines))) << pad << " " << b;
        }
        for (const auto& g : good)
            EXPECT_EQ(guessEncoding(before + g + after), "utf8") << pad << " " << g;
    }
}

// The label tells more than the encoding: "UTF8" in capitals is a file with a mark and "utf8" one
// without, which saving relies on later. A line break at the very end of the text opens no further
// line, so "c\n" ends with the line "c".
TEST(DecodeTxtBytes, EncodingPathsAndLabels) {
    struct Case {
        const char* what;
        std::string bytes, label;
        Lines lines;
    } cases[] = {
        {"empty", "", "", {}},
        // A byte-order mark tells the encoding (the label keeps it) and is no character.
        {"utf8 with mark", "\xEF\xBB\xBFПри\r\nвет", "UTF8", {"При", "вет"}},
        {"utf8 with a second mark: that one is a character",
         "\xEF\xBB\xBF\xEF\xBB\xBFда",
         "UTF8",
         {"\xEF\xBB\xBF"
          "да"}},
        {"utf16le", "\xFF\xFE" + utf16le(u"аб\r\nв"), "Unicode", {"аб", "в"}},
        {"utf16le odd byte ignored", "\xFF\xFE" + utf16le(u"я") + "\x41", "Unicode", {"я"}},
        {"cp1251", "\xCF\xF0\xE8\n\xE2\xE5\xF2", "Windows", {"При", "вет"}},
        {"invalid utf8 goes the cp1251 way", "abc\xE0", "Windows", {"abcа"}},
        {"directive cp866 still decodes 1251",
         "{%encoding cp866}\n\xE0",
         "Windows",
         {"{%encoding cp866}", "а"}},
        {"ucs2be decoded, label kept, odd byte ignored",
         std::string("\xFE\xFF\x00\x41\x04\x4F\x00\x0D\x00\x0A\x00\x62\x7A", 13),
         "ucs2be",
         {"Aя", "b"}},
        {"plain utf8", "a\rb\r\n\nc\n", "utf8", {"a", "b", "", "c"}},
    };
    for (const auto& c : cases) {
        TxtFile f = decodeTxtBytes(c.bytes);
        EXPECT_EQ(f.encodingLabel, c.label) << c.what;
        EXPECT_EQ(f.lines, c.lines) << c.what;
    }
}

// UTF-8 with a few bad pieces stays UTF-8, each piece shown as U+FFFD and counted.
TEST(DecodeTxtBytes, DamagedUtf8IsRepairedAndCounted) {
    // U+FFFD in UTF-8, the character put in place of each bad piece.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes, label;
        Lines lines;
        // Counts pieces, not bytes: a dash cut after two of its three bytes is one. It stays 0 on
        // the Windows-1251 road, where D0 is simply a letter.
        std::size_t bad;
    } cases[] = {
        {"a letter cut at the end", "Привет, ми\xD1", "utf8", {"Привет, ми" + r}, 1},
        {"a dash cut after two bytes", "Привет, мир \xE2\x80", "utf8", {"Привет, мир " + r}, 1},
        {"a stray byte", "Привет, мир!\r\nА \xFF это", "utf8", {"Привет, мир!", "А " + r + " это"}, 1},
        {"with a mark any bad piece is repaired", "\xEF\xBB\xBFДа\xD0", "UTF8", {"Да" + r}, 1},
        {"too few letters: Windows-1251", "Да\xD0", "Windows", {cp1251ToUtf8("Да\xD0")}, 0},
    };
    for (const auto& c : cases) {
        const TxtFile f = decodeTxtBytes(c.bytes);
        EXPECT_EQ(f.encodingLabel, c.label) << c.what;
        EXPECT_EQ(f.lines, c.lines) << c.what;
        EXPECT_EQ(f.badUtf8, c.bad) << c.what;
    }
    EXPECT_EQ(badUtf8Notice(3), "Повреждённых мест в UTF-8: 3 (заменены знаком «" + r + "»).");
}

// The corpus books in both encodings, each cut at every byte of its last letter (as an
// interrupted download or `head -c` leaves it): a UTF-8 book cut inside the letter
// reads as the book up to it and one U+FFFD, a Windows-1251 book as before.
TEST(DecodeTxtBytes, CorpusBooksCutInTheirLastLetter) {
    const std::filesystem::path txt = std::filesystem::path(AKC_SHARED_DIR) / "corpus" / "txt";
    const std::filesystem::path war = txt / "tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    const std::filesystem::path onegin = txt / "pushkin-evgeny-onegin.cp1251.crlf.txt";
    // The books lie outside the test data proper, so a checkout without them skips the test
    // instead of failing it.
    if (!std::filesystem::exists(war) || !std::filesystem::exists(onegin))
        GTEST_SKIP() << "no corpus at " << txt;
    const std::string warMarked = readWholeFile(war);
    const std::string oneginCp = readWholeFile(onegin);
    ASSERT_TRUE(warMarked.starts_with("\xEF\xBB\xBF"));
    // The mark is three bytes long; the assertion above makes sure that those are what is cut off.
    const std::string warUtf8 = warMarked.substr(3);
    // Two files give five books, as each is also converted to the other encoding. The flag tells
    // the loops below which bytes count as a letter and which result to expect.
    struct Book {
        const char* name;
        std::string bytes;
        bool utf8;
    } books[] = {
        {"War and Peace, UTF-8 with its mark", warMarked, true},
        {"War and Peace, UTF-8", warUtf8, true},
        {"War and Peace, Windows-1251", utf8ToCp1251(warUtf8), false},
        {"Onegin, Windows-1251", oneginCp, false},
        {"Onegin, UTF-8", cp1251ToUtf8(oneginCp), true},
    };
    const std::string r = "\xEF\xBF\xBD";
    for (const Book& b : books) {
        // The last Cyrillic letter: its lead byte in UTF-8, its one byte in Windows-1251.
        std::size_t letter = b.bytes.size();
        // Walks back to the last letter. Russian letters in UTF-8 start with D0 or D1, values a
        // second byte cannot have, so the walk stops at a lead byte; in Windows-1251 the letters
        // from А to я lie at C0 and above. Afterwards letter is the index of that byte.
        while (letter > 0) {
            const auto c = static_cast<unsigned char>(b.bytes[--letter]);
            if (b.utf8 ? (c == 0xD0 || c == 0xD1) : c >= 0xC0)
                break;
        }
        const std::size_t letterLength = b.utf8 ? 2 : 1;
        // A UTF-8 book is cut twice, after one byte of the letter and after both; a Windows-1251
        // book once, after its only byte.
        for (std::size_t cut = letter + 1; cut <= letter + letterLength; ++cut) {
            const std::string what = std::string(b.name) + ", cut after " + std::to_string(cut - letter);
            const TxtFile f = decodeTxtBytes(std::string_view(b.bytes).substr(0, cut));
            ASSERT_FALSE(f.lines.empty()) << what;
            // In a one-byte encoding there is no half letter, so the cut text must simply end with
            // it.
            if (!b.utf8) {
                EXPECT_EQ(f.encodingLabel, "Windows") << what;
                EXPECT_TRUE(f.lines.back().ends_with(cp1251ToUtf8(b.bytes.substr(letter, 1)))) << what;
                continue;
            }
            EXPECT_EQ(f.encodingLabel, b.bytes.starts_with("\xEF\xBB\xBF") ? "UTF8" : "utf8") << what;
            // The whole letter is there: nothing may be repaired, although the text stops right
            // behind it.
            if (cut == letter + letterLength) {
                EXPECT_EQ(f.badUtf8, 0u) << what;
                EXPECT_TRUE(f.lines.back().ends_with(b.bytes.substr(letter, letterLength))) << what;
            } else {
                EXPECT_EQ(f.badUtf8, 1u) << what;
                // The expected lines come from the same decoder, given the text up to the letter
                // with a ready U+FFFD behind it. That way the replacement of dots and no-break
                // spaces affects both sides alike.
                EXPECT_EQ(f.lines, decodeTxtBytes(b.bytes.substr(0, letter) + r).lines) << what;
            }
        }
    }

    // One byte flipped in the middle: the letter's lead byte loses its top bit, so its
    // second byte stands alone.
    std::size_t middle = warUtf8.size() / 2;
    // D0 can only be a lead byte, so stopping here cannot land in the middle of a letter.
    while (static_cast<unsigned char>(warUtf8[middle]) != 0xD0)
        ++middle;
    std::string flipped = warUtf8;
    // 0xD0 ^ 0x80 is 0x50, a plain "P". The expected text below therefore has "P" and U+FFFD where
    // the two bytes of the letter were.
    flipped[middle] = static_cast<char>(flipped[middle] ^ 0x80);
    TempDir dir;
    const OpenedDocument doc = openDocument(dir.write("flipped.txt", flipped));
    EXPECT_EQ(doc.encodingLabel, "utf8");
    EXPECT_EQ(doc.badUtf8, 1u);
    EXPECT_EQ(doc.viewLines, openDocument(dir.write("expected.txt", warUtf8.substr(0, middle) + "P" + r +
                                                                        warUtf8.substr(middle + 2)))
                                 .viewLines);
}

// The replacements run row by row over the whole text, and a later row sees what an earlier one
// made: "Что?…" first becomes "Что?..." and then "Что?..". Within one row the result is not
// searched again, so four dots lose just one.
TEST(DecodeTxtBytes, NormalisesNbspAndReplacementTableInOrder) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Конец…", "Конец..."},  {"Что?...", "Что?.."},
        {"Как?!...", "Как?!.."}, {"Ох!...", "Ох!.."},
        {"да,-нет", "да, -нет"}, {"Что?…", "Что?.."}, // row 1 feeds row 2
        {"Как?!…", "Как?!.."},                        // row 1 feeds row 3
        {"Ну!....", "Ну!..."},                        // one replacement, no re-scan of the result
        {"a,--b", "a, --b"},     {"два\xC2\xA0слова", "два слова"},
        {"?..", "?.."},
    };
    for (const auto& c : cases) {
        TxtFile f = decodeTxtBytes(c.in);
        // An assertion rather than an expectation, because the next line reads element 0.
        ASSERT_EQ(f.lines.size(), 1u) << c.in;
        EXPECT_EQ(f.lines[0], c.out) << c.in;
    }
    // A no-break space of a Windows-1251 file (byte A0) becomes a space too.
    EXPECT_EQ(decodeTxtBytes("\xE4\xE2\xE0\xA0\xF1\xEB\xEE\xE2\xE0").lines, Lines{"два слова"});
}

// Decoding splits with splitLines: every mix of CR, LF and CR LF against a byte-by-byte
// reference.
TEST(DecodeTxtBytes, LineBreaksOfEveryKind) {
    // The rule in its simplest form: CR, LF and CR LF each end one line, and what follows the last
    // break is a line only if it is not empty. So "a\n" gives one line, "\n" gives one empty line,
    // and "\n\r" counts as two breaks.
    auto reference = [](std::string_view t) {
        Lines out;
        std::string cur;
        bool pending = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r' || t[i] == '\n') {
                out.push_back(cur);
                cur.clear();
                pending = false;
                if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                    ++i;
            } else {
                cur += t[i];
                pending = true;
            }
        }
        // Only text after the last break is still waiting here; without the check a text ending in
        // a break would gain an empty line.
        if (pending)
            out.push_back(cur);
        return out;
    };
    // "\r" and "\n" may also meet by chance and form one break across two parts.
    const char* parts[] = {"\r", "\n", "\r\n", "\n\r", "а", "bc", ""};
    unsigned seed = 7;
    for (int round = 0; round < 2000; ++round) {
        std::string t;
        for (int k = 0; k < round % 25; ++k) {
            // A fixed generator, so that a failing round number leads to the same text again. The
            // upper bits are used because the lowest ones of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            t += parts[(seed >> 16) % 7];
        }
        ASSERT_EQ(splitLines(t), reference(t)) << round;
    }
}

TEST(PrepareText, CutsLongCyrillicLineAfterCommas) {
    // 3000 Cyrillic letters, ", " after every 100.
    std::string line;
    for (int k = 0; k < 30; ++k) {
        if (k)
            line += ", ";
        line += repeat("ж", 100);
    }
    // The line has 3058 characters, over the limit of 1024, so it is cut. Five groups end at byte
    // 1010, before the search begins, so the first usable comma closes the sixth group: 6 × 202 =
    // 1212 bytes. Thirty groups then make five pieces.
    Lines pieces = PrepareText({line}, true);
    ASSERT_EQ(pieces.size(), 5u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i];
        EXPECT_TRUE(isValidUtf8(pieces[i]));
        if (i + 1 < pieces.size()) {
            EXPECT_TRUE(pieces[i].ends_with(", ")) << i;
            // Six groups of 100 letters and ", ": the first word starting past byte 1024.
            EXPECT_EQ(pieces[i].size(), 1212u) << i;
        }
    }
    // The cuts neither drop nor add anything, not even the space after a comma.
    EXPECT_EQ(joined, line);
}

// Whether a line is cut depends on its length in characters, while the search for a cut point
// starts by bytes. The piece takes the cut mark and the one whole character behind it, usually a
// space; without a mark after that point the line stays as it is, however long.
TEST(PrepareText, EdgeCases) {
    // Two bytes a letter, so the 400 bytes taken from it below are 200 letters: that line has 802
    // characters and is left alone in spite of its 1602 bytes.
    const std::string letters600 = repeat("ж", 600); // 600 characters, 1200 bytes
    const std::string noCut = repeat("слово ", 400); // no , . ; at all
    const std::string earlyComma = "а, " + repeat("б", 2000);
    struct Case {
        const char* what;
        std::string line;
        bool fullStop;
        Lines expected;
    } cases[] = {
        {"short in characters though long in bytes",
         letters600 + ", " + letters600.substr(0, 400),
         true,
         {letters600 + ", " + letters600.substr(0, 400)}},
        {"no cut point stays whole", noCut, true, {noCut}},
        {"cut points only in the first 1024 bytes", earlyComma, true, {earlyComma}},
        {"piece ends with the whole two-byte letter after the comma",
         letters600 + ",б" + repeat("в", 600),
         true,
         {letters600 + ",б", repeat("в", 600)}},
        {"piece ends with a whole four-byte character",
         repeat("x", 1100) + ";\xF0\x9F\x98\x80" + repeat("y", 10),
         true,
         {repeat("x", 1100) + ";\xF0\x9F\x98\x80", repeat("y", 10)}},
        {"full stop is no cut point without CutAtFullStop",
         repeat("z", 1100) + ". " + repeat("q", 10),
         false,
         {repeat("z", 1100) + ". " + repeat("q", 10)}},
        {"full stop cuts with CutAtFullStop",
         repeat("z", 1100) + ". " + repeat("q", 10),
         true,
         {repeat("z", 1100) + ". ", repeat("q", 10)}},
        {"exactly 1024 characters unchanged", repeat("ш", 1020) + ", аб", true, {repeat("ш", 1020) + ", аб"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareText({c.line}, c.fullStop), c.expected) << c.what;
}

TEST(PrepareText, HugeLineKeepsEveryByte) {
    std::string line;
    line.reserve(5'000'000);
    // Each round adds 43 bytes and holds three cut marks, so a mark is close by wherever a search
    // starts.
    while (line.size() < 5'000'000)
        line += "Слова, слова; ещё слова. ";
    Lines pieces = PrepareText({line}, true);
    // Pieces have to average less than 1250 bytes, which shows that the cutting goes on through
    // the whole line and does not stop after the first few.
    EXPECT_GT(pieces.size(), 4000u);
    std::string joined;
    for (const auto& p : pieces) {
        EXPECT_LE(codePointCount(p), 1100u);
        joined += p;
    }
    EXPECT_EQ(joined, line);
}

TEST(FilePrepare, Fb2BlankLineRuns) {
    // Builds n blank lines between two words, in turn empty and made of a space and a tab, so that
    // both kinds must count as blank.
    auto blanks = [](int n) {
        Lines l{"Раз"};
        for (int i = 0; i < n; ++i)
            l.push_back(i % 2 ? " \t" : "");
        l.push_back("Два");
        return l;
    };
    // A run of blank lines loses one, and no more than two remain: 1 gives 0, 2 gives 1, 3 gives 2
    // and 5 gives 2 as well.
    EXPECT_EQ(collapseFb2BlankLines(blanks(0)), (Lines{"Раз", "Два"}));
    EXPECT_EQ(collapseFb2BlankLines(blanks(1)), (Lines{"Раз", "Два"}));
    EXPECT_EQ(collapseFb2BlankLines(blanks(2)), (Lines{"Раз", "", "Два"}));
    EXPECT_EQ(collapseFb2BlankLines(blanks(3)), (Lines{"Раз", "", "", "Два"}));
    EXPECT_EQ(collapseFb2BlankLines(blanks(5)), (Lines{"Раз", "", "", "Два"}));
    // Lines holding line breaks are split first.
    EXPECT_EQ(collapseFb2BlankLines({"a\r\n\r\nb", "c\r\n"}), (Lines{"a", "b", "c"}));
    EXPECT_EQ(collapseFb2BlankLines({"a\r\n\r\n\r\nb"}), (Lines{"a", "", "b"}));
}

// Words are runs between delimiters, and a dash standing alone is such a run. Each character of a
// line break counts: "Привет, мир!" has 12, the break 2 and "И — всё" 7, which makes 21.
TEST(Counts, StatusWordsAndCharacters) {
    struct Case {
        std::string text;
        std::size_t words, chars;
    } cases[] = {
        {"", 0, 0},
        {"Привет, мир!\r\nИ — всё", 5, 21}, // "мир!" is one word, the lone dash another
        {"a.b,c;d/e\\f:g'h\"i`j(k)l[m]n{o}p", 16, 31},
        {"a-b !? x", 3, 8},
        {"\xEF\xBB\xBFслово", 1, 6}, // a mark in the text is a character glued to the word
        {"\r\n\r\n", 0, 4},
        {"— «Да»", 2, 6}, // three- and two-byte characters
        {"a\xF0\x9F\x98\x80"
         "b",
         1, 3}, // a four-byte character
        // Invalid UTF-8: every byte that starts no valid character is one character.
        {"\xD0", 1, 1},
        {"a\x80"
         "b c",
         2, 5},
        {"\xE0\x80\x80x", 1, 4}, // overlong form
        {"\xED\xA0\x80", 1, 3},  // surrogate
        {"\xD0\xD0\x80\x80", 1, 3},
        {"\xC0\xAF \xFF", 2, 4},
    };
    for (const auto& c : cases) {
        TextCounts t = countText(c.text);
        EXPECT_EQ(t.words, c.words) << c.text;
        EXPECT_EQ(t.chars, c.chars) << c.text;
        TextCounts byLines = countLines(splitLines(c.text));
        // Splitting drops a break at the very end, so counting by lines can match the whole text
        // only where there is none.
        if (!c.text.ends_with("\n")) {
            EXPECT_EQ(byLines.words, c.words) << c.text;
            EXPECT_EQ(byLines.chars, c.chars) << c.text;
        }
    }
    std::string status = documentStatusText("/книги/a.txt", {5, 21});
    // \x43 is the Latin letter C, written as an escape because it looks just like the Cyrillic
    // one. The status text is compared byte for byte, so typing the Cyrillic letter here would
    // fail the test.
    EXPECT_EQ(status, "/книги/a.txt. \x43лов: 5. \x43имволов: 21");
}

// The counts against a plain reference: words over StatusWordDelimiters, characters as
// codePointCount counts them, on texts long enough for the wide road and on invalid bytes.
TEST(Counts, AgreeWithReferenceOnEveryByteAndRandomTexts) {
    // A word starts at each byte that is no delimiter and follows a delimiter or the start of the
    // text. Bytes of longer characters are no delimiters, so they stay inside their word.
    auto reference = [](std::string_view t) {
        TextCounts c;
        bool inWord = false;
        for (char ch : t) {
            bool d = StatusWordDelimiters().contains(ch);
            if (!d && !inWord)
                ++c.words;
            inWord = !d;
        }
        c.chars = codePointCount(t);
        return c;
    };
    // The assertions leave only this lambda, so the loops below go on to the next text after a
    // mismatch.
    auto check = [&](const std::string& t) {
        TextCounts got = countText(t), want = reference(t);
        ASSERT_EQ(got.words, want.words) << t;
        ASSERT_EQ(got.chars, want.chars) << t;
    };
    // Each byte value is tried in a three-byte text and again inside one of 54 bytes, twice, at
    // different offsets.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        check("x" + one + "y");
        check(repeat("ж", 10) + one + repeat("z", 30) + one + "ж");
    }
    // Random mixes of pieces, valid and broken, of every length around the block sizes.
    const std::string pieces[] = {"a",
                                  " ",
                                  ",",
                                  "ж",
                                  "—",
                                  "«",
                                  "\xF0\x9F\x98\x80",
                                  "\xD0",
                                  "\x80",
                                  "\xE2\x80",
                                  "\xED\xA0\x80",
                                  "\xC1\xBF",
                                  "\xFF",
                                  ".",
                                  "\t",
                                  "я"};
    unsigned seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string t;
        // From 0 to 89 pieces, taken from where the generator stood at the end of the round
        // before.
        int len = static_cast<int>(seed % 90);
        for (int k = 0; k < len; ++k) {
            seed = seed * 1103515245u + 12345u;
            unsigned pick = (seed >> 16) % 100;
            // Mostly valid text, so that the fast road is taken too.
            t += pieces[round % 3 == 0 ? pick % 16 : pick % 7];
        }
        // One more step outside the inner loop: a round of length 0 would otherwise leave the seed
        // unchanged, and each round after it would be empty too.
        seed = seed * 1103515245u + 12345u;
        check(t);
    }
    // A long valid text crosses the 255-block limit of the byte lanes.
    check(repeat("Слово, ещё — «слово». ", 400));
}

// Filter 1 keeps to the encoding the file came in, 2 asks for Windows-1251, and 3 and 4 for UTF-8.
// UTF-16 files are written as UTF-8 with a mark, for they had one as well, and a new text with no
// label gets plain UTF-8.
TEST(Save, EncodingChoice) {
    struct Case {
        int filter;
        const char* label;
        SaveEncoding expected;
    } cases[] = {
        {1, "Windows", SaveEncoding::Windows1251}, {1, "UTF8", SaveEncoding::Utf8WithBom},
        {3, "UTF8", SaveEncoding::Utf8WithBom},    {4, "Unicode", SaveEncoding::Utf8WithBom},
        {1, "ucs2be", SaveEncoding::Utf8WithBom},  {3, "utf8", SaveEncoding::Utf8},
        {1, "utf8", SaveEncoding::Utf8},           {1, "", SaveEncoding::Utf8},
        {2, "UTF8", SaveEncoding::Windows1251},    {3, "Windows", SaveEncoding::Utf8},
        {4, "Windows", SaveEncoding::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseSaveEncoding(c.filter, c.label), c.expected) << c.filter << c.label;
}

TEST(Save, AnsiDropsMarkAndMissingCharactersUtf8KeepsMark) {
    const std::string text = "\xEF\xBB\xBFПривет 日本\r\nёЁ";
    EXPECT_EQ(encodeForSave(text, SaveEncoding::Utf8), text);
    // The two characters the code page lacks are left out without a question mark in their place,
    // and the space before them remains. The mark at the start goes too.
    EXPECT_EQ(encodeForSave(text, SaveEncoding::Windows1251), "\xCF\xF0\xE8\xE2\xE5\xF2 \r\n\xB8\xA8");
    // The mark is the file's, written first; a U+FEFF the text begins with is its own.
    EXPECT_EQ(encodeForSave(text.substr(3), SaveEncoding::Utf8WithBom), text);
    EXPECT_EQ(encodeForSave(text, SaveEncoding::Utf8WithBom), "\xEF\xBB\xBF" + text);
}

// Tells what a Windows-1251 save would lose, in two counts, so that the user can be asked
// beforehand. U+0301 counts as a stress mark; other missing characters, an invalid byte among
// them, go to the second count. A mark at the very start is no loss, but the same character
// further in is.
TEST(Save, Cp1251LossesCountWhatAnAnsiSaveDrops) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t stressMarks, others;
    } cases[] = {
        {"empty", "", 0, 0},
        {"all in the code page", "«Ёж» — №5… ёЁ\r\nЖук", 0, 0},
        {"stress marks", "все\u0301 до\u0301м", 2, 0},
        {"a leading mark is meant to go", "\uFEFFтекст", 0, 0},
        {"a mark inside is a character", "а\uFEFFб", 0, 1},
        {"others, astral included", "日本 😀", 0, 3},
        {"both; a grave accent is not a stress mark", "за\u0301мок 日 е\u0300", 1, 2},
        {"an invalid byte", "а\xFFб", 0, 1},
    };
    for (const auto& c : cases) {
        const Cp1251Losses losses = cp1251Losses(c.text);
        EXPECT_EQ(losses.stressMarks, c.stressMarks) << c.name;
        EXPECT_EQ(losses.others, c.others) << c.name;
        EXPECT_EQ(losses.any(), c.stressMarks + c.others > 0) << c.name;
    }
    // The first number is the stress marks and the second the rest.
    EXPECT_EQ(cp1251LossQuestion({2, 1}), "В тексте есть символы, которых нет в кодировке Windows-1251 "
                                          "(знаков ударения: 2, других: 1). Сохранить в UTF-8?");
}

// The mark belongs to the file: text typed before the first letter goes after it.
TEST(Save, OpenedMarkedFilesRoundTrip) {
    TempDir dir;
    for (const std::string& bytes :
         {std::string("\xEF\xBB\xBFЖук\r\nпаук"), "\xFF\xFE" + utf16le(u"Жук\r\nпаук")}) {
        // One text in two encodings, UTF-8 with a mark and UTF-16. Both must open to the same
        // lines, and the mark may appear neither in the text nor in its count of 9 characters.
        OpenedDocument doc = openDocument(dir.write("in.txt", bytes));
        const std::string whole = joinLines(doc.viewLines);
        EXPECT_EQ(whole, "Жук\r\nпаук");
        EXPECT_EQ(doc.counts.chars, 9u);
        for (int filter : {1, 3, 4}) {
            saveDocument(dir.path("out.txt"), "Ой. " + whole, chooseSaveEncoding(filter, doc.encodingLabel));
            EXPECT_EQ(TempDir::read(dir.path("out.txt")), "\xEF\xBB\xBFОй. Жук\r\nпаук") << filter;
        }
        // The same document as Windows-1251: no mark may be left, as the code page has no
        // character for it.
        saveDocument(dir.path("out.txt"), whole, chooseSaveEncoding(2, doc.encodingLabel));
        EXPECT_EQ(TempDir::read(dir.path("out.txt")), "\xC6\xF3\xEA\r\n\xEF\xE0\xF3\xEA");
    }
    // A file whose text itself begins with U+FEFF after the mark keeps it through a save.
    const std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBFЖук";
    // The first mark goes into the label, the second stays in the text. Saving writes one for the
    // label and then the text with its own, so the bytes come out as they went in.
    OpenedDocument doc = openDocument(dir.write("twice.txt", twice));
    saveDocument(dir.path("out.txt"), joinLines(doc.viewLines), chooseSaveEncoding(1, doc.encodingLabel));
    EXPECT_EQ(TempDir::read(dir.path("out.txt")), twice);
}

TEST(Save, FailedSaveLeavesTheOldFile) {
    TempDir dir;
    const std::string target = dir.write("book.txt", "старый текст");
    // A file-size limit makes the write fail half-way, even for a privileged user.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it turns
    // into an ordinary write error that saveDocument can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        saveDocument(target, std::string(100000, 'x'), SaveEncoding::Utf8);
    } catch (const UserError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find(target), std::string::npos);
    }
    // Put back before the checks, because the limit applies to the whole process and would hit the
    // files of later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(TempDir::read(target), "старый текст");
    // Counts what is left in the folder: the old book alone, so the half-written text has been
    // removed.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.dir()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST(Save, KeepsPermissionsOfTheReplacedFile) {
    TempDir dir;
    const std::string target = dir.write("book.txt", "old");
    // 0640 differs from the 0644 a new file gets under the common umask, so a replacement that
    // does not copy the mode is noticed.
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    saveDocument(target, "new", SaveEncoding::Utf8);
    EXPECT_EQ(TempDir::read(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
}

TEST(OpenDocument, TxtBranch) {
    TempDir dir;
    OpenedDocument empty = openDocument(dir.write("empty.txt", ""));
    EXPECT_EQ(empty.encodingLabel, "");
    EXPECT_TRUE(empty.viewLines.empty());
    EXPECT_EQ(empty.counts.words, 0u);
    EXPECT_EQ(empty.counts.chars, 0u);

    // Blank-but-not-empty lines are emptied; a blank line of an FB2 book is not involved.
    OpenedDocument doc = openDocument(dir.write("a.TXT", "Раз\xC2\xA0два\r\n \t\r\n\r\nтри…"));
    // Four changes on one small file: the no-break space becomes a space, the line of a space and
    // a tab becomes empty, the ellipsis becomes three dots, and the capital .TXT is still taken
    // for a text.
    EXPECT_FALSE(doc.isBook());
    EXPECT_EQ(doc.encodingLabel, "utf8");
    EXPECT_EQ(doc.viewLines, (Lines{"Раз два", "", "", "три..."}));
    // No line is longer than 1024 characters, so there is nothing to cut and both lists are equal.
    EXPECT_EQ(doc.preparedLines, doc.viewLines);
    EXPECT_EQ(doc.counts.words, 3u);
    // The four lines with the two characters of the break between each pair: 7 + 2 + 0 + 2 + 0 + 2
    // + 6 = 19.
    EXPECT_EQ(doc.counts.chars, 7u + 2 + 0 + 2 + 0 + 2 + 6);
}

TEST(OpenDocument, BadInputIsRefusedWithAClearMessage) {
    TempDir dir;
    // Without an exception the answer is a fixed text that none of the expected messages contains,
    // so a file opened by mistake fails the check.
    auto messageOf = [](const std::string& name) -> std::string {
        try {
            openDocument(name);
        } catch (const UserError& e) {
            return e.what();
        }
        return "(no error)";
    };
    const std::string missing = dir.path("нет.txt");
    EXPECT_EQ(messageOf(missing), "Файл " + missing + " не найден.");
    std::filesystem::create_directory(dir.path("folder.txt"));
    EXPECT_NE(messageOf(dir.path("folder.txt")).find("папка"), std::string::npos);
    // The length is given because the bytes hold NULs, which would end the string early; they are
    // also what marks the file as binary.
    const std::string binary = dir.write("pic.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    EXPECT_NE(messageOf(binary).find("не похож на текстовый"), std::string::npos);
    EXPECT_EQ(messageOf(dir.write("broken.fb2", "<FictionBook><body>")),
              "Ошибка: файл не является fb2-файлом.");
    // Root may read a file whatever its permission bits say, so the check would fail there for no
    // reason.
    if (geteuid() != 0) {
        const std::string locked = dir.write("locked.txt", "текст");
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_NE(messageOf(locked).find("нет доступа"), std::string::npos);
    }
    // A device never ends: refused instead of read.
    EXPECT_NE(messageOf("/dev/zero").find("не обычный файл"), std::string::npos);
    // UTF-16 text is full of NUL bytes but is text.
    EXPECT_NO_THROW(openDocument(dir.write("u16.txt", "\xFF\xFE" + utf16le(u"ab"))));
}
