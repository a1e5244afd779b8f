// Network tests run only inside the namespaces that scripts/netns-run makes:
// a broadcast from the machine's own namespace would reach a real LAN.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline bool insidePrivateNetwork() {
    if (!std::getenv("FENDREL_NETNS_HOST")) return false;
    // Natively the namespace can be checked directly; under Wine /proc is
    // not visible and the harness's word is taken.
    std::error_code a, b;
    const auto self = std::filesystem::read_symlink("/proc/self/ns/net", a);
    const auto init = std::filesystem::read_symlink("/proc/1/ns/net", b);
    if (!a && !b && self == init) return false;
    return true;
}

// The address of the host side of the simulated LAN.
inline std::string hostAddress() {
    const char* a = std::getenv("FENDREL_HOST_ADDR");
    return a ? a : "";
}

}  // namespace testsupport
