#include "runtime/SysFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sys {

std::string executablePath() {
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink adds no terminator and cuts a long path without an error, so a result that fills
    // the buffer is treated as cut.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

std::string debugMarkerPath() {
    // No fixed drive root here: the marker sits beside the executable.
    return folderOf(executablePath()) + "/tarnwick.debug";
}

std::string userStatePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/fendrel/state.ini";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) return {};
    return std::string(home) + "/.config/fendrel/state.ini";
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool readFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool makeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0) return true;
    struct stat st {};
    // errno is tested first because stat may overwrite it; a plain file of that name gives false.
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

std::vector<DirEntry> listFiles(const std::string& dir) {
    std::vector<DirEntry> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        struct statx st {};
        const std::string full = dir + "/" + e->d_name;
        // With no flags statx follows symbolic links, so a link to a regular file is listed; "."
        // and ".." drop out here as folders, as does an entry that has vanished since readdir.
        if (statx(AT_FDCWD, full.c_str(), 0, STATX_TYPE | STATX_MTIME | STATX_BTIME, &st) != 0 || !S_ISREG(st.stx_mode))
            continue;
        // The creation (birth) time where the file system keeps one (ext4,
        // XFS, Btrfs); the last write time elsewhere.
        const auto& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
        // Seconds 1000 and 1001 both become 500, so files made within one step compare equal.
        out.push_back({e->d_name, static_cast<std::int64_t>(t.tv_sec) / 2});
    }
    closedir(d);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

LocalTime localNow() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // localtime_r takes a process-wide lock and converts in full; every log
    // line asks, so each thread converts once a second and keeps the result.
    thread_local time_t cachedSecs = -1;
    thread_local std::tm tm{};
    if (tv.tv_sec != cachedSecs) {
        const time_t secs = tv.tv_sec;
        localtime_r(&secs, &tm);
        cachedSecs = secs;
    }
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(tv.tv_usec / 1000)};
}

LocalTime localTimeOf(std::int64_t secondsSinceEpoch) {
    const time_t secs = static_cast<time_t>(secondsSinceEpoch);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

bool replaceFile(const std::string& given, std::string_view data) {
    // Through a symbolic link, the file it names is replaced, not the link.
    std::string path = given;
    if (char* real = realpath(given.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (!exists) {
        // Only a missing file may be created; another stat error stops before anything is written.
        // The mode set next lets the new file pass the regular-file test.
        if (errno != ENOENT) return false;
        old.st_mode = S_IFREG | 0644;
    }
    // A read-only file stays read-only, as on Windows, where the rename over it fails.
    if (!S_ISREG(old.st_mode) || (exists && access(path.c_str(), W_OK) != 0)) return false;
    std::string temp = path + ".XXXXXX";
    // mkstemp puts the chosen name into temp itself, which the rename and the cleanup then use.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone, so the old permission bits are put back before
    // the rename.
    bool ok = fchmod(fd, old.st_mode & 07777) == 0;
    const char* p = data.data();
    std::size_t left = data.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = ok && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string dir = folderOf(path);
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // The new file is already in place, so a failed sync of the folder does not turn the
        // result into false.
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string pathFromAnsiOrUtf8(const std::string& path) {
    return path;
}

void debugOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void standardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

OutFile::Result OutFile::createNew(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // O_EXCL makes the test for the name and the creation one step; Exists tells the caller that
    // another name may still work.
    if (fd < 0) return errno == EEXIST ? Result::Exists : Result::Failed;
    handle_ = fd;
    return Result::Created;
}

bool OutFile::write(const char* data, std::size_t size) {
    if (handle_ == kNone) return false;
    while (size > 0) {
        const ssize_t n = ::write(static_cast<int>(handle_), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void OutFile::close() {
    if (handle_ != kNone) {
        ::close(static_cast<int>(handle_));
        // Clearing the handle makes a repeated close do nothing, which createNew and the
        // destructor rely on.
        handle_ = kNone;
    }
}

namespace {

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }  // lets go of the lock too
};

bool lockWithin(int fd, int how, int waitMs) {
    for (int waited = 0; ::flock(fd, how | LOCK_NB) != 0; waited += 50) {
        if (errno != EWOULDBLOCK || waited >= waitMs) return false;
        ::usleep(50 * 1000);
    }
    return true;
}

bool readAll(int fd, std::string& text) {
    text.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool readFileLocked(const std::string& path, std::string& out, int waitMs) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const Closer closer{fd};
    return lockWithin(fd, LOCK_SH, waitMs) && readAll(fd, out);
}

bool editFileLocked(const std::string& path, FileEdit edit, void* context, int waitMs) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const Closer closer{fd};
    std::string text;
    if (!lockWithin(fd, LOCK_EX, waitMs) || !readAll(fd, text)) return false;
    std::string changed;
    std::size_t first = 0, last = 0;
    if (!editedRange(text, edit, context, changed, first, last)) return false;
    if (first == last) return true;
    for (std::size_t at = first; at < last;) {
        const ssize_t n = ::pwrite(fd, changed.data() + at, last - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

}  // namespace sys
