#pragma once
// A suggested variant of one found record and how sure it is: a value the found
// table keeps with its records and shows, never writes by itself.
#include <optional>
#include <string_view>

namespace akc {

enum class SuggestionLevel { None, Likely, Sure };
// "уверенно", "вероятно", "нет подсказки".
std::string_view levelName(SuggestionLevel level);
std::optional<SuggestionLevel> levelFromName(std::string_view name);

struct Suggestion {
    int variant = 0; // 1-based number among the dictionary entry's variants; 0: none
    SuggestionLevel level = SuggestionLevel::None;
    bool operator==(const Suggestion&) const = default;
};

} // namespace akc
