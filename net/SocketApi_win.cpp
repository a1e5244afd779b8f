// WinSock 2: closing, blocking mode, readiness waits (with a failed connect
// reported in the exception set), sends and receives, and WSAGetLastError as
// the error code. The calls BSD sockets make alike are in SocketApi.cpp.
#include <climits>

#include "net/SocketSys.h"

namespace netsys {

using detail::native;

void detail::keepFromChildren(native_socket) {
    // WinSock handles are not inherited by started programs.
}

bool detail::connectGoesOn() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

int detail::familyUnsupportedError() {
    return WSAEAFNOSUPPORT;
}

void closeSocket(socket_t socket) {
    if (socket == kInvalidSocket) return;
    ::shutdown(native(socket), SD_BOTH);
    ::closesocket(native(socket));
}

bool setBlocking(socket_t socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ::ioctlsocket(native(socket), FIONBIO, &nonBlocking) == 0;
}

int selectOnce(socket_t socket, int kind, int timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(native(socket), &set);
    // WinSock reports a failed connect in the exception set, never as
    // writable: a writability wait watches both, or a refused connect would
    // look like one that never completes.
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(native(socket), &failed);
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
    return ::send(native(socket), static_cast<const char*>(data), n, 0);
}

long receiveBytes(socket_t socket, void* buffer, std::size_t size) {
    const int n = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    return ::recv(native(socket), static_cast<char*>(buffer), n, 0);
}

int lastError() {
    return WSAGetLastError();
}
void setLastError(int error) {
    WSASetLastError(error);
}

}  // namespace netsys
