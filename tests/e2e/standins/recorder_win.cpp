// A stand-in for the programs Fendrel.exe starts (the maker's remote-control
// client, a web browser): appends the command line it was started with, as
// UTF-8, to the file that FENDREL_STANDIN_LOG names, one line per start, and
// exits. Tests compare those lines with what the program should have run.
#include <windows.h>

#include <string>

int wmain() {
    wchar_t path[1024] = {};
    const DWORD n = GetEnvironmentVariableW(L"FENDREL_STANDIN_LOG", path, 1024);
    if (n == 0 || n >= 1024) return 2;
    const wchar_t* line = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), bytes, nullptr, nullptr);
    text += "\n";
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
