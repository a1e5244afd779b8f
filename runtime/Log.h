// The process-wide rotating log: timestamped, levelled lines in files of a
// folder of their own, configured from "config.ini" beside the executable.
#pragma once

#include "runtime/Lock.h"
#include "runtime/SysFile.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>  // defines the MinGW printf flavour used below
#include <string>
#include <string_view>

#if defined(__MINGW_PRINTF_FORMAT)
#define FENDREL_PRINTF_LIKE(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#elif defined(__GNUC__)
#define FENDREL_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define FENDREL_PRINTF_LIKE(fmt, args)
#endif

// Level bits; a line is written when its level ANDed with the mask is set.
enum class LogLevel : std::uint32_t { Info = 1, Warning = 2, Error = 4, Debug = 8 };

class filelog {
public:
    static constexpr int kDefaultMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kDefaultMaxPending = 1024 * 1024;
    static constexpr std::size_t kMessageLimit = 10240;
    static constexpr std::size_t kKeptFiles = 100;

    filelog();
    virtual ~filelog();
    filelog(const filelog&) = delete;
    filelog& operator=(const filelog&) = delete;

    // Reads PATH, MAXSIZE, MASK and SLOWMSG of section "LOGGER" from `path` (empty:
    // "config.ini" beside the executable). False, changing nothing, when the
    // file is missing or unreadable.
    bool Configure(const std::string& path = {});

    // Opens a new file "<directory>/<baseName>.<YYYYMMDD-hhmmss>.log" (with
    // "_<n>" before ".log" when that name is taken). False when a file is
    // already open or none could be created; lines then go to the
    // debugger output and standard output.
    [[nodiscard]] bool Open(const std::string& baseName);
    void Close();

    // Writes one line. False only when the message buffer cannot be had;
    // true also when the line is filtered out or dropped.
    bool Print(LogLevel level, const char* format, ...) FENDREL_PRINTF_LIKE(3, 4);
    bool PrintV(LogLevel level, const char* format, std::va_list args);

    // The folder of the next `Open` (empty means the working folder).
    void SetDirectory(const std::string& dir);
    std::string Directory() const;
    // Master switch; a program whose standard output is data (fendrelctl)
    // may turn the log off while it has no file.
    void SetEnabled(bool on) { enabled.store(on); }

    int MaxFileSize() const;
    int Mask() const { return mask.load(); }
    // SLOWMSG: the UI thread's window messages that take longer than this
    // many milliseconds are logged (Fendrel.exe); 0, the default, is off.
    int SlowMessageMs() const { return slowMessageMs.load(); }
    bool IsOpen() const;
    // Path of the open file, or empty.
    std::string CurrentPath() const;

protected:
    // Writes one buffer to the open file; true when all of it was written.
    virtual bool WriteToFile(std::string_view data);
    void SetMarkerPath(const std::string& path);

private:
    bool OpenLocked(const std::string& base);
    void DeleteOldest(const std::string& dir, const std::string& base);
    void Flush();

    std::atomic<int> failures{0};
    std::atomic<bool> enabled{true};
    std::int64_t written = 0;
    int maxFileSize = kDefaultMaxFileSize;
    int maxPending = kDefaultMaxPending;
    std::string directory = ".";
    std::string baseName;
    std::atomic<int> mask{-1};
    std::atomic<int> slowMessageMs{0};
    int current = 0;
    std::string buffers[2];
    mutable CMutexLock bufferLock;
    mutable CMutexLock fileLock;
    sys::OutFile file;
    std::string filePath;
    std::atomic<bool> idPrefix{false};
    std::string markerPath;
};

class flogger : public filelog {};

// The one process-wide logger, usable from any static initialiser of a
// file that includes this header (it is built on first use, as std::cout).
extern flogger& theLogger;

namespace logdetail {
struct LoggerInit {
    LoggerInit();
    ~LoggerInit();
    LoggerInit(const LoggerInit&) = delete;
    LoggerInit& operator=(const LoggerInit&) = delete;
};
static const LoggerInit loggerInit;
}  // namespace logdetail
