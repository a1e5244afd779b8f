// The maker's web addresses the program opens: the management sites of the
// appliances, the home page (about box) and the contact page (the message
// box's failure link). Each is a setting in section "LINKS" of config.ini
// beside the program, with a placeholder default:
//
//   [LINKS]
//   DEVICE_URL=https://manage.tarnwick.example/
//   ROUTER_URL=https://router.tarnwick.example/
//   HOME_URL=https://www.tarnwick.example/
//   CONTACT_URL=https://www.tarnwick.example
#pragma once

#include <string>

#include "device/DeviceRecord.h"

namespace fendrel {

struct WebLinks {
    std::string device = "https://manage.tarnwick.example/";
    std::string router = "https://router.tarnwick.example/";
    std::string home = "https://www.tarnwick.example/";
    // The site the contact page lives on; the page is ContactUrl().
    std::string contact = "https://www.tarnwick.example";
};

// The links of config.ini's text `iniText`; keys it lacks keep their default.
WebLinks ReadWebLinks(const std::string& iniText);
// The links of the config.ini beside the running program (defaults without one).
WebLinks LoadWebLinks();

// The management web page of an appliance: the device site for the two
// dynamic-DNS types, the router site for routers, empty for the others.
std::string ManagementUrl(DeviceType type, const WebLinks& links);
// The contact page: the contact site and "/about/contact.html".
std::string ContactUrl(const WebLinks& links);

}  // namespace fendrel
