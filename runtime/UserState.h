// What the program remembers for the user between runs, in state.ini in the
// user's roaming application data (%APPDATA%\Fendrel\state.ini; elsewhere
// $XDG_CONFIG_HOME/fendrel or ~/.config/fendrel). config.ini beside the
// program is the administrator's and only ever read; this file is the one
// the program writes. Its keys:
//
//   [WINDOW]
//   LEFT=120            ; the main window's place and size, restored
//   TOP=80              ; (not maximised)
//   WIDTH=1000
//   HEIGHT=640
//   MAXIMISED=0         ; 1: it was maximised when it closed
//   [MAIN]
//   AUTO_REFRESH=1      ; the automatic refresh's toggle
//   ADAPTER=10.78.0.1   ; the adapter the list shows; empty: every adapter
//   [PROVISION]
//   LIST_FOLDER=D:\lists ; the folder of the last list file chosen
//
// Read as UTF-8; section and key names are case-insensitive. A file that
// cannot be read is an empty state; a value that is no number where one is
// wanted reads as missing, so the reader takes its default.
#pragma once

#include <memory>
#include <optional>
#include <string>

class UserState {
public:
    explicit UserState(const std::string& text = {});
    ~UserState();
    UserState(UserState&&) noexcept;
    UserState& operator=(UserState&&) noexcept;

    // The user's state.ini; empty when the system names no folder for it.
    static std::string DefaultPath();
    // The state in the file at `path` (empty when it cannot be read).
    static UserState Load(const std::string& path = DefaultPath());

    std::string Text(const char* section, const char* key) const;
    // As config.ini writes numbers (parseIniInteger); nothing otherwise.
    std::optional<long long> Integer(const char* section, const char* key) const;
    void Set(const char* section, const char* key, const std::string& value);

    // The file's text, sections and keys in the order they were first set.
    std::string Serialise() const;
    // Writes the file whole (sys::replaceFile), making its folder first;
    // false when that fails.
    bool Save(const std::string& path = DefaultPath()) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
};

// One key changed in the user's state.ini, the rest kept: read, set, write.
bool RememberUserState(const char* section, const char* key, const std::string& value);
