#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "device/HostProbe.h"

namespace fendrel {

namespace {

// The discard port: nothing is meant to read the datagram, it only makes the
// system resolve the address.
constexpr std::uint16_t kDiscardPort = 9;
constexpr char kArpTable[] = "/proc/net/arp";

std::string systemError(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

std::optional<std::vector<std::string>> readArpTable(std::string& why) {
    std::ifstream in(kArpTable);
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        why = std::string("cannot read ") + kArpTable;
        return std::nullopt;
    }
    auto resolved = ResolvedInArpTable(text);
    if (!resolved) why = std::string(kArpTable) + " is not a neighbour table";
    return resolved;
}

}  // namespace

HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs) {
    std::vector<int> sockets;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    const bool bindLocal = inet_pton(AF_INET, localAddress.c_str(), &from.sin_addr) == 1 && from.sin_addr.s_addr != 0;
    NeighbourTable system;
    system.send = [&](const std::string& address) -> std::string {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kDiscardPort);
        if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return address + " is not an IPv4 address";
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) return systemError("socket");
        // Open until the table is read: the system resolves for it.
        sockets.push_back(s);
        if (bindLocal) (void)bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        const char byte = 0;
        if (sendto(s, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) return systemError("sendto");
        return {};
    };
    system.resolved = readArpTable;
    HostProbe probe = ProbeByNeighbourTable(addresses, waitMs, system);
    probe.method = "UDP datagram, then /proc/net/arp";
    for (int s : sockets) close(s);
    return probe;
}

}  // namespace fendrel
