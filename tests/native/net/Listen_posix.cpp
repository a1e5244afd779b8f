/*
 * Implements the listening and accepting half of the loopback server with BSD sockets. Failures of
 * either call come back as kInvalidSocket, and a socket that is returned belongs to the caller,
 * who must close it.
 */
#include "tests/native/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

netsys::socket_t listenLoopback(int backlog, std::uint16_t& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return netsys::kInvalidSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still zero from the initialiser, which makes bind pick a free port; getsockname
    // then reads the choice back into address. The port argument is written only after all three
    // calls succeed.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, backlog) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return netsys::kInvalidSocket;
    }
    port = ntohs(address.sin_port);
    return static_cast<netsys::socket_t>(s);
}

netsys::socket_t acceptOne(netsys::socket_t listener) {
    const int s = ::accept(static_cast<int>(listener), nullptr, nullptr);
    return s < 0 ? netsys::kInvalidSocket : static_cast<netsys::socket_t>(s);
}

}  // namespace nettest
