// A scripted TCP peer on 127.0.0.1 for the stream and RPC tests: it accepts
// connections on its own thread and runs the test's script on each one.
#pragma once

#include "net/SocketApi.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nettest {

// Platform part (Listen_posix.cpp / Listen_win.cpp): a listening socket on
// 127.0.0.1 with a kernel-chosen port, and one accept.
netsys::socket_t listenLoopback(int backlog, std::uint16_t& port);
netsys::socket_t acceptOne(netsys::socket_t listener);

// A port on 127.0.0.1 that nothing listens on (connects are refused).
std::uint16_t closedLoopbackPort();

class Peer {
public:
    Peer(netsys::socket_t socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

    bool stopping() const { return stopping_.load(); }
    // Reads one HTTP request (head, and a body of its Content-Length); empty
    // when the connection ends or the server stops first.
    std::string readRequest();
    bool send(std::string_view bytes);
    // One byte at a time with a pause between them, until done or stopped.
    bool sendSlowly(std::string_view bytes, std::chrono::milliseconds pause);
    // Waits until the client closes or the server stops.
    void holdOpen();

private:
    netsys::unique_socket socket_;
    const std::atomic<bool>& stopping_;
    std::string pending_;
};

class LoopbackServer {
public:
    using Script = std::function<void(Peer&)>;
    explicit LoopbackServer(Script script, int backlog = 8);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Every request the scripts read, in order.
    std::vector<std::string> requests() const;
    void record(const std::string& request);

private:
    void run();

    Script script_;
    netsys::unique_socket listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// The HTTP text of a reply whose body is the form-encoded envelope
// {"type": 1, "channel": channel, "body": body}.
std::string envelopeReply(const std::string& body, int channel = 0);
// A reply with the given raw body and Content-Length.
std::string rawReply(const std::string& body);
// The envelope body of a request as JSON text (form-decoded).
std::string requestEnvelope(const std::string& request);

}  // namespace nettest
