/*
 * Converts between the system code page and UTF-16 by asking Windows for the length first and then
 * filling a string of that size. When the length call reports failure, the result is an empty
 * string.
 */
#include "dialogs/AnsiText.h"

#include <windows.h>

namespace fendrel {

std::wstring FromAnsi(std::string_view text) {
    if (text.empty()) return {};
    // The explicit length means no terminator is counted or written, so n is exactly the size of
    // the result.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string ToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

}  // namespace fendrel
