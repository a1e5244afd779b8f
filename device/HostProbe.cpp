#include "device/HostProbe.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace fendrel {

namespace {

void unprobed(HostProbe& probe, const std::string& address, const std::string& why) {
    probe.unprobed.push_back(address);
    if (probe.failure.empty()) probe.failure = why;
}

}  // namespace

HostProbe ProbeByNeighbourTable(const std::vector<std::string>& addresses, int waitMs, const NeighbourTable& system) {
    HostProbe probe;
    std::vector<std::string> asked;
    for (const std::string& address : addresses) {
        if (const std::string why = system.send(address); !why.empty())
            unprobed(probe, address, why);
        else
            asked.push_back(address);
    }
    if (asked.empty()) return probe;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        std::string why;
        const std::optional<std::vector<std::string>> resolved = system.resolved(why);
        if (!resolved) {
            // Nothing can be told of the addresses still waiting, nor trusted of
            // the ones an earlier read found: none is free or taken.
            probe.answering.clear();
            for (const std::string& address : asked) unprobed(probe, address, why);
            return probe;
        }
        probe.answering.clear();
        for (const std::string& address : asked)
            if (std::find(resolved->begin(), resolved->end(), address) != resolved->end())
                probe.answering.push_back(address);
        if (probe.answering.size() == asked.size() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return probe;
}

std::optional<std::vector<std::string>> ResolvedInArpTable(const std::string& procNetArp) {
    // IP address  HW type  Flags  HW address  Mask  Device
    std::vector<std::string> out;
    std::istringstream lines(procNetArp);
    std::string line;
    if (!std::getline(lines, line) || !line.starts_with("IP address")) return std::nullopt;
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
        if (value & 0x2) out.push_back(ip);
    }
    return out;
}

ArpAnswer SendArpAnswer(unsigned long code) {
    constexpr unsigned long kNoError = 0, kGenFailure = 31, kBadNetName = 67;
    if (code == kNoError) return ArpAnswer::Answered;
    if (code == kBadNetName || code == kGenFailure) return ArpAnswer::Silent;
    return ArpAnswer::Failed;
}

}  // namespace fendrel
