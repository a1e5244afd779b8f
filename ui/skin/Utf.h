// UTF-8 <-> wide text. Wide strings are UTF-16 on Windows (code points above
// U+FFFF become surrogate pairs) and UTF-32 where wchar_t is 32 bits wide.
#pragma once

#include <string>
#include <string_view>

namespace QuorUI {

// Malformed bytes become U+FFFD; never fails.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace QuorUI
