// Process console set-up and text conversion for the command-line programs.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Makes standard output carry UTF-8 bytes unchanged: binary mode (no CR
// inserted before LF) and, on a Windows console, the UTF-8 code page.
void setupConsole();

// Text received from an appliance is single-byte text in the system code
// page; this converts it to UTF-8 for display.
std::string systemTextToUtf8(std::string_view text);

}  // namespace sys
