// The socket calls BSD sockets and WinSock make alike; what differs (error
// codes, closing, readiness waits, signals) is in SocketApi_posix.cpp and
// SocketApi_win.cpp.
#include "net/SocketSys.h"

#include <cstring>

namespace netsys {

using detail::native;

int detail::platformFamily(int family) {
    switch (family) {
        case kFamilyInet:
            return AF_INET;
        case kFamilyInet6:
            return AF_INET6;
        default:
            return AF_UNSPEC;
    }
}

socket_t openStream(int family) {
    const detail::native_socket s = ::socket(detail::platformFamily(family), SOCK_STREAM, 0);
    if (s == detail::kNativeInvalid) return kInvalidSocket;
    detail::keepFromChildren(s);
    return static_cast<socket_t>(s);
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
        // An unresolved endpoint converts to an empty address: a connect
        // that fails at once.
        setLastError(detail::familyUnsupportedError());
        return ConnectStart::Failed;
    }
    if (::connect(native(socket), reinterpret_cast<const sockaddr*>(&storage), length) == 0) {
        return ConnectStart::Connected;
    }
    return detail::connectGoesOn() ? ConnectStart::InProgress : ConnectStart::Failed;
}

bool pendingError(socket_t socket, int& error) {
    error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0;
}

int lookupHost(const char* host, std::vector<ResolvedAddress>& out) {
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &list);
    setLastError(rc);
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
    // The IPv4-only lookup of gethostbyname (which is not thread-safe: one
    // static result per process), through getaddrinfo: IPv4 only and without
    // AI_ADDRCONFIG, which is what makes the first lookup fail on a machine
    // without a configured address.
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
