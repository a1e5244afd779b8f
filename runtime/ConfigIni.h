// The keys of config.ini, the settings file beside the programs. Read as
// UTF-8 bytes; section and key names are case-insensitive; a key that is
// missing (or a file that cannot be read) reads as empty.
//
//     const ConfigIni ini = ConfigIni::BesideProgram();
//     const auto seconds = ini.Integer("MAIN", "AUTO_REFRESH_SECONDS");
#pragma once

#include <memory>
#include <optional>
#include <string>

class ConfigIni {
public:
    explicit ConfigIni(const std::string& text);
    ~ConfigIni();
    ConfigIni(ConfigIni&&) noexcept;
    ConfigIni& operator=(ConfigIni&&) noexcept;

    // The config.ini in the running program's folder (empty without one).
    static ConfigIni BesideProgram();

    // The value of the key; empty when the key or the section is missing.
    std::string Text(const char* section, const char* key) const;
    // The value as config.ini writes numbers (parseIniInteger); nothing when
    // it is missing or no number.
    std::optional<long long> Integer(const char* section, const char* key) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
};
