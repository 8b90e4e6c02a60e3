#pragma once
// The list of names and abbreviations: capitalised words that do not open a sentence.
#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline constexpr std::string_view kNameListCaption = "Список названий, имен и аббревиатур";
inline constexpr std::string_view kNameListSaveCaption = "Сохранить";
inline constexpr std::string_view kNameListExitCaption = "&Выход";
// WordsSaveDialog of the list windows.
inline constexpr std::string_view kWordsSaveFilter = "Текстовые файлы|*.txt|Все файлы|*.*";

// NameListMenuItemClick: from each sentence piece of each line (cut at ! . : ; ?),
// the words from the third on, except the word after a dash, that hold a capital
// letter and are longer than two characters, without the first « » „ “ in them;
// sorted ignoring case, a word equal to an earlier one but for case left out. The
// status bar shows totalStatusText(list.size()).
std::vector<std::string> NameList(std::string_view text);

// The list as ListDialog saves it: each word followed by CR LF, UTF-8 without BOM.
std::string nameListFileText(const std::vector<std::string>& names);

} // namespace akc
