// The native build lists interfaces with getifaddrs, so that fendrelctl and
// the tests see the adapters of their network namespace.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <map>
#include <vector>

#include "device/Adapters.h"

namespace fendrel {

// Merges the system's entries into one record per interface name, in order of first appearance;
// the name also serves as the description.
std::optional<std::vector<RawAdapter>> QuerySystemAdapters() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<RawAdapter> adapters;
    std::map<std::string, std::size_t> index;
    // getifaddrs gives one entry per address, so a name can come up several times. The map holds
    // positions, not pointers, because push_back may move the records; for the same reason the
    // returned reference must be used before the next call.
    auto entry = [&](const char* name) -> RawAdapter& {
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.emplace(name, adapters.size()).first;
            adapters.push_back(RawAdapter{name, name, {}, {}});
        }
        return adapters[it->second];
    };
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be tested before its
        // family is read.
        if (a->ifa_addr == nullptr || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
        if (a->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            entry(a->ifa_name).hardwareAddress.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
        } else if (a->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof(text));
            entry(a->ifa_name).ipv4.emplace_back(text);
        }
    }
    // Names and addresses were copied into the records, so the list can go.
    freeifaddrs(list);
    // Interfaces without an IPv4 address report "0.0.0.0", as Windows does.
    for (RawAdapter& adapter : adapters) {
        if (adapter.ipv4.empty()) adapter.ipv4.emplace_back("0.0.0.0");
    }
    return adapters;
}

}  // namespace fendrel
