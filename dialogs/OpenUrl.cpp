/*
 * Builds the browser's command line by text replacement alone.
 */
#include "dialogs/OpenUrl.h"

#include <algorithm>

namespace fendrel {

std::optional<std::wstring> BrowserCommandLine(const std::wstring& registered, const std::wstring& address) {
    const bool unsafe = std::any_of(address.begin(), address.end(), [](wchar_t c) { return c < 0x20 || c == L'"'; });
    if (unsafe || address.empty()) return std::nullopt;
    std::wstring line = registered;
    // The quoted form goes first: cutting at the bare one would leave its opening quotation mark.
    // Text after the placeholder goes too: b.exe "%1" -z with x:y ends as b.exe "x:y".
    if (const std::size_t quoted = line.find(L"\"%1\""); quoted != std::wstring::npos) {
        line.erase(quoted);
    } else if (const std::size_t bare = line.find(L"%1"); bare != std::wstring::npos) {
        line.erase(bare);
    }
    return line + L" \"" + address + L"\"";
}

}  // namespace fendrel
