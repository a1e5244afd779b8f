// UTF-8 checked one character at a time: for the outputs whose readers take
// nothing but valid UTF-8 (CSV behind its byte order mark, JSON), and for
// measuring text shown in a terminal. Texts from appliances and WiFi networks
// are whatever bytes someone put there.
//
//     std::string safe = validUtf8(applianceText);   // a U+FFFD for each bad byte
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One character of UTF-8 at `at`, moving `at` past it. False for a byte that
// starts no well-formed sequence (overlong forms, surrogates and code points
// past U+10FFFF included): `at` moves past that one byte, `c` is the byte.
bool nextUtf8(std::string_view text, std::size_t& at, char32_t& c);

std::string validUtf8(std::string_view text);
