// The UDP side of the fleet: receives requests broadcast to the appliance
// port and broadcasts each appliance's reply back out of the interface the
// request came in on, after that appliance's delay.
#pragma once

#include "tools/sim/EventLoop.h"
#include "tools/sim/Fleet.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace fendrel::sim {

class UdpResponder {
public:
    struct Options {
        std::uint16_t port = 6064;       // where requests arrive
        std::uint16_t replyPort = 6063;  // where replies are broadcast to
        // Names the appliances taken off the LAN (applyUnplugged), read
        // again before each request; empty: none ever is.
        std::string unpluggedFile;
    };

    UdpResponder(Fleet& fleet, EventLoop& loop, std::FILE* requestLog, EventLoop::Clock::time_point start)
        : fleet_(fleet), loop_(loop), log_(requestLog), start_(start) {}
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    // Binds 0.0.0.0:port with broadcast and ingress-interface reporting on,
    // and starts watching the socket. False with `error` on failure.
    bool open(const Options& options, std::string& error);

private:
    void drain();
    void handle(std::span<const std::uint8_t> bytes, const std::string& sender, int ifindex);
    void send(int fd, std::span<const std::uint8_t> bytes, int ifindex);

    Fleet& fleet_;
    EventLoop& loop_;
    std::FILE* log_;
    EventLoop::Clock::time_point start_;
    Options options_;
    int fd_ = -1;
    int strayFd_ = -1;  // the machines that are not appliances send from here
};

}  // namespace fendrel::sim
