// Process console set-up and text conversion for the command-line programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Secret.h"

namespace sys {

// Makes standard output carry UTF-8 bytes unchanged: binary mode (no CR
// inserted before LF) and, on a Windows console, the UTF-8 code page.
void setupConsole();

// Whether standard output is a terminal (a console window on Windows), not
// a pipe or a file.
bool standardOutputIsTerminal();

// Text received from an appliance is single-byte text in the system code
// page; this converts it to UTF-8 for display.
std::string systemTextToUtf8(std::string_view text);

// The other way, for text that goes to an appliance in the system code page
// (a WiFi password). False, with `out` left as it was, when `utf8` is not
// valid UTF-8 or holds a character the code page cannot hold: sent with a
// stand-in character, such a text would reach the appliance changed.
bool utf8ToSystemText(std::string_view utf8, std::string& out);
// The same for a secret: every buffer of the conversion is a Secret.
bool utf8ToSystemText(std::string_view utf8, Secret& out);

// The program's arguments in UTF-8, the program name first. On Windows they
// are read from the wide command line, not from `argv`, which holds them in
// the ANSI code page (a Chinese network name would arrive in GBK and lose
// every character that code page lacks).
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace sys
