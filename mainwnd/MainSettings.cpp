/*
 * Turns the MAIN section of an ini text or of the program's config.ini into a settings struct,
 * with both loaders ending in MainSettingsOf.
 */
#include "mainwnd/MainSettings.h"

#include "runtime/ConfigIni.h"

namespace fendrel {

MainSettings ReadMainSettings(const std::string& iniText) {
    return MainSettingsOf(ConfigIni(iniText));
}

MainSettings LoadMainSettings() {
    return MainSettingsOf(ConfigIni::BesideProgram());
}

MainSettings MainSettingsOf(const ConfigIni& ini) {
    MainSettings settings;
    const auto seconds = ini.Integer("MAIN", "AUTO_REFRESH_SECONDS");
    // Out-of-range values are dropped, not clamped: 4 or 3601 leaves the default 0.
    if (seconds && *seconds >= kMinAutoRefreshSeconds && *seconds <= kMaxAutoRefreshSeconds) {
        settings.autoRefreshSeconds = static_cast<int>(*seconds);
    }
    settings.exportFullSn = ini.Integer("MAIN", "EXPORT_FULL_SN") == 1;
    return settings;
}

}  // namespace fendrel
