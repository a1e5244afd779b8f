/*
 * Implements the listening and accepting half of the loopback server with Winsock. WSAStartup must
 * have succeeded in the process beforehand, since without it ::socket fails and the caller gets
 * kInvalidSocket.
 */
#include "tests/native/net/LoopbackServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace nettest {

netsys::socket_t listenLoopback(int backlog, std::uint16_t& port) {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // SOCKET is unsigned, so failure shows only as INVALID_SOCKET; a test for a negative value
    // would never be true.
    if (s == INVALID_SOCKET) return netsys::kInvalidSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // Binding with port zero lets the system choose, and getsockname overwrites address with the
    // actual port.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, backlog) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        return netsys::kInvalidSocket;
    }
    port = ntohs(address.sin_port);
    return static_cast<netsys::socket_t>(s);
}

netsys::socket_t acceptOne(netsys::socket_t listener) {
    const SOCKET s = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    return s == INVALID_SOCKET ? netsys::kInvalidSocket : static_cast<netsys::socket_t>(s);
}

}  // namespace nettest
