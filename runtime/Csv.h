// Tables for spreadsheets, shared by fendrelctl's listings and the main
// window's export and copy.
//
// CSV: fields quoted as RFC 4180 has it (only when they hold a comma, a
// quote or a line break; quotes doubled), records ended by CRLF, and the
// whole text UTF-8 behind a byte order mark, which Excel needs to read UTF-8
// rather than the system's code page (GBK on a Chinese Windows).
//
// Texts come from appliances and WiFi networks that anyone can name: a field
// that a spreadsheet would take for a formula ("=HYPERLINK(...)", "+1", "@x",
// "-x", "-1+1", "- 1") is written behind an apostrophe, which Excel shows
// as text. A negative number, bare or with a unit ("-60", "-60 dBm"), and
// "- -" stay as they are. Bytes that
// are not UTF-8 become U+FFFD (validUtf8): the byte order mark promises UTF-8.
//
// Tab-separated text (what a spreadsheet takes from the clipboard) has the
// same guard; a tab or line break inside a field becomes a space, so that
// every row stays one line of the same cells.
//
//     std::cout << csvText({{"SSID", "SIGNAL"}, {"办公室,2F", "-60"}});
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string csvField(std::string_view text);
std::string csvRecord(const std::vector<std::string>& fields);
// The byte order mark, then one record per row (the first being the header).
std::string csvText(const std::vector<std::vector<std::string>>& rows);

// One line per row, fields between tabs, CRLF after each line; no byte
// order mark (the clipboard's text is Unicode already).
std::string tabSeparatedText(const std::vector<std::vector<std::string>>& rows);
