// Names and abbreviations: capitalised words that do not open a sentence.
#include "core/textprep/names.h"

#include <gtest/gtest.h>

using namespace akc;
using V = std::vector<std::string>;

TEST(Names, CollectedWords) {
    struct Case {
        const char* text;
        V names;
    };
    const Case cases[] = {
        {"Вчера в Москве открылся музей. Иван пришёл туда с ООН.", {"Москве", "ООН"}},
        {"Он сказал — Пётр тут, а Пётр ушёл", {"Пётр"}},      // the word after a dash is passed over once
        {"Он сказал – Пётр тут", {}},                         // an en dash too
        {"Он читал газету «Правда» утром, и ИП", {"Правда"}}, // guillemets go, two letters never count
        {"Жили в МОСКВЕ и Москве", {"МОСКВЕ"}},               // case-insensitive duplicates, first stays
        {"Видели: Париж, а затем Берлин и Вену", {"Берлин", "Вену"}}, // a colon starts a piece
        {"много слов без заглавных букв", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameList(c.text), c.names) << c.text;
}

TEST(Names, SortedIgnoringCaseAndSavedWithCrLf) {
    const V names = NameList("а вот Яков, Борис и АННА\r\nи вот ещё Вера");
    EXPECT_EQ(names, (V{"АННА", "Борис", "Вера", "Яков"}));
    EXPECT_EQ(nameListFileText(names), "АННА\r\nБорис\r\nВера\r\nЯков\r\n");
}
