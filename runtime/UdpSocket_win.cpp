#include "runtime/UdpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h.
#include <mswsock.h>

#include <atomic>

namespace sys {

namespace {
std::atomic<int> g_startCount{0};
}

bool startSockets() {
    if (g_startCount.fetch_add(1) > 0) return true;
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        g_startCount.fetch_sub(1);
        return false;
    }
    return true;
}

void stopSockets() {
    int held = g_startCount.load();
    while (held > 0 && !g_startCount.compare_exchange_weak(held, held - 1)) {
    }
    if (held == 1) WSACleanup();
}

int socketStarts() {
    return g_startCount.load();
}

UdpSocket::~UdpSocket() { close(); }

bool UdpSocket::open() {
    close();
    // Held until close, so that every exchange's start is given back.
    started_ = startSockets();
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET || s == 0) {
        close();
        return false;
    }
    handle_ = static_cast<std::intptr_t>(s);
    // A datagram to a port nobody listens on comes back as an ICMP "port
    // unreachable", which Windows reports as WSAECONNRESET on the socket's
    // next receive: one forged packet would end a discovery. Not reported.
    BOOL report = FALSE;
    DWORD returned = 0;
    resetsOff_ = WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr) == 0;
    return true;
}

void UdpSocket::close() {
    if (handle_ > 0) ::closesocket(static_cast<SOCKET>(handle_));
    handle_ = -1;
    resetsOff_ = false;
    if (started_) stopSockets();
    started_ = false;
}

bool UdpSocket::bind(const char* dottedAddress, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = inet_addr(dottedAddress);
    // Exclusive use of the port: a second exchange at the same time must fail
    // here rather than share the replies.
    BOOL exclusive = TRUE;
    setsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    const bool bound =
        ::bind(static_cast<SOCKET>(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    // A port held exclusively by another socket is refused with WSAEACCES.
    const int error = bound ? 0 : WSAGetLastError();
    addressInUse_ = error == WSAEADDRINUSE || error == WSAEACCES;
    return bound;
}

bool UdpSocket::enableBroadcast() {
    BOOL on = TRUE;
    return setsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

bool UdpSocket::setReceiveTimeout(int milliseconds) {
    DWORD ms = static_cast<DWORD>(milliseconds);
    return setsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms),
                      sizeof ms) == 0;
}

int UdpSocket::growReceiveBuffer(int bytes) {
    setsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    int granted = 0;
    int len = sizeof granted;
    if (getsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &len) != 0)
        return 0;
    return granted;
}

long UdpSocket::sendTo(const void* data, std::size_t size, std::uint32_t address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    return ::sendto(static_cast<SOCKET>(handle_), static_cast<const char*>(data), static_cast<int>(size), 0,
                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

long UdpSocket::receive(void* buffer, std::size_t size) {
    const int n = ::recv(static_cast<SOCKET>(handle_), static_cast<char*>(buffer), static_cast<int>(size), 0);
    // A longer datagram fills the buffer and fails with WSAEMSGSIZE; it was
    // received all the same (cut to the buffer), as recv on POSIX reports it.
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEMSGSIZE) return static_cast<long>(size);
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET) return kReset;
    return n;
}

}  // namespace sys
