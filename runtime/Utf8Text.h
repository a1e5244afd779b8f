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

// Appends wide text (UTF-16 on Windows, UTF-32 elsewhere) to `out` as UTF-8:
// a lone surrogate, or a value past U+10FFFF, becomes U+FFFD. `out` is any
// container of char with push_back (a std::string, a sys::Secret).
template <class Out>
void appendUtf8OfWide(Out& out, std::wstring_view text) {
    const auto put = [&out](char32_t cp) { out.push_back(static_cast<char>(cp)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto cp = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            put(cp);
        } else if (cp < 0x800) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
}
