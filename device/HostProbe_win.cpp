#include <winsock2.h>
// after winsock2.h
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "device/HostProbe.h"

namespace fendrel {

namespace {

constexpr u_short kDiscardPort = 9;

bool parseAddress(const std::string& text, IN_ADDR& out) {
    return InetPtonA(AF_INET, text.c_str(), &out) == 1;
}

// What the neighbour table holds resolved: dynamic and static entries with a
// MAC (Windows marks an unresolved one "invalid"; Wine lists it as static
// with a MAC of zeros).
std::vector<DWORD> resolvedNeighbours() {
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD rc = GetIpNetTable(nullptr, &size, FALSE);
    for (int tries = 0; rc == ERROR_INSUFFICIENT_BUFFER && tries < 3; ++tries) {
        buffer.assign(size, 0);
        rc = GetIpNetTable(reinterpret_cast<MIB_IPNETTABLE*>(buffer.data()), &size, FALSE);
    }
    std::vector<DWORD> out;
    if (rc != NO_ERROR || buffer.empty()) return out;
    const auto* table = reinterpret_cast<const MIB_IPNETTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IPNETROW& row = table->table[i];
        bool hasMac = false;
        for (DWORD b = 0; b < row.dwPhysAddrLen && b < MAXLEN_PHYSADDR; ++b) hasMac = hasMac || row.bPhysAddr[b] != 0;
        if ((row.dwType == MIB_IPNET_TYPE_DYNAMIC || row.dwType == MIB_IPNET_TYPE_STATIC) && hasMac)
            out.push_back(row.dwAddr);
    }
    return out;
}

// Without SendARP: a datagram to each address makes the system resolve it;
// the neighbour table then says who answered.
void probeByTable(HostProbe& probe, const std::vector<std::string>& addresses, const IN_ADDR& local, int waitMs) {
    probe.method = "UDP datagram, then GetIpNetTable";
    std::vector<SOCKET> sockets;
    std::vector<DWORD> wanted(addresses.size(), 0);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kDiscardPort);
        if (!parseAddress(addresses[i], to.sin_addr)) continue;
        wanted[i] = to.sin_addr.s_addr;
        const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET) continue;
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
        sendto(s, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const std::vector<DWORD> resolved = resolvedNeighbours();
        probe.answering.clear();
        for (std::size_t i = 0; i < addresses.size(); ++i)
            if (wanted[i] != 0 && std::find(resolved.begin(), resolved.end(), wanted[i]) != resolved.end())
                probe.answering.push_back(addresses[i]);
        if (probe.answering.size() == addresses.size() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (SOCKET s : sockets) closesocket(s);
}

}  // namespace

HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs) {
    HostProbe probe;
    IN_ADDR local{};
    if (!parseAddress(localAddress, local)) local.s_addr = 0;
    if (addresses.empty()) return probe;
    // SendARP waits for its answer (about 3 s for nobody): every address at once,
    // one thread each.
    std::vector<DWORD> results(addresses.size(), ERROR_NOT_FOUND);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        threads.emplace_back([&, i] {
            IN_ADDR to{};
            if (!parseAddress(addresses[i], to)) return;
            // An address reached through a router cannot be asked: SendARP
            // would answer with the router's MAC.
            MIB_IPFORWARDROW route{};
            if (GetBestRoute(to.s_addr, local.s_addr, &route) == NO_ERROR &&
                route.dwForwardType == MIB_IPROUTE_TYPE_INDIRECT)
                return;
            ULONG mac[2] = {};
            ULONG length = 6;
            results[i] = SendARP(to.s_addr, local.s_addr, mac, &length);
        });
    }
    for (std::thread& t : threads) t.join();
    // Wine answers every call with "not supported".
    if (std::any_of(results.begin(), results.end(), [](DWORD r) { return r == ERROR_NOT_SUPPORTED; })) {
        probeByTable(probe, addresses, local, waitMs);
        return probe;
    }
    probe.method = "SendARP";
    for (std::size_t i = 0; i < addresses.size(); ++i)
        if (results[i] == NO_ERROR) probe.answering.push_back(addresses[i]);
    return probe;
}

}  // namespace fendrel
