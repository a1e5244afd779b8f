// Opening a web address in the user's browser. The shell opens it; when the
// shell cannot (no handler for the address's scheme), the command that opens
// web pages (the class of ".htm") is started with the address.
#pragma once

#include <optional>
#include <string>

namespace fendrel {

// The browser command line for `address`, from the registered command
// `registered` (e.g. "C:\b.exe" -- "%1"): cut where its "%1" placeholder
// starts (at the opening quotation mark when the placeholder is quoted),
// then a blank and the address in quotation marks. Nothing for an address
// that holds a quotation mark or a control character, which could add
// arguments to the browser's command.
std::optional<std::wstring> BrowserCommandLine(const std::wstring& registered, const std::wstring& address);

// Opens `address` with the show command `show` (SW_SHOW ...). Returns the
// shell's result: greater than 32 on success.
int OpenUrl(const std::wstring& address, int show);

}  // namespace fendrel
