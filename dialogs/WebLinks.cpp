/*
 * Reads the web addresses from the configuration over the defaults of WebLinks, then picks or
 * completes one for a caller. Both readers share WebLinksOf and differ only in where the ini comes
 * from.
 */
#include "dialogs/WebLinks.h"

#include "runtime/ConfigIni.h"

namespace fendrel {

namespace {

WebLinks WebLinksOf(const ConfigIni& ini) {
    WebLinks links;
    const struct {
        const char* key;
        std::string WebLinks::*member;
    } keys[] = {{"DEVICE_URL", &WebLinks::device},
                {"ROUTER_URL", &WebLinks::router},
                {"HOME_URL", &WebLinks::home},
                {"CONTACT_URL", &WebLinks::contact}};
    for (const auto& k : keys) {
        const std::string value = ini.Text("LINKS", k.key);
        // A key left blank counts as absent, so a setting cannot switch a link off.
        if (!value.empty()) links.*k.member = value;
    }
    return links;
}

}  // namespace

WebLinks ReadWebLinks(const std::string& iniText) {
    return WebLinksOf(ConfigIni(iniText));
}

WebLinks LoadWebLinks() {
    return WebLinksOf(ConfigIni::BesideProgram());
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
    // Trailing slashes go first, so a site ending in "/" or "//" still gets a single slash before
    // "about".
    std::string site = links.contact;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/about/contact.html";
}

}  // namespace fendrel
