/*
 * Parses the text once, in the constructor, and answers each lookup from the parsed result. Number
 * lookups go through the text lookup, so a missing key gives an empty text and then no number.
 */
#include "runtime/ConfigIni.h"

// Byte strings only: the file is read as UTF-8 and used as such.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "runtime/IniNumber.h"
#include "runtime/SysFile.h"

struct ConfigIni::Parsed {
    CSimpleIniA ini{/*isUtf8=*/true};
    bool loaded = false;
};

ConfigIni::ConfigIni(const std::string& text) : parsed_(std::make_unique<Parsed>()) {
    // LoadData reports failure as a negative code; an empty text is not parsed at all.
    parsed_->loaded = !text.empty() && parsed_->ini.LoadData(text) >= 0;
}

// Defaulted here because `unique_ptr` needs the complete `Parsed` to delete it.
ConfigIni::~ConfigIni() = default;
ConfigIni::ConfigIni(ConfigIni&&) noexcept = default;
ConfigIni& ConfigIni::operator=(ConfigIni&&) noexcept = default;

ConfigIni ConfigIni::BesideProgram() {
    std::string text;
    if (!sys::readFile(sys::folderOf(sys::executablePath()) + "/config.ini", text)) text.clear();
    return ConfigIni(text);
}

std::string ConfigIni::Text(const char* section, const char* key) const {
    if (!parsed_->loaded) return {};
    const char* value = parsed_->ini.GetValue(section, key, "");
    return value != nullptr ? value : "";
}

std::optional<long long> ConfigIni::Integer(const char* section, const char* key) const {
    return parseIniInteger(Text(section, key));
}
