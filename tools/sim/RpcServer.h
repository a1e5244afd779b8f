// The RPC diagnosis service of the fleet: one listening TCP socket per
// appliance address (port 16062), served on the shared event loop with
// non-blocking sockets, so that a slow or silent peer never holds up the UDP
// side. What is answered and how the bytes are paced comes from Rpc.h.
#pragma once

#include "tools/sim/EventLoop.h"
#include "tools/sim/Fleet.h"
#include "tools/sim/Rpc.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::sim {

class RpcServer {
public:
    RpcServer(const Fleet& fleet, EventLoop& loop, std::FILE* requestLog, EventLoop::Clock::time_point start)
        : fleet_(fleet), loop_(loop), log_(requestLog), start_(start) {}
    ~RpcServer();
    RpcServer(const RpcServer&) = delete;
    RpcServer& operator=(const RpcServer&) = delete;

    // Listens at every appliance address that does not refuse. The addresses
    // need not be configured yet (IP_FREEBIND). False with `error` on failure.
    bool open(std::uint16_t port, std::string& error);
    std::size_t listening() const { return listeners_.size(); }

private:
    struct Listener {
        int fd;
        std::size_t appliance;
        std::string address;
    };
    struct Connection {
        std::uint64_t id;
        int fd;
        std::size_t appliance;
        std::string address, peer;
        HttpRequestReader reader;
        std::string out;          // bytes due now that the socket has not taken yet
        bool busy = false;        // a reply is being sent (or withheld)
        bool planDone = false;    // every piece of the reply is in `out`
        bool closeAfter = false;  // close once `out` is empty
        bool closing = false;     // our side is shut; waiting for the peer's end
    };

    void acceptAll(const Listener& listener);
    void readable(std::uint64_t id);
    void serveBuffered(Connection& c);
    void reply(Connection& c, const RpcAnswer& answer);
    void sendPiece(std::uint64_t id, std::shared_ptr<ReplyPlan> plan, std::size_t index);
    void flush(Connection& c);
    void replyDone(Connection& c);
    void writeLog(const Connection& c, Json::Value entry);
    void drop(std::uint64_t id);
    Connection* find(std::uint64_t id);

    const Fleet& fleet_;
    EventLoop& loop_;
    std::FILE* log_;
    EventLoop::Clock::time_point start_;
    std::vector<Listener> listeners_;
    std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_ = 1;
};

}  // namespace fendrel::sim
