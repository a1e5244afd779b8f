// Texts of device records travel in the system code page (ANSI); the
// windows show UTF-16. (The native build, which has no code page, reads
// them as UTF-8.)
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

std::wstring FromAnsi(std::string_view text);
std::string ToAnsi(std::wstring_view text);

}  // namespace fendrel
