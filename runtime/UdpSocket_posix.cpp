#include "runtime/UdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace sys {

namespace {
// Nothing to start here; the count is kept so that both builds agree.
std::atomic<int> g_startCount{0};
}  // namespace

bool startSockets() {
    g_startCount.fetch_add(1);
    return true;
}

void stopSockets() {
    int held = g_startCount.load();
    while (held > 0 && !g_startCount.compare_exchange_weak(held, held - 1)) {
    }
}

int socketStarts() {
    return g_startCount.load();
}

UdpSocket::~UdpSocket() { close(); }

bool UdpSocket::open() {
    close();
    started_ = startSockets();
    handle_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle_ <= 0) {
        close();
        return false;
    }
    return true;
}

void UdpSocket::close() {
    if (handle_ > 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
    if (started_) stopSockets();
    started_ = false;
}

namespace {

// Name of the interface that owns the IPv4 address (network byte order), or
// an empty string.
bool interfaceOf(in_addr_t address, char (&name)[IF_NAMESIZE]) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (in->sin_addr.s_addr == address) {
            std::strncpy(name, it->ifa_name, IF_NAMESIZE - 1);
            name[IF_NAMESIZE - 1] = '\0';
            found = true;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

bool UdpSocket::bind(const char* dottedAddress, std::uint16_t port) {
    const int fd = static_cast<int>(handle_);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = inet_addr(dottedAddress);

    // Linux hands a broadcast only to sockets bound to the wildcard address.
    // Windows also hands it to a socket bound to the receiving interface's
    // address, and the device protocol relies on that: bind the wildcard
    // and pin the socket to the interface instead (this needs privileges;
    // without them fall back to the plain bind).
    char device[IF_NAMESIZE] = {};
    if (local.sin_addr.s_addr != htonl(INADDR_ANY) && local.sin_addr.s_addr != htonl(INADDR_LOOPBACK) &&
        interfaceOf(local.sin_addr.s_addr, device) &&
        setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device, static_cast<socklen_t>(std::strlen(device))) == 0) {
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    addressInUse_ = !bound && errno == EADDRINUSE;
    return bound;
}

bool UdpSocket::enableBroadcast() {
    const int on = 1;
    return setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool UdpSocket::setReceiveTimeout(int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

int UdpSocket::growReceiveBuffer(int bytes) {
    const int fd = static_cast<int>(handle_);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    int granted = 0;
    socklen_t len = sizeof granted;
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &len) != 0) return 0;
    if (granted < bytes) {
        // Privileged processes may go past the system's cap.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
        getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &len);
    }
    return granted;
}

long UdpSocket::sendTo(const void* data, std::size_t size, std::uint32_t address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    return ::sendto(static_cast<int>(handle_), data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

long UdpSocket::receive(void* buffer, std::size_t size) {
    for (;;) {
        const long n = ::recv(static_cast<int>(handle_), buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ECONNREFUSED) return kReset;
        return n;
    }
}

}  // namespace sys
