/*
 * Finds which addresses resolve on the link by sending each a one-byte datagram, then polling the
 * kernel's neighbour table until all of them appear or the wait runs out. The results of the sends
 * are ignored, since the table alone decides the answer.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "device/HostProbe.h"

namespace fendrel {

namespace {

// The discard port: nothing is meant to read the datagram, it only makes the
// system resolve the address.
constexpr std::uint16_t kDiscardPort = 9;

std::string readArpTable() {
    std::ifstream in("/proc/net/arp");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs) {
    HostProbe probe;
    probe.method = "UDP datagram, then /proc/net/arp";
    std::vector<int> sockets;
    for (const std::string& address : addresses) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kDiscardPort);
        if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) continue;
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) continue;
        sockets.push_back(s);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, localAddress.c_str(), &from.sin_addr) == 1 && from.sin_addr.s_addr != 0)
            (void)bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        const char byte = 0;
        (void)sendto(s, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const std::vector<std::string> resolved = ResolvedInArpTable(readArpTable());
        // Each pass rebuilds the list from the whole table, so repeated passes add nothing twice
        // and the caller's order is kept.
        probe.answering.clear();
        for (const std::string& address : addresses)
            if (std::find(resolved.begin(), resolved.end(), address) != resolved.end())
                probe.answering.push_back(address);
        // The table is read at least once, even with a `waitMs` of 0; a single address that never
        // resolves keeps the loop going until the deadline.
        if (probe.answering.size() == addresses.size() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int s : sockets) close(s);
    return probe;
}

}  // namespace fendrel
