#pragma once
// Inside the document reader: the UTF-8 check that shares the status bar's counting pass.
#include <string_view>

namespace akc {

// isValidUtf8, with the wide counting pass deciding almost every real text first.
bool validUtf8(std::string_view s);

} // namespace akc
