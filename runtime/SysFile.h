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
