// Checks of what a technician types, shared by the dialogs and fendrelctl.
// Each takes the whole text; nothing partial matches.
#pragma once

#include <array>
#include <string>
#include <string_view>

// 1 to 15 characters of digits and dots, exactly three dots, each number at
// most 255 (an empty number counts as 0, leading zeros are fine).
bool IsDottedQuad(std::string_view text);

// The four parts around exactly three dots, when the text does not start
// with a dot. Parts may be empty.
bool SplitDottedQuad(std::string_view text, std::array<std::string, 4>& parts);

// "aa:bb:cc:dd:ee:ff", hexadecimal, either case.
bool IsMacAddress(std::string_view text);
// Exactly twelve digits.
bool IsSerialNumber(std::string_view text);
// 1 to 65535, no leading zero, no sign.
bool IsPortNumber(std::string_view text);
// A dotted IPv4 address, or a host name of 3 to 255 characters with at least
// one dot (optionally with a scheme, "www.", ports and a file path).
bool IsHostOrIp(std::string_view text);
