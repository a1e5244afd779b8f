// Texts from outside on their way to fendrelctl's output. An appliance's IP
// text, version, SN and model, the names of the WiFi networks it sees and
// its diagnosis are whatever bytes someone put there, so each output kind
// passes them through one function here:
//
// - the terminal (tables, watch lines, progress lines): control characters
//   (C0, DEL, C1) and bytes that are not UTF-8 are shown as \xNN, so that a
//   text can neither drive the terminal nor fake a line of its own;
// - JSON and CSV: the text is made valid UTF-8, a U+FFFD for each byte that
//   is not, since their readers refuse anything else; CSV shown on a
//   terminal also loses its fields' control characters (C0, DEL, C1), which
//   would drive the terminal, while a pipe or a file gets them as they are.
//
//     std::cout << terminalText(ssid);            // "bad\x1b[2J"
//     std::cout << jsonText(value);               // every string valid UTF-8
#pragma once

#include <json/json.h>

#include "runtime/Utf8Text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// For the terminal; with `keepLineFeeds` a multi-line text keeps its lines.
std::string terminalText(std::string_view text, bool keepLineFeeds = false);

// The text without its control characters (C0, DEL, C1); bytes that are not
// UTF-8 are left for the CSV writer to replace.
std::string withoutControls(std::string_view text);
// csvText (runtime/Csv.h) of `rows`, for standard output: a terminal's fields
// go through withoutControls first.
std::string csvOutput(std::vector<std::vector<std::string>> rows, bool terminal);

// `value` as JSON, every string in it made valid UTF-8 first: indented by two
// spaces, or on one line.
std::string jsonText(Json::Value value, bool oneLine = false);
