#include "runtime/UserState.h"

#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
// The library is templates only: its definitions may be in several units.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "runtime/IniNumber.h"
#include "runtime/SysFile.h"

struct UserState::Parsed {
    CSimpleIniA ini{/*isUtf8=*/true};
};

UserState::UserState(const std::string& text) : parsed_(std::make_unique<Parsed>()) {
    if (!text.empty() && parsed_->ini.LoadData(text) < 0) parsed_->ini.Reset();
}

UserState::~UserState() = default;
UserState::UserState(UserState&&) noexcept = default;
UserState& UserState::operator=(UserState&&) noexcept = default;

std::string UserState::DefaultPath() {
    return sys::userStatePath();
}

UserState UserState::Load(const std::string& path) {
    std::string text;
    if (path.empty() || !sys::readFile(path, text)) text.clear();
    return UserState(text);
}

std::string UserState::Text(const char* section, const char* key) const {
    const char* value = parsed_->ini.GetValue(section, key, "");
    return value != nullptr ? value : "";
}

std::optional<long long> UserState::Integer(const char* section, const char* key) const {
    return parseIniInteger(Text(section, key));
}

void UserState::Set(const char* section, const char* key, const std::string& value) {
    parsed_->ini.SetValue(section, key, value.c_str());
}

std::string UserState::Serialise() const {
    std::string text;
    if (parsed_->ini.Save(text) < 0) text.clear();
    return text;
}

bool UserState::Save(const std::string& path) const {
    if (path.empty()) return false;
    const std::string folder = sys::folderOf(path);
    if (!folder.empty() && !sys::makeDirectory(folder)) return false;
    return sys::replaceFile(path, Serialise());
}

bool RememberUserState(const char* section, const char* key, const std::string& value) {
    UserState state = UserState::Load();
    state.Set(section, key, value);
    return state.Save();
}
