// The thin layer between the stream and the platform's sockets: BSD sockets
// (SocketApi_posix.cpp) or WinSock 2 (SocketApi_win.cpp). Everything above
// it is platform-neutral. The socket library is started by the process
// (sys::startSockets) before any of this runs.
#pragma once

#include "net/SockEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netsys {

// Wide enough for a POSIX descriptor and a WinSock SOCKET; the invalid value
// is INVALID_SOCKET on Windows and -1 elsewhere.
using socket_t = std::uintptr_t;
inline constexpr socket_t kInvalidSocket = ~socket_t{0};

// Opens a SOCK_STREAM socket (protocol 0) of a family code from
// SockEndpoint.h; kInvalidSocket on failure.
socket_t openStream(int family);
// Shuts both directions down and closes.
void closeSocket(socket_t socket);

bool setBlocking(socket_t socket, bool blocking);

enum class ConnectStart { Connected, InProgress, Failed };
ConnectStart startConnect(socket_t socket, const SockEndpoint& endpoint);
// The socket's pending error (SO_ERROR); false when it cannot be read.
bool pendingError(socket_t socket, int& error);

// One readiness wait: kind 0 readable, 1 writable, 2 exceptional condition.
// Returns > 0 ready, 0 timed out, -1 error.
int selectOnce(socket_t socket, int kind, int timeoutMs);

// One send / receive call; the results of the platform call (negative on
// error, 0 from receive when the peer has closed). A send never raises a
// signal on a broken connection.
long sendBytes(socket_t socket, const void* data, std::size_t length);
long receiveBytes(socket_t socket, void* buffer, std::size_t size);

int lastError();
void setLastError(int error);

struct ResolvedAddress {
    int family = kFamilyUnresolved;
    std::uint8_t bytes[16] = {};
    std::uint32_t scopeId = 0;
};
// getaddrinfo with AI_ADDRCONFIG and any family; its IPv4 and IPv6 answers
// in order. Returns getaddrinfo's code (0 = success) and stores it as the
// last error.
int lookupHost(const char* host, std::vector<ResolvedAddress>& out);
// The IPv4-only fallback lookup; the first address of the host.
bool lookupHostIPv4(const char* host, std::uint8_t (&address)[4]);

}  // namespace netsys

namespace netsys {

// Owns one socket handle; closes it (both directions shut down first) when
// replaced or destroyed.
class unique_socket {
public:
    unique_socket() = default;
    explicit unique_socket(socket_t socket) : socket_(socket) {}
    unique_socket(unique_socket&& other) noexcept : socket_(other.release()) {}
    unique_socket& operator=(unique_socket&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    unique_socket(const unique_socket&) = delete;
    unique_socket& operator=(const unique_socket&) = delete;
    ~unique_socket() { reset(); }

    socket_t get() const { return socket_; }
    bool valid() const { return socket_ != kInvalidSocket; }
    socket_t release() {
        const socket_t s = socket_;
        socket_ = kInvalidSocket;
        return s;
    }
    void reset(socket_t socket = kInvalidSocket) {
        if (socket_ != kInvalidSocket) closeSocket(socket_);
        socket_ = socket;
    }

private:
    socket_t socket_ = kInvalidSocket;
};

}  // namespace netsys
