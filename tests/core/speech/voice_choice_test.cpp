// The voice a start takes from the settings file, old and new.
#include "core/speech/voice_choice.h"

#include <gtest/gtest.h>

namespace akc::speech {
namespace {

TEST(VoiceChoice, StoredNameDecidesAndOlderFilesGiveTheirPosition) {
    const std::vector<VoiceInfo> voices = {
        {"ru", "Russian"}, {"ru+Alex", "Russian + Alex"}, {"ru+m3", "Russian + m3"}};
    using Id = std::optional<std::string>;
    using Index = std::optional<long long>;
    struct Case {
        Id id;
        Index index;
        int expected;
        const char* notice;
    };
    for (const Case& c : {
             Case{"ru+m3", 1, 2, ""}, // the name wins over a stale position
             Case{"ru+m3", std::nullopt, 2, ""},
             Case{"ru+Old", 2, 0, "Голос «ru+Old» не найден: выбран голос «Russian»."},
             Case{std::nullopt, 1, 1, ""},  // a file of an older version
             Case{std::nullopt, -1, 0, ""}, // written with the list already emptied
             Case{"", -1, 0, ""},
             Case{std::nullopt, 3, -1, ""}, // past the list: none chosen
             Case{std::nullopt, -7, 0, ""},
             Case{std::nullopt, std::nullopt, 0, ""},
         }) {
        SCOPED_TRACE(c.id.value_or("-") + " " + (c.index ? std::to_string(*c.index) : "-"));
        const StoredVoice v = chooseStoredVoice(voices, c.id, c.index);
        EXPECT_EQ(v.index, c.expected);
        EXPECT_EQ(v.notice, c.notice);
    }
    EXPECT_EQ(chooseStoredVoice({}, "ru", 0).index, -1);
}

} // namespace
} // namespace akc::speech
