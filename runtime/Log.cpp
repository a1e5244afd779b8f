#include "runtime/Log.h"

#include "runtime/IniNumber.h"
#include "runtime/SysThread.h"

// Byte strings only (the file is read as UTF-8 and used as such); the
// template bodies are instantiated here, the one user.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr int kMiB = 1024 * 1024;
// Files rotated within one second get "_1" ... "_<kMaxSuffix>".
constexpr int kMaxSuffix = 999;

const char* levelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "- Info  -\t";
        case LogLevel::Warning:
            return "+Warning+\t";
        case LogLevel::Error:
            return "* Error *\t";
        case LogLevel::Debug:
            return "= Debug =\t";
    }
    return "?unknown?\t";
}

std::string fileStamp(const sys::LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, ".%d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace

filelog::filelog() : markerPath(sys::debugMarkerPath()) {}

filelog::~filelog() {
    Close();
}

bool filelog::Configure(const std::string& path) {
    const std::string iniPath = path.empty() ? sys::folderOf(sys::executablePath()) + "/config.ini" : path;
    std::string data;
    if (!sys::readFile(iniPath, data)) return false;
    CSimpleIniA ini(/*isUtf8=*/true, /*multiKey=*/true, /*multiLine=*/true);
    if (ini.LoadData(data) < 0) return false;

    // An empty PATH keeps the folder: an empty folder would put the files at
    // the root of the drive.
    const char* dir = ini.GetValue("LOGGER", "PATH", "");
    if (dir && *dir) SetDirectory(dir);

    // Megabytes; only sizes that fit the 32-bit byte count are taken, and
    // zero or less would start a new file after every line.
    const auto size = parseIniInteger(ini.GetValue("LOGGER", "MAXSIZE", ""));
    const int bytes =
        size && *size >= 1 && *size <= INT_MAX / kMiB ? static_cast<int>(*size) * kMiB : kDefaultMaxFileSize;

    // The mask is a bit set: both signed and unsigned 32-bit spellings count.
    const auto m = parseIniInteger(ini.GetValue("LOGGER", "MASK", ""));
    const int newMask = m && *m >= INT_MIN && *m <= static_cast<long long>(UINT_MAX)
                            ? static_cast<int>(static_cast<std::uint32_t>(*m))
                            : -1;
    // Milliseconds; off unless a positive count of at most a minute.
    const auto slow = parseIniInteger(ini.GetValue("LOGGER", "SLOWMSG", ""));
    const int newSlow = slow && *slow >= 1 && *slow <= 60000 ? static_cast<int>(*slow) : 0;
    {
        CAutoLock lock(fileLock);
        maxFileSize = bytes;
    }
    mask.store(newMask);
    slowMessageMs.store(newSlow);
    return true;
}

void filelog::SetDirectory(const std::string& dir) {
    CAutoLock lock(fileLock);
    directory = dir;
}

std::string filelog::Directory() const {
    CAutoLock lock(fileLock);
    return directory;
}

int filelog::MaxFileSize() const {
    CAutoLock lock(fileLock);
    return maxFileSize;
}

bool filelog::IsOpen() const {
    CAutoLock lock(fileLock);
    return file.isOpen();
}

std::string filelog::CurrentPath() const {
    CAutoLock lock(fileLock);
    return file.isOpen() ? filePath : std::string();
}

void filelog::SetMarkerPath(const std::string& path) {
    CAutoLock lock(fileLock);
    markerPath = path;
}

bool filelog::Open(const std::string& base) {
    CAutoLock lock(fileLock);
    return OpenLocked(base);
}

bool filelog::OpenLocked(const std::string& base) {
    if (file.isOpen()) return false;
    idPrefix.store(sys::fileExists(markerPath));
    written = 0;
    const std::string dir = directory.empty() ? std::string(".") : directory;
    sys::makeDirectory(dir);
    baseName = base;

    DeleteOldest(dir, base);

    const std::string stem = dir + "/" + base + fileStamp(sys::localNow());
    // Never reuse a name: a second file within the same second (rotation,
    // reopening, another process) would otherwise overwrite the first.
    for (int n = 0; n <= kMaxSuffix; ++n) {
        const std::string name = n == 0 ? stem + ".log" : stem + "_" + std::to_string(n) + ".log";
        switch (file.createNew(name)) {
            case sys::OutFile::Result::Created:
                filePath = name;
                return true;
            case sys::OutFile::Result::Exists:
                continue;
            case sys::OutFile::Result::Failed:
                return false;
        }
    }
    return false;
}

void filelog::DeleteOldest(const std::string& dir, const std::string& base) {
    const std::string prefix = base + ".";
    std::size_t count = 0;
    const sys::DirEntry* oldest = nullptr;
    const auto entries = sys::listFiles(dir);
    for (const auto& e : entries) {
        if (e.name.compare(0, prefix.size(), prefix) != 0) continue;
        ++count;
        // Strictly older only: on a tie the first listed stays the choice.
        if (!oldest || e.stamp < oldest->stamp) oldest = &e;
    }
    // Only at exactly the limit: with more files than that (put there by
    // hand) the folder is left alone.
    if (count == kKeptFiles && oldest) sys::removeFile(dir + "/" + oldest->name);
}

void filelog::Close() {
    CAutoLock lock(fileLock);
    file.close();
    filePath.clear();
}

bool filelog::WriteToFile(std::string_view data) {
    return file.write(data.data(), data.size());
}

bool filelog::Print(LogLevel level, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool ok = PrintV(level, format, args);
    va_end(args);
    return ok;
}

namespace {

// Room for the id prefix, the time stamp and the level tag before the
// message: "[4294967295][4294967295]" (24), the time (24 characters, at
// most 84 with absurd field values) and a tag (10).
constexpr std::size_t kIdRoom = 32;
constexpr std::size_t kTimeRoom = 85;
constexpr std::size_t kHeadRoom = kIdRoom + kTimeRoom + 11;

char* putDigits(char* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// "%04d-%02d-%02d %02d:%02d:%02d.%03d\t" without the printf machinery, which
// costs more per line than the rest of the line's assembly.
char* putTime(char* p, const sys::LocalTime& t) {
    const auto fits = [](int v, int limit) { return v >= 0 && v < limit; };
    if (!fits(t.year, 10000) || !fits(t.month, 100) || !fits(t.day, 100) || !fits(t.hour, 100) ||
        !fits(t.minute, 100) || !fits(t.second, 100) || !fits(t.millisecond, 1000)) {
        const int n = std::snprintf(p, kTimeRoom, "%04d-%02d-%02d %02d:%02d:%02d.%03d\t", t.year, t.month, t.day,
                                    t.hour, t.minute, t.second, t.millisecond);
        return p + std::clamp(n, 0, static_cast<int>(kTimeRoom) - 1);
    }
    p = putDigits(p, t.year, 4);
    *p++ = '-';
    p = putDigits(p, t.month, 2);
    *p++ = '-';
    p = putDigits(p, t.day, 2);
    *p++ = ' ';
    p = putDigits(p, t.hour, 2);
    *p++ = ':';
    p = putDigits(p, t.minute, 2);
    *p++ = ':';
    p = putDigits(p, t.second, 2);
    *p++ = '.';
    p = putDigits(p, t.millisecond, 3);
    *p++ = '\t';
    return p;
}

// A line is one line: a NUL (a "%c" of byte 0) or a line break inside the
// message is written as the escape "\0", "\r" or "\n" instead, within the
// message limit. Returns the message's new end.
char* escapeBreaks(char* message, char* end) {
    if (std::find_if(message, end, [](char c) { return c == '\0' || c == '\r' || c == '\n'; }) == end) return end;
    std::string escaped;
    escaped.reserve(static_cast<std::size_t>(end - message) + 16);
    for (const char* c = message; c != end; ++c) {
        const char* escape = *c == '\0' ? "\\0" : *c == '\r' ? "\\r" : *c == '\n' ? "\\n" : nullptr;
        if (escape)
            escaped += escape;
        else
            escaped += *c;
    }
    const std::size_t n = std::min(escaped.size(), filelog::kMessageLimit);
    std::memcpy(message, escaped.data(), n);
    return message + n;
}

}  // namespace

bool filelog::PrintV(LogLevel level, const char* format, std::va_list args) {
    if ((static_cast<std::uint32_t>(level) & static_cast<std::uint32_t>(mask.load())) == 0 || !enabled.load()) {
        return true;
    }
    // The whole line is assembled in the one buffer that also takes the
    // message: head, then up to kMessageLimit characters and a terminator,
    // whose place the CR LF takes.
    // One line buffer per thread, kept: a fresh 10 KiB block for every line
    // cost as much as the formatting.
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new (std::nothrow) char[kHeadRoom + kMessageLimit + 2]);
    if (!buffer) {
        sys::standardOutput("not enought memory!\n");
        return false;
    }
    char* p = buffer.get();
    if (idPrefix.load()) {
        const int n = std::snprintf(p, kIdRoom, "[%u][%u]", static_cast<unsigned>(sys::currentProcessId()),
                                    static_cast<unsigned>(sys::currentThreadId()));
        p += std::clamp(n, 0, static_cast<int>(kIdRoom) - 1);
    }
    p = putTime(p, sys::localNow());
    const char* tag = levelTag(level);
    const std::size_t tagLength = std::strlen(tag);
    std::memcpy(p, tag, tagLength);
    p += tagLength;

    const int n = std::vsnprintf(p, kMessageLimit + 1, format, args);
    // A format the C library rejects leaves an empty message, not garbage.
    p = escapeBreaks(p, p + (n < 0 ? 0 : std::min(static_cast<std::size_t>(n), kMessageLimit)));
    *p++ = '\r';
    *p++ = '\n';
    const std::string_view line(buffer.get(), static_cast<std::size_t>(p - buffer.get()));

    {
        CAutoLock lock(bufferLock);
        std::string& pending = buffers[1 - current];
        if (pending.size() + line.size() < static_cast<std::size_t>(maxPending)) pending += line;
    }
    if (failures.load() >= 2) return true;
    Flush();
    return true;
}

void filelog::Flush() {
    for (;;) {
        CAutoLock fileHeld(fileLock);
        std::string* buffer = nullptr;
        {
            CAutoLock held(bufferLock);
            if (buffers[current].empty()) current = 1 - current;
            buffer = &buffers[current];
        }
        if (buffer->empty()) return;

        if (file.isOpen()) {
            if (!WriteToFile(*buffer)) {
                // Try once more in a fresh file; the buffer stays for it.
                const int failed = failures.fetch_add(1) + 1;
                file.close();
                OpenLocked(baseName);
                if (failed >= 2) return;
                continue;
            }
            failures.store(0);
            written += static_cast<std::int64_t>(buffer->size());
        } else {
            sys::debugOutput(*buffer);
            sys::standardOutput(*buffer);
        }
        buffer->clear();

        // Rotation concerns files only: text sent to the console before the
        // first Open must not conjure up a file.
        if (file.isOpen() && written >= maxFileSize) {
            file.close();
            OpenLocked(baseName);
        }
        CAutoLock held(bufferLock);
        current = 1 - current;
        // Nothing came in while this buffer was written: the pass that would
        // find both buffers empty is settled here, under the same lock, and
        // leaves `current` where that pass would (on the emptied buffer).
        if (buffers[current].empty()) {
            current = 1 - current;
            return;
        }
    }
}

// The process-wide instance lives in storage that is constant-initialised,
// so `theLogger` names it before any dynamic initialisation; the first
// LoggerInit (one per including file) constructs it, the last closes it.
namespace {
union LoggerStorage {
    constexpr LoggerStorage() : unused() {}
    ~LoggerStorage() {}
    char unused;
    flogger logger;
};
constinit LoggerStorage loggerStorage;
int loggerUsers = 0;
}  // namespace

constinit flogger& theLogger = loggerStorage.logger;

namespace logdetail {

LoggerInit::LoggerInit() {
    if (loggerUsers++ == 0) {
        new (&loggerStorage.logger) flogger();
        loggerStorage.logger.Configure();
    }
}

LoggerInit::~LoggerInit() {
    // Closed, not destroyed: job threads are never joined and may still log
    // while the process exits; their lines then go to the console.
    if (--loggerUsers == 0) loggerStorage.logger.Close();
}

}  // namespace logdetail
