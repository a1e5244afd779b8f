// For the socket sources of this folder only: the platform's socket headers,
// the few names in which BSD sockets and WinSock differ, and what each
// platform's file (SocketApi_posix.cpp, SocketApi_win.cpp) supplies to the
// calls they share (SocketApi.cpp).
#pragma once

#include "net/SocketApi.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace netsys::detail {

#if defined(_WIN32)
using native_socket = SOCKET;
inline constexpr native_socket kNativeInvalid = INVALID_SOCKET;
#else
using native_socket = int;
inline constexpr native_socket kNativeInvalid = -1;
#endif

inline native_socket native(socket_t socket) {
    return static_cast<native_socket>(socket);
}

// AF_INET, AF_INET6 or AF_UNSPEC for a family code of SockEndpoint.h.
int platformFamily(int family);

// --- per platform ---

// After a socket is opened: it must not be inherited by started programs.
void keepFromChildren(native_socket socket);
// Whether the last error of a connect on a non-blocking socket means that
// it goes on in the background.
bool connectGoesOn();
// The error code of an address family the platform does not support.
int familyUnsupportedError();

}  // namespace netsys::detail
