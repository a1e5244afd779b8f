// BSD sockets: closing, blocking mode, readiness waits, signal-safe sends
// and receives, and errno as the error code. The calls WinSock makes alike
// are in SocketApi.cpp.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "net/SocketSys.h"

namespace netsys {

using detail::native;

void detail::keepFromChildren(native_socket socket) {
    // Like a WinSock handle, the socket is not inherited by started programs.
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
}

bool detail::connectGoesOn() {
    // A connect interrupted by a signal goes on in the background, as one
    // in progress does.
    return errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EINTR;
}

int detail::familyUnsupportedError() {
    return EAFNOSUPPORT;
}

void closeSocket(socket_t socket) {
    if (socket == kInvalidSocket) return;
    ::shutdown(native(socket), SHUT_RDWR);
    ::close(native(socket));
}

bool setBlocking(socket_t socket, bool blocking) {
    const int flags = ::fcntl(native(socket), F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(native(socket), F_SETFL, wanted) == 0;
}

int selectOnce(socket_t socket, int kind, int timeoutMs) {
    // poll rather than select: select cannot watch a descriptor numbered
    // FD_SETSIZE or more, which a busy process can hand out.
    pollfd entry{};
    entry.fd = native(socket);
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
        const long n = ::send(native(socket), data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

long receiveBytes(socket_t socket, void* buffer, std::size_t size) {
    for (;;) {
        const long n = ::recv(native(socket), buffer, size, 0);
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

}  // namespace netsys
