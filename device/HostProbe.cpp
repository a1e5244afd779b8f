/*
 * Picks from the text of the kernel's neighbour table the addresses marked resolved, passing over
 * lines it cannot parse.
 */
#include "device/HostProbe.h"

#include <sstream>

namespace fendrel {

std::vector<std::string> ResolvedInArpTable(const std::string& procNetArp) {
    // IP address  HW type  Flags  HW address  Mask  Device
    std::vector<std::string> out;
    std::istringstream lines(procNetArp);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags;
        if (!(fields >> ip >> type >> flags)) continue;
        unsigned long value = 0;
        try {
            value = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        // The flags are a bit set in hex: "0x2" and "0x6" pass, "0x0" does not.
        if (value & 0x2) out.push_back(ip);
    }
    return out;
}

}  // namespace fendrel
