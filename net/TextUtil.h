// Small text helpers of the HTTP parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kBlankSet = " \t\r\n";

// Removes leading (left) and/or trailing (right) characters that are in `set`.
std::string TrimText(std::string_view text, std::string_view set = kBlankSet, bool left = true, bool right = true);

// The pieces between occurrences of `delimiter`, empty pieces left out. An
// empty delimiter gives the whole text as one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Reads a decimal number the way atoi does (leading blanks, an optional
// sign, digits up to the first non-digit), but saturates at the int range
// instead of overflowing. `digits` tells whether any digit was read.
std::int64_t ReadDecimal(std::string_view text, bool* digits = nullptr);

// ASCII-only case-insensitive equality (header names are ASCII).
bool EqualsNoCase(std::string_view a, std::string_view b);
