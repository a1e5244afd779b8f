#include "runtime/Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <climits>
#include <cstdio>

namespace sys {

void setupConsole() {
    // In text mode a record that already ends in CR LF would come out as CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, so redirected output leaves the console's code
    // page alone.
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) SetConsoleOutputCP(CP_UTF8);
}

std::string systemTextToUtf8(std::string_view text) {
    // The conversion call treats a zero length as an error, so empty text is answered first.
    if (text.empty()) return {};
    const int n = static_cast<int>(text.size());
    const int wideLen = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
    if (wideLen <= 0) return {};
    std::wstring wide(static_cast<size_t>(wideLen), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), n, wide.data(), wideLen);
    const int len = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLen, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLen, out.data(), len, nullptr, nullptr);
    return out;
}

namespace {
// Through UTF-16 into the code page; `Narrow` and `Wide` are the strings of
// each step (Secrets for a password, whose steps must not leave copies).
template <class Narrow, class Wide>
bool toSystemText(std::string_view utf8, Narrow& out) {
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int n = static_cast<int>(utf8.size());
    const int wideLen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, nullptr, 0);
    if (wideLen <= 0) return false;
    Wide wide;
    wide.resize(static_cast<std::size_t>(wideLen));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, wide.data(), wideLen);
    const UINT codePage = GetACP();
    // A UTF-8 system code page holds every character (and WideCharToMultiByte
    // takes no used-default flag for it).
    if (codePage == CP_UTF8) {
        out.assign(utf8);
        return true;
    }
    // Without WC_NO_BEST_FIT_CHARS a missing character would become a look-alike
    // ("é" as "e") without the used-default flag: a password changed unseen.
    BOOL usedDefault = FALSE;
    const int len =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLen, nullptr, 0, nullptr, &usedDefault);
    if (len <= 0 || usedDefault) return false;
    Narrow converted;
    converted.resize(static_cast<std::size_t>(len));
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLen, converted.data(), len, nullptr,
                        &usedDefault);
    if (usedDefault) return false;
    out = std::move(converted);
    return true;
}
}  // namespace

bool standardOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool utf8ToSystemText(std::string_view utf8, std::string& out) {
    return toSystemText<std::string, std::wstring>(utf8, out);
}

bool utf8ToSystemText(std::string_view utf8, Secret& out) {
    return toSystemText<Secret, WideSecret>(utf8, out);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Length -1 counts the terminator too: "ab" gives 3, and dropping the last character
        // leaves 2. A failed conversion yields an empty argument, so later ones keep their
        // positions.
        const int len = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        if (len > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), len, nullptr, nullptr);
        arg.pop_back();  // the terminator
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

}  // namespace sys
