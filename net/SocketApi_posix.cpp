#include "net/SocketApi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace netsys {

namespace {

int fd(socket_t socket) {
    return static_cast<int>(socket);
}

int platformFamily(int family) {
    switch (family) {
        case kFamilyInet:
            return AF_INET;
        case kFamilyInet6:
            return AF_INET6;
        default:
            return AF_UNSPEC;
    }
}

}  // namespace

socket_t openStream(int family) {
    const int s = ::socket(platformFamily(family), SOCK_STREAM, 0);
    if (s < 0) return kInvalidSocket;
    // Like a WinSock handle, the socket is not inherited by started programs.
    ::fcntl(s, F_SETFD, FD_CLOEXEC);
    return static_cast<socket_t>(s);
}

void closeSocket(socket_t socket) {
    if (socket == kInvalidSocket) return;
    ::shutdown(fd(socket), SHUT_RDWR);
    ::close(fd(socket));
}

bool setBlocking(socket_t socket, bool blocking) {
    const int flags = ::fcntl(fd(socket), F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd(socket), F_SETFL, wanted) == 0;
}

ConnectStart startConnect(socket_t socket, const SockEndpoint& endpoint) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (endpoint.family == kFamilyInet) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(endpoint.port);
        std::memcpy(&in->sin_addr, endpoint.address.data(), 4);
        length = sizeof(sockaddr_in);
    } else if (endpoint.family == kFamilyInet6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(endpoint.port);
        std::memcpy(&in6->sin6_addr, endpoint.address.data(), 16);
        in6->sin6_scope_id = endpoint.scopeId;
        length = sizeof(sockaddr_in6);
    } else {
        // An unresolved endpoint converts to an empty address.
        errno = EAFNOSUPPORT;
        return ConnectStart::Failed;
    }
    if (::connect(fd(socket), reinterpret_cast<const sockaddr*>(&storage), length) == 0) return ConnectStart::Connected;
    // A connect interrupted by a signal goes on in the background, as one
    // in progress does.
    if (errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EINTR) return ConnectStart::InProgress;
    return ConnectStart::Failed;
}

bool pendingError(socket_t socket, int& error) {
    error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd(socket), SOL_SOCKET, SO_ERROR, &error, &length) == 0;
}

int selectOnce(socket_t socket, int kind, int timeoutMs) {
    // poll rather than select: select cannot watch a descriptor numbered
    // FD_SETSIZE or more, which a busy process can hand out.
    pollfd entry{};
    entry.fd = fd(socket);
    entry.events = kind == 0 ? POLLIN : kind == 1 ? POLLOUT : POLLPRI;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        const int rc = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (rc < 0 && errno == EINTR) continue;  // a signal is not a failure of the wait
        if (rc > 0 && (entry.revents & POLLNVAL)) return -1;
        return rc;
    }
}

long sendBytes(socket_t socket, const void* data, std::size_t length) {
    for (;;) {
        const long n = ::send(fd(socket), data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

long receiveBytes(socket_t socket, void* buffer, std::size_t size) {
    for (;;) {
        const long n = ::recv(fd(socket), buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int lastError() {
    return errno;
}
void setLastError(int error) {
    errno = error;
}

int lookupHost(const char* host, std::vector<ResolvedAddress>& out) {
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &list);
    errno = rc;
    if (rc != 0) return rc;
    for (const addrinfo* it = list; it; it = it->ai_next) {
        ResolvedAddress a;
        if (it->ai_family == AF_INET && it->ai_addr) {
            a.family = kFamilyInet;
            std::memcpy(a.bytes, &reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr, 4);
        } else if (it->ai_family == AF_INET6 && it->ai_addr) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(it->ai_addr);
            a.family = kFamilyInet6;
            std::memcpy(a.bytes, &in6->sin6_addr, 16);
            a.scopeId = in6->sin6_scope_id;
        } else {
            continue;
        }
        out.push_back(a);
    }
    ::freeaddrinfo(list);
    return 0;
}

bool lookupHostIPv4(const char* host, std::uint8_t (&address)[4]) {
    // gethostbyname is not thread-safe here (one static result per process);
    // an IPv4-only getaddrinfo without AI_ADDRCONFIG plays its role.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &list) != 0) return false;
    bool found = false;
    for (const addrinfo* it = list; it && !found; it = it->ai_next) {
        if (it->ai_family != AF_INET || !it->ai_addr) continue;
        std::memcpy(address, &reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr, 4);
        found = true;
    }
    ::freeaddrinfo(list);
    return found;
}

}  // namespace netsys
