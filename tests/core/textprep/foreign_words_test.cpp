// Latin look-alikes in Russian words, the foreign-word list and their mending.
#include "core/text/encoding.h"
#include "core/textprep/foreign_words.h"

#include <gtest/gtest.h>

using namespace akc;

namespace {
// Drops the positions so that a whole result compares with a plain list; hit order and repeats are
// kept.
std::vector<std::string> words(const std::vector<WordHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.word);
    return out;
}
} // namespace

TEST(ForeignWords, TestCharAndReplaceLatChar) {
    for (char32_t c : std::u32string(U"аяАЯёЁ09 !#$%&()*+,-/;<=>?[\\]_{}~\"|`@№…„“’—–«»\u00AD\u00A0"))
        EXPECT_TRUE(TestChar(c)) << static_cast<std::uint32_t>(c);
    // The colon and full stop fail here, yet below "по-русски:" is no hit and "x." gives just "x":
    // a failing character does not by itself make a word foreign.
    for (char32_t c : std::u32string(U"aZ'.:^\tіїєé\u0301”‘ß"))
        EXPECT_FALSE(TestChar(c)) << static_cast<std::uint32_t>(c);
    // Letter case matters: n and u turn into п and и while N and U stay; B, H, M and T turn while
    // b, h, m and t stay.
    EXPECT_EQ(ReplaceLatChar("aceknopuxyABCEHKMOPTXY"), "асекпорихуАВСЕНКМОРТХУ");
    EXPECT_EQ(ReplaceLatChar("bdfghijlmqrstvwzDFGIJLNQRSUVWZ"), "bdfghijlmqrstvwzDFGIJLNQRSUVWZ");
    // A mended word may stay mixed: l has no counterpart, so only H, e and o change.
    EXPECT_EQ(ReplaceLatChar("Hello"), "Неllо");
    EXPECT_EQ(ReplaceLatChar("Cлово"), "Слово");
}

TEST(ForeignWords, FoundOncePerOccurrence) {
    const std::string text = "Cлово, слово! вопрос?\r\n"
                             "Hello (Hello) «мир»\r\n"
                             "за\u0301мок і ёж\uFEFF x.\r\n"
                             "ok";
    const auto hits = FindForeignWords(text);
    // A stress mark (U+0301) inside a Russian word makes it a hit, but U+FEFF after "ёж" does not.
    EXPECT_EQ(words(hits),
              (std::vector<std::string>{"Cлово", "Hello", "Hello", "за\u0301мок", "і", "x", "ok"}));
    // Positions point at the word in the text given, bytes and characters (CR LF = 2).
    for (const auto& h : hits) {
        EXPECT_EQ(text.substr(h.bytePos, h.word.size()), h.word);
        EXPECT_EQ(h.charPos, codePointCount(std::string_view(text).substr(0, h.bytePos)));
    }
    // Lines count from 0, so "ok" on the fourth line has 3.
    EXPECT_EQ(hits[1].line, 1u);
    EXPECT_EQ(hits[6].line, 3u);
    EXPECT_TRUE(FindForeignWords("Всё по-русски: «ёлка», №5 — и…").empty());
}

TEST(ForeignWords, MendingEachTickedOccurrenceAtItsPlace) {
    const std::string text = "Hello data Hello, a Hello";
    const auto hits = FindForeignWords(text);
    // The ticks below are matched to hits by index: 0 Hello, 1 data, 2 Hello, 3 a, 4 Hello.
    ASSERT_EQ(hits.size(), 5u);
    // Ticking only the third "Hello" mends that one, not the first.
    auto r = MendForeignWords(text, hits, {false, false, true, false, false});
    EXPECT_EQ(r.text, "Hello data Неllо, a Hello");
    // The lone "a" mends itself, not the "a" inside the earlier unticked "data".
    r = MendForeignWords(text, hits, {false, false, false, true, false});
    EXPECT_EQ(r.text, "Hello data Hello, а Hello");
    EXPECT_EQ(r.applied, 1u);

    // Confirmation: Нет, then Да; Отмена stops the rest.
    std::vector<std::size_t> askedAt;
    // Three answers are enough for five ticked hits only because Cancel ends the questions; a
    // fourth would index past the end.
    auto answers = std::vector<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Cancel};
    r = MendForeignWords(text, hits, std::vector<bool>(5, true), [&](const EditPrompt& p) {
        askedAt.push_back(p.charPos);
        EXPECT_EQ(p.charLen, codePointCount(p.edit->original));
        return answers[askedAt.size() - 1];
    });
    // Only "data" got a Yes, and its t stays Latin. Each letter is replaced by one letter, so the
    // third question is still at character 11 although the text has grown by two bytes.
    EXPECT_EQ(r.text, "Hello dаtа Hello, a Hello");
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(askedAt, (std::vector<std::size_t>{0, 6, 11}));
}

TEST(ForeignWords, SortedListWithoutRepetitions) {
    // Duplicates are matched without regard to case and the spelling met first stays, so "Alpha"
    // wins over "ALPHA".
    EXPECT_EQ(ForeignWordList("beta Alpha ALPHA alpha Beta gamma"),
              (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(ForeignWordList("").empty());
}
