/*
 * Checks that a pattern template is cut at its first "$$" into the text before and the text after
 * it.
 */
#include "core/homographs/pattern_template.h"

#include <gtest/gtest.h>

using namespace akc;

TEST(PatternTemplate, SplitsAtTheFirstPlaceholder) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* suffix;
        bool has;
    };
    // Of three dollar signs the first two are the placeholder and the third stays in the suffix. A
    // single one is no placeholder, and without a placeholder both parts are empty instead of
    // holding the text.
    const Case cases[] = {
        {"((^)|(\\s))($$)", "((^)|(\\s))(", ")", true},
        {"(^|\\s)($$)(\\b|$)", "(^|\\s)(", ")(\\b|$)", true},
        {"$$", "", "", true},
        {"a$$b$$c", "a", "b$$c", true},
        {"a$$$b", "a", "$b", true},
        {"(\\w+)", "", "", false},
        {"a$b", "", "", false},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        const auto parts = splitPatternTemplate(c.text);
        EXPECT_EQ(parts.PatternPrefix, c.prefix) << c.text;
        EXPECT_EQ(parts.PatternSuffix, c.suffix) << c.text;
        EXPECT_EQ(parts.hasPlaceholder, c.has) << c.text;
    }
    EXPECT_EQ(DefaultPatternTemplate, "((^)|(\\s))($$)");
}
