// How config.ini writes numbers, for every key that holds one: decimal
// ("16", "-1") or hexadecimal behind "0x"/"0X" ("0x0F"). Anything else is no
// number, and the key takes its default.
#pragma once

#include <optional>
#include <string_view>

// A whole decimal (optionally negative) or "0x"/"0X" hexadecimal number of
// at most 63 characters; nothing for anything else.
std::optional<long long> parseIniInteger(std::string_view text);
