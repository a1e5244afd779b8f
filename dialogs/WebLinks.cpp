#include "dialogs/WebLinks.h"

// config.ini is read as UTF-8 bytes.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "runtime/SysFile.h"

namespace fendrel {

WebLinks ReadWebLinks(const std::string& iniText) {
    WebLinks links;
    CSimpleIniA ini(/*isUtf8=*/true);
    if (iniText.empty() || ini.LoadData(iniText) < 0) return links;
    const struct {
        const char* key;
        std::string WebLinks::*member;
    } keys[] = {{"DEVICE_URL", &WebLinks::device},
                {"ROUTER_URL", &WebLinks::router},
                {"HOME_URL", &WebLinks::home},
                {"CONTACT_URL", &WebLinks::contact}};
    for (const auto& k : keys) {
        const char* value = ini.GetValue("LINKS", k.key, "");
        if (value != nullptr && *value != '\0') links.*k.member = value;
    }
    return links;
}

WebLinks LoadWebLinks() {
    std::string ini;
    if (!sys::readFile(sys::folderOf(sys::executablePath()) + "/config.ini", ini)) return {};
    return ReadWebLinks(ini);
}

std::string ManagementUrl(DeviceType type, const WebLinks& links) {
    switch (type) {
        case DeviceType::DdnsStick:
        case DeviceType::DdnsBox:
            return links.device;
        case DeviceType::VpnRouter:
            return links.router;
        default:
            return {};
    }
}

std::string ContactUrl(const WebLinks& links) {
    std::string site = links.contact;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/about/contact.html";
}

}  // namespace fendrel
