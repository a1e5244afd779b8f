// The main window's settings, section "MAIN" of config.ini beside the
// program (read once, at start-up; a missing key, an empty or invalid value
// takes the default):
//
//   [MAIN]
//   AUTO_REFRESH_SECONDS=0   ; 5 to 3600: discover again this long after each discovery; 0: off
//   EXPORT_FULL_SN=0         ; 1: export and copy the whole SN rather than the masked one
#pragma once

#include <string>

class ConfigIni;

namespace fendrel {

// The interval of the automatic refresh when it is switched on in the window
// and config.ini gives none.
inline constexpr int kDefaultAutoRefreshSeconds = 30;
inline constexpr int kMinAutoRefreshSeconds = 5;
inline constexpr int kMaxAutoRefreshSeconds = 3600;

struct MainSettings {
    int autoRefreshSeconds = 0;  // 0: off at start
    bool exportFullSn = false;
};

// The settings of config.ini's text `iniText`.
MainSettings ReadMainSettings(const std::string& iniText);
MainSettings MainSettingsOf(const ConfigIni& ini);
// The settings of the config.ini beside the running program (defaults without one).
MainSettings LoadMainSettings();

}  // namespace fendrel
