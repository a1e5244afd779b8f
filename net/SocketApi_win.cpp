#include "net/SocketApi.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>
#include <cstring>

namespace netsys {

namespace {

SOCKET handle(socket_t socket) {
    return static_cast<SOCKET>(socket);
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
    const SOCKET s = ::socket(platformFamily(family), SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return kInvalidSocket;
    return static_cast<socket_t>(s);
}

void closeSocket(socket_t socket) {
    if (socket == kInvalidSocket) return;
    ::shutdown(handle(socket), SD_BOTH);
    ::closesocket(handle(socket));
}

bool setBlocking(socket_t socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ::ioctlsocket(handle(socket), FIONBIO, &nonBlocking) == 0;
}

ConnectStart startConnect(socket_t socket, const SockEndpoint& endpoint) {
    sockaddr_storage storage{};
    int length = 0;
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
        // An unresolved endpoint converts to an empty address: a connect
        // that fails at once.
        WSASetLastError(WSAEAFNOSUPPORT);
        return ConnectStart::Failed;
    }
    if (::connect(handle(socket), reinterpret_cast<const sockaddr*>(&storage), length) == 0)
        return ConnectStart::Connected;
    return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStart::InProgress : ConnectStart::Failed;
}

bool pendingError(socket_t socket, int& error) {
    error = 0;
    int length = sizeof error;
    return ::getsockopt(handle(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0;
}

int selectOnce(socket_t socket, int kind, int timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(handle(socket), &set);
    // WinSock reports a failed connect in the exception set, never as
    // writable: a writability wait watches both, or a refused connect would
    // look like one that never completes.
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(handle(socket), &failed);
    timeval tv{};
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    // The first argument is ignored by WinSock; kept as socket + 1 for form.
    const int nfds = static_cast<int>(socket & INT_MAX) + 1;
    const int rc = ::select(nfds, kind == 0 ? &set : nullptr, kind == 1 ? &set : nullptr,
                            kind == 2   ? &set
                            : kind == 1 ? &failed
                                        : nullptr,
                            &tv);
    if (rc == SOCKET_ERROR) return -1;
    return rc > 0 ? 1 : 0;
}

long sendBytes(socket_t socket, const void* data, std::size_t length) {
    const int n = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    return ::send(handle(socket), static_cast<const char*>(data), n, 0);
}

long receiveBytes(socket_t socket, void* buffer, std::size_t size) {
    const int n = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    return ::recv(handle(socket), static_cast<char*>(buffer), n, 0);
}

int lastError() {
    return WSAGetLastError();
}
void setLastError(int error) {
    WSASetLastError(error);
}

int lookupHost(const char* host, std::vector<ResolvedAddress>& out) {
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &list);
    WSASetLastError(rc);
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
    // The IPv4-only lookup of gethostbyname, through the resolver call that
    // is not deprecated: IPv4 only and without AI_ADDRCONFIG, which is what
    // makes the first lookup fail on a machine without a configured address.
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
