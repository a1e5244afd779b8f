#include "runtime/SysFile.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace sys {

namespace {

// The first call only measures and the second fills the string. Passing the length keeps a
// terminator out of the result, and the empty case returns early because the API reports a zero
// length as an error. Without a strict flag, malformed UTF-8 is converted with replacement
// characters instead of failing.
std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view s) {
    if (s.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Search handles must be released with FindClose, not CloseHandle, hence a type apart from
// FileHandle.
struct FindHandle {
    HANDLE h;
    ~FindHandle() {
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
};

struct FileHandle {
    HANDLE h;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

}  // namespace

std::string executablePath() {
    // Grows past MAX_PATH: a truncated path would name another file.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A truncated path returns the full buffer size, so only a smaller count is a whole path.
        // Doubling runs 260, 520 and so on up to 33280, where the search gives up.
        if (n < buf.size()) {
            buf.resize(n);
            return narrow(buf);
        }
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

std::string debugMarkerPath() {
    return "C:\\tarnwick.debug";
}

std::string userStatePath() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) || folder[0] == 0) {
        return {};
    }
    return narrow(folder) + "\\Fendrel\\state.ini";
}

bool fileExists(const std::string& path) {
    // A folder counts as existing too.
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool readFile(const std::string& path, std::string& out) {
    FileHandle f{CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) return false;
    out.clear();
    char buf[4096];
    DWORD n = 0;
    for (;;) {
        // A failure partway leaves the bytes read so far in out, so callers must go by the result.
        if (!ReadFile(f.h, buf, sizeof buf, &n, nullptr)) return false;
        if (n == 0) return true;
        out.append(buf, n);
    }
}

bool makeDirectory(const std::string& path) {
    const std::wstring w = widen(path);
    if (CreateDirectoryW(w.c_str(), nullptr)) return true;
    // Creation also fails when the name exists; that is success only if it is a folder.
    const DWORD attr = GetFileAttributesW(w.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool removeFile(const std::string& path) {
    return DeleteFileW(widen(path).c_str()) != FALSE;
}

std::vector<DirEntry> listFiles(const std::string& dir) {
    std::vector<DirEntry> out;
    WIN32_FIND_DATAW fd{};
    FindHandle find{FindFirstFileW(widen(dir + "\\*").c_str(), &fd)};
    if (find.h == INVALID_HANDLE_VALUE) return out;
    // FindFirstFileW has already delivered an entry, so the body runs before the first advance;
    // continue still passes through FindNextFileW.
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // FILETIME counts from 1601, so these stamps can be compared with each other but not with
        // those of the POSIX build.
        const std::int64_t t =
            (static_cast<std::int64_t>(fd.ftCreationTime.dwHighDateTime) << 32) | fd.ftCreationTime.dwLowDateTime;
        out.push_back({narrow(fd.cFileName), t / 20'000'000});  // 100 ns units to two seconds
    } while (FindNextFileW(find.h, &fd));
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

LocalTime localNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

LocalTime localTimeOf(std::int64_t secondsSinceEpoch) {
    const __time64_t secs = secondsSinceEpoch;
    std::tm tm{};
    // A time the runtime cannot convert, such as a negative one, becomes the start of 1970.
    if (_localtime64_s(&tm, &secs) != 0) return {1970, 1, 1, 0, 0, 0, 0};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

bool replaceFile(const std::string& path, std::string_view data) {
    const std::wstring target = widen(path);
    const DWORD attr = GetFileAttributesW(target.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    // A fresh name beside the file: the rename stays within one volume.
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        // Process 1234 at tick 5000 tries "<path>.1234-5000.tmp"; if that is taken, the next
        // attempt adds 1 to a fresh tick count. CREATE_NEW never opens a file already there.
        temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount() + attempt) + L".tmp";
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    const char* p = data.data();
    std::size_t left = data.size();
    while (ok && left > 0) {
        // WriteFile takes a 32-bit length, so larger data goes out in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, p, chunk, &n, nullptr) || n == 0) ok = false;
        p += n;
        left -= n;
    }
    ok = ok && FlushFileBuffers(h) != FALSE;
    // The handle shares nothing, so the rename would fail while it is open; it is closed even
    // after an earlier failure, which also lets the temporary file be deleted.
    ok = CloseHandle(h) != FALSE && ok;
    // Fails while another program holds the file without sharing its deletion.
    ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

std::string pathFromAnsiOrUtf8(const std::string& path) {
    if (path.empty()) return path;
    const int len = static_cast<int>(path.size());
    // The strict flag makes the count 0 for malformed UTF-8, which rules that reading out.
    const bool utf8 = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), len, nullptr, 0) > 0;
    if (utf8 && fileExists(path)) return path;
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), len, nullptr, 0);
    if (n <= 0) return path;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), len, wide.data(), n);
    const std::string fromAnsi = narrow(wide);
    // Malformed UTF-8 takes the code-page reading whether or not the file exists: under code page
    // 1252 a lone byte E9 becomes C3 A9. Valid UTF-8 gives way only when the code-page reading
    // names something that exists.
    if (!utf8 || GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return fromAnsi;
    return path;
}

void debugOutput(std::string_view text) {
    OutputDebugStringW(widen(text).c_str());
}

void standardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

OutFile::Result OutFile::createNew(const std::string& path) {
    close();
    // Others may read the log while it is written.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? Result::Exists : Result::Failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return Result::Created;
}

bool OutFile::write(const char* data, std::size_t size) {
    if (handle_ == kNone) return false;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, data, chunk, &n, nullptr) || n == 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

void OutFile::close() {
    if (handle_ != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNone;
    }
}

namespace {

// The whole file locked (shared or exclusive), waiting up to `waitMs` for another holder.
bool lockWithin(HANDLE h, DWORD flags, int waitMs) {
    OVERLAPPED whole{};
    for (int waited = 0; !LockFileEx(h, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
         waited += 50) {
        if (waited >= waitMs) return false;
        Sleep(50);
    }
    return true;
}

struct Unlock {
    HANDLE h;
    ~Unlock() {
        OVERLAPPED o{};
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o);
    }
};

bool readAll(HANDLE h, std::string& text) {
    text.clear();
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) return false;
        if (n == 0) return true;
        text.append(buf, n);
    }
}

}  // namespace

bool readFileLocked(const std::string& path, std::string& out, int waitMs) {
    FileHandle file{CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE || !lockWithin(file.h, 0, waitMs)) return false;
    const Unlock unlock{file.h};
    return readAll(file.h, out);
}

bool editFileLocked(const std::string& path, FileEdit edit, void* context, int waitMs) {
    // Others may keep the file open for reading and writing; a program that
    // holds it exclusively (a spreadsheet) makes this fail here, at once.
    FileHandle file{CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE || !lockWithin(file.h, LOCKFILE_EXCLUSIVE_LOCK, waitMs)) return false;
    const Unlock unlock{file.h};
    std::string text;
    if (!readAll(file.h, text)) return false;
    std::string changed;
    std::size_t first = 0, last = 0;
    if (!editedRange(text, edit, context, changed, first, last)) return false;
    if (first == last) return true;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(first);
    if (!SetFilePointerEx(file.h, at, nullptr, FILE_BEGIN)) return false;
    DWORD written = 0;
    if (!WriteFile(file.h, changed.data() + first, static_cast<DWORD>(last - first), &written, nullptr) ||
        written != last - first)
        return false;
    return FlushFileBuffers(file.h) != FALSE;
}

}  // namespace sys
