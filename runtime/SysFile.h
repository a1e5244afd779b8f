// Thin platform layer under the log: paths are UTF-8 in both builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Full path of the running executable; empty when it cannot be found.
std::string executablePath();

// Folder part of `path` (up to its last separator, either kind), or empty.
std::string folderOf(const std::string& path);

// The file whose presence adds process and thread ids to each log line.
std::string debugMarkerPath();

// The user's state.ini (runtime/UserState.h): %APPDATA%\\Fendrel\\state.ini, or
// $XDG_CONFIG_HOME/fendrel/state.ini (~/.config without it); empty when the
// system names no such folder.
std::string userStatePath();

bool fileExists(const std::string& path);

// Whole file into `out`; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

// Creates one folder level; true when it exists afterwards.
bool makeDirectory(const std::string& path);

bool removeFile(const std::string& path);

struct DirEntry {
    std::string name;
    // Creation time in two-second steps (the last write time where the file
    // system keeps no creation time): only the order matters.
    std::int64_t stamp = 0;
};

// The regular files of a folder, sorted by name.
std::vector<DirEntry> listFiles(const std::string& dir);

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};

LocalTime localNow();
// The local time of `secondsSinceEpoch` (millisecond 0).
LocalTime localTimeOf(std::int64_t secondsSinceEpoch);

// Replaces the contents of the file at `path` with `data` as one step: a new file is written in
// the same folder, flushed to the disk and renamed over the old one, so a crash leaves either
// the old or the new file. False, with the file unchanged and no new file left, when any step
// fails (a full disk, a folder without write access, another program holding the file). A file
// that does not exist yet is created.
bool replaceFile(const std::string& path, std::string_view data);

// Edits a shared file in place under an exclusive lock on the whole file:
// opens it for reading and writing (others may keep it open), waits up to
// `waitMs` for the lock while another program of ours holds it, reads it,
// lets `edit` change the text without changing its length, and writes back
// the bytes that changed, flushed to the disk, before letting go. Two
// programs editing one list therefore never lose each other's change. False
// (the file unchanged) when it cannot be opened (another program holds it
// exclusively), locked, read or written, when `edit` says no or when it
// changed the length.
using FileEdit = bool (*)(std::string& text, void* context);
bool editFileLocked(const std::string& path, FileEdit edit, void* context, int waitMs = 5000);
// What `edit` changes in a copy of `text` (into `changed`): the bytes [first, last), an empty
// range when nothing. False when `edit` says no or changes the length. For editFileLocked.
bool editedRange(const std::string& text, FileEdit edit, void* context, std::string& changed, std::size_t& first,
                 std::size_t& last);
template <class F>
bool editFileLocked(const std::string& path, F&& edit, int waitMs = 5000) {
    auto call = [](std::string& text, void* f) { return (*static_cast<F*>(f))(text); };
    return editFileLocked(path, +call, &edit, waitMs);
}

// Whole file into `out` under a shared lock on the whole file, taken as editFileLocked takes its
// exclusive one (waiting up to `waitMs` while another program of ours edits it): never a
// half-made edit, and never a read refused for the other's lock. False when the file cannot be
// opened, locked in time or read.
bool readFileLocked(const std::string& path, std::string& out, int waitMs = 5000);

// A path typed or chosen in the system code page (Windows' ANSI) or already UTF-8, as the
// UTF-8 path the other calls take. UTF-8 wins when the text is valid UTF-8 and names an
// existing file, or the code-page reading names none. Unchanged where paths are bytes.
std::string pathFromAnsiOrUtf8(const std::string& path);

// The debugger's output (stderr where there is no debugger channel).
void debugOutput(std::string_view text);

// Standard output, written through at once.
void standardOutput(std::string_view text);

// A file written unbuffered: every `write` goes to the system at once.
class OutFile {
public:
    enum class Result { Created, Exists, Failed };

    OutFile() = default;
    ~OutFile() { close(); }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // Creates a new file; an existing file of that name is left untouched.
    Result createNew(const std::string& path);
    // True when all `size` bytes were written.
    bool write(const char* data, std::size_t size);
    void close();
    bool isOpen() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

}  // namespace sys
