/*
 * Hands an address to the shell and, if that fails, starts the command registered for web pages.
 * The fallback takes two registry reads: the default of .htm names a class, and that class holds
 * the open command. If no command line comes of it, the caller gets the shell's own failure code.
 */
#include "dialogs/OpenUrl.h"

#include <windows.h>

#include <shellapi.h>

#include "runtime/Log.h"

namespace fendrel {

namespace {

// The default value of a key under HKEY_CLASSES_ROOT; nothing when it
// cannot be read.
std::optional<std::wstring> ClassesRootDefault(const std::wstring& key) {
    DWORD bytes = 0;
    const DWORD kinds = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, kinds, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The first call only reported a size in bytes: 20 bytes give 10 characters and one spare.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, kinds, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The size counts the terminating NUL, so the text is cut at the first one.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

}  // namespace

int OpenUrl(const std::wstring& address, int show) {
    const auto shell = static_cast<int>(
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, show)));
    if (shell > 32) return shell;

    const std::optional<std::wstring> pageClass = ClassesRootDefault(L".htm");
    if (!pageClass || pageClass->empty()) return shell;
    const std::optional<std::wstring> registered = ClassesRootDefault(*pageClass + L"\\shell\\open\\command");
    if (!registered) return shell;
    std::optional<std::wstring> line = BrowserCommandLine(*registered, address);
    if (!line) {
        theLogger.Print(LogLevel::Warning, "open url refused: the address does not fit a command line");
        return shell;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it needs the string's own modifiable
    // buffer.
    if (!CreateProcessW(nullptr, line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        const DWORD error = GetLastError();
        theLogger.Print(LogLevel::Warning, "open url: the browser did not start err:%lu", error);
        // These two codes are 2 and 3, below the success limit. Others become 0, since a code such
        // as 740 would read as success.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? static_cast<int>(error) : 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 33;  // as the shell reports success: above 32
}

}  // namespace fendrel
