#include <winsock2.h>
// after winsock2.h
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "device/HostProbe.h"

namespace fendrel {

namespace {

constexpr u_short kDiscardPort = 9;
// The result of an address SendARP was never given (not a dotted quad): no
// code of the system's.
constexpr DWORD kNotAnAddress = 0xFFFFFFFF;

bool parseAddress(const std::string& text, IN_ADDR& out) {
    return InetPtonA(AF_INET, text.c_str(), &out) == 1;
}

// What the neighbour table holds resolved: dynamic and static entries with a
// MAC (Windows marks an unresolved one "invalid"; Wine lists it as static
// with a MAC of zeros). Nothing when the system does not give the table.
std::optional<std::vector<std::string>> resolvedNeighbours(std::string& why) {
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD rc = GetIpNetTable(nullptr, &size, FALSE);
    for (int tries = 0; rc == ERROR_INSUFFICIENT_BUFFER && tries < 3; ++tries) {
        buffer.assign(size, 0);
        rc = GetIpNetTable(reinterpret_cast<MIB_IPNETTABLE*>(buffer.data()), &size, FALSE);
    }
    std::vector<std::string> out;
    if (rc == ERROR_NO_DATA) return out;  // an empty table
    if (rc != NO_ERROR || buffer.empty()) {
        why = "GetIpNetTable failed (error " + std::to_string(rc) + ")";
        return std::nullopt;
    }
    const auto* table = reinterpret_cast<const MIB_IPNETTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IPNETROW& row = table->table[i];
        bool hasMac = false;
        for (DWORD b = 0; b < row.dwPhysAddrLen && b < MAXLEN_PHYSADDR; ++b) hasMac = hasMac || row.bPhysAddr[b] != 0;
        if ((row.dwType == MIB_IPNET_TYPE_DYNAMIC || row.dwType == MIB_IPNET_TYPE_STATIC) && hasMac) {
            IN_ADDR at{};
            at.s_addr = row.dwAddr;
            char text[INET_ADDRSTRLEN] = {};
            if (InetNtopA(AF_INET, &at, text, sizeof text) != nullptr) out.emplace_back(text);
        }
    }
    return out;
}

// Without SendARP: a datagram to each address makes the system resolve it;
// the neighbour table then says who answered.
HostProbe probeByTable(const std::vector<std::string>& addresses, const IN_ADDR& local, int waitMs) {
    std::vector<SOCKET> sockets;
    NeighbourTable system;
    system.send = [&](const std::string& address) -> std::string {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kDiscardPort);
        if (!parseAddress(address, to.sin_addr)) return address + " is not an IPv4 address";
        const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET) return "socket failed (error " + std::to_string(WSAGetLastError()) + ")";
        // Open until the table is read: the system resolves for it.
        sockets.push_back(s);
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        if (local.s_addr != 0) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr = local;
            bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        }
        const char byte = 0;
        if (sendto(s, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR)
            return "sendto failed (error " + std::to_string(WSAGetLastError()) + ")";
        return {};
    };
    system.resolved = resolvedNeighbours;
    HostProbe probe = ProbeByNeighbourTable(addresses, waitMs, system);
    probe.method = "UDP datagram, then GetIpNetTable";
    for (SOCKET s : sockets) closesocket(s);
    return probe;
}

}  // namespace

HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs) {
    IN_ADDR local{};
    if (!parseAddress(localAddress, local)) local.s_addr = 0;
    if (addresses.empty()) return HostProbe{};
    // SendARP waits for its answer (about 3 s for nobody): every address at once,
    // one thread each.
    std::vector<DWORD> results(addresses.size(), kNotAnAddress);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        threads.emplace_back([&, i] {
            IN_ADDR to{};
            if (!parseAddress(addresses[i], to)) return;
            // An address reached through a router cannot be asked: SendARP
            // would answer with the router's MAC. It reads as free (see the header).
            MIB_IPFORWARDROW route{};
            if (GetBestRoute(to.s_addr, local.s_addr, &route) == NO_ERROR &&
                route.dwForwardType == MIB_IPROUTE_TYPE_INDIRECT) {
                results[i] = ERROR_BAD_NET_NAME;
                return;
            }
            ULONG mac[2] = {};
            ULONG length = 6;
            results[i] = SendARP(to.s_addr, local.s_addr, mac, &length);
        });
    }
    for (std::thread& t : threads) t.join();
    // Wine answers every call with "not supported".
    if (std::any_of(results.begin(), results.end(), [](DWORD r) { return r == ERROR_NOT_SUPPORTED; }))
        return probeByTable(addresses, local, waitMs);
    HostProbe probe;
    probe.method = "SendARP";
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        switch (SendArpAnswer(results[i])) {
            case ArpAnswer::Answered:
                probe.answering.push_back(addresses[i]);
                break;
            case ArpAnswer::Silent:
                break;
            case ArpAnswer::Failed:
                probe.unprobed.push_back(addresses[i]);
                if (probe.failure.empty())
                    probe.failure = results[i] == kNotAnAddress
                                        ? addresses[i] + " is not an IPv4 address"
                                        : "SendARP failed (error " + std::to_string(results[i]) + ")";
                break;
        }
    }
    return probe;
}

}  // namespace fendrel
