// UTF-8 <-> UTF-16 conversion for the drawing code's XML texts (portable, no
// locale involved). Kept in its own namespace so that it never clashes with
// the skin layer's converters when both are linked into one program.
#pragma once

#include <string>
#include <string_view>

namespace QuorUI::core_utf {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace QuorUI::core_utf
