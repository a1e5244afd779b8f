// The form coding of RPC bodies.
#pragma once

#include <string>
#include <string_view>

// Keeps ASCII letters and digits; every other byte, space included, becomes
// "%" and two upper-case hex digits. The result never holds a "+".
std::string FormEncode(std::string_view text);

// "+" becomes a space; "%" and the next two characters become the low byte
// of those characters read as a hex number (leading blanks skipped, an
// optional sign, reading stops at the first non-hex character); the two
// characters are consumed either way. An escape that is cut short, or whose
// two characters hold no number, makes the whole result empty.
std::string FormDecode(std::string_view text);
