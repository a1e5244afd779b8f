/*
 * Turns a module handle into a path, then loads that file's version resource into a local buffer
 * and copies out the fixed block and the strings. VerQueryValueW returns pointers into the buffer,
 * so whatever is kept must be copied before the function returns.
 */
#include "runtime/FileVersionInfo.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

bool CFileVersionInfo::CreateFromModule(void* module, std::uint16_t preferredLanguage) {
    // Grows past MAX_PATH: a truncated path would name another file.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), path.data(), static_cast<DWORD>(path.size()));
        if (n == 0 || path.size() >= 32768) {
            Reset();
            return false;
        }
        // A truncated path returns the full buffer size, so only a smaller count means a whole
        // path. The buffer grows 260, 520, 1040 and so on.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return CreateFromFile(path, preferredLanguage);
}

bool CFileVersionInfo::CreateFromFile(const std::wstring& path, std::uint16_t preferredLanguage) {
    Reset();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;

    void* block = nullptr;
    UINT length = 0;
    // A block of another size is not copied, and the fixed info stays zeroed.
    if (VerQueryValueW(data.data(), L"\\", &block, &length) && length == sizeof(FixedFileInfo)) {
        std::memcpy(&fixedInfo, block, sizeof(FixedFileInfo));
    }

    // Without a translation list there is no key to the strings; the
    // resource was still read.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &block, &length) || length < 4) return true;
    // At least one entry, as chooseTranslation requires, since `length` is 4 or more here.
    std::vector<std::uint32_t> entries(length / 4);
    std::memcpy(entries.data(), block, entries.size() * 4);
    const std::uint32_t chosen = entries[chooseTranslation(entries, preferredLanguage)];

    wchar_t prefix[64];
    // The language comes first in the key: 0x04B00409 gives "040904B0".
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04X%04X\\", static_cast<unsigned>(chosen & 0xFFFF),
                  static_cast<unsigned>(chosen >> 16));
    for (const Field& f : kFields) {
        const std::wstring key = std::wstring(prefix) + f.name;
        wchar_t* value = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars) && value) {
            // Stops at the first NUL, so a counted terminator stays out of the string, and reads
            // at most `chars` characters.
            this->*f.member = std::wstring(value, wcsnlen(value, chars));
        }
    }
    return true;
}
