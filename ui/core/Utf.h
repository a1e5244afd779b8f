// UTF-8 <-> UTF-16 conversion for skin texts (portable, no locale involved).
#pragma once

#include <string>
#include <string_view>

namespace QuorUI {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace QuorUI
