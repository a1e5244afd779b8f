// A thin, owning wrapper of one IPv4 UDP socket: the only place where the
// device exchange meets the platform's socket API (BSD sockets or WinSock 2).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

// Starts the socket library (WinSock needs it; nothing to start on other
// platforms). Counted: every successful start is matched by one stop, and
// the library stops with the last. Programs hold one start for their whole
// run; each open UdpSocket holds one more until it closes.
bool startSockets();
void stopSockets();
// How many starts are held now.
int socketStarts();

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Creates the socket. Fails when there is no socket, or when the handle
    // is not greater than zero. On Windows an ICMP "port unreachable" for an
    // earlier datagram is not reported on the socket (SIO_UDP_CONNRESET off).
    bool open();
    // Whether the socket was told not to report such resets (Windows; false
    // elsewhere, where an unconnected socket never reports them).
    bool resetsOff() const { return resetsOff_; }
    bool isOpen() const { return handle_ > 0; }
    void close();

    // Binds to a dotted-decimal local address (as the standard parser reads
    // it) and a port. An address that belongs to a local interface is bound
    // so that broadcasts arriving on that interface are received too, as
    // Windows does; "0.0.0.0" binds every interface. No address reuse.
    bool bind(const char* dottedAddress, std::uint16_t port);
    // After a failed bind: whether another socket (another program) holds
    // the address and port.
    bool addressInUse() const { return addressInUse_; }
    bool enableBroadcast();
    bool setReceiveTimeout(int milliseconds);
    // Asks for a larger kernel receive buffer; returns what the kernel gave.
    int growReceiveBuffer(int bytes);

    // Sends to an IPv4 address given in host byte order. Returns the byte
    // count or a negative value on failure.
    long sendTo(const void* data, std::size_t size, std::uint32_t address, std::uint16_t port);
    // Receives one datagram; returns its size or a negative value on time-out
    // or error. A datagram longer than the buffer is cut to it and counts as
    // received (its size is then the buffer's). kReset: the system reported
    // an earlier datagram's port unreachable; the socket still works.
    static constexpr long kReset = -2;
    long receive(void* buffer, std::size_t size);

private:
    // Wide enough for a POSIX descriptor and a WinSock SOCKET.
    std::intptr_t handle_ = -1;
    bool started_ = false;  // holds one start of the socket library
    bool addressInUse_ = false;
    bool resetsOff_ = false;
};

}  // namespace sys
