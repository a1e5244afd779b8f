#include "tools/sim/RpcServer.h"

#include "tools/sim/RequestLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fendrel::sim {

namespace {

// Open connections beyond this are closed at once: a peer that opens
// connections and never closes them must not exhaust the descriptors.
constexpr std::size_t kMaxConnections = 512;
// Input kept while a reply is pending (or withheld) before the peer is cut off.
constexpr std::size_t kMaxPendingInput = 2 * 1024 * 1024;
// After our side is shut, how long the peer gets to close its side.
constexpr auto kLinger = std::chrono::seconds(5);

EventLoop::Clock::duration millis(double ms) {
    return std::chrono::duration_cast<EventLoop::Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

std::string endpointText(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

RpcServer::~RpcServer() {
    for (auto& [id, c] : connections_) {
        loop_.unwatch(c->fd);
        close(c->fd);
    }
    for (auto& l : listeners_) {
        loop_.unwatch(l.fd);
        close(l.fd);
    }
}

bool RpcServer::open(std::uint16_t port, std::string& error) {
    for (const auto& entry : rpcAddresses(fleet_)) {
        if (fleet_[entry.appliance].rpc.refuse) continue;
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The harness adds the addresses to the interface; binding first
        // keeps the start independent of that order.
        setsockopt(fd, IPPROTO_IP, IP_FREEBIND, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, entry.address.c_str(), &addr.sin_addr);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, 64) < 0) {
            error = "listen " + entry.address + ":" + std::to_string(port) + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        listeners_.push_back({fd, entry.appliance, entry.address});
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        loop_.watch(listeners_[i].fd, [this, i] { acceptAll(listeners_[i]); });
    return true;
}

RpcServer::Connection* RpcServer::find(std::uint64_t id) {
    auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second.get();
}

void RpcServer::acceptAll(const Listener& listener) {
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int fd = accept4(listener.fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                std::fprintf(stderr, "fendrel-sim: accept on %s: %s\n", listener.address.c_str(), std::strerror(errno));
            return;
        }
        if (connections_.size() >= kMaxConnections) {
            close(fd);
            continue;
        }
        // Slow replies go out piece by piece, not gathered by Nagle.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_unique<Connection>();
        c->id = nextId_++;
        c->fd = fd;
        c->appliance = listener.appliance;
        c->address = listener.address;
        c->peer = endpointText(from);
        const auto id = c->id;
        connections_.emplace(id, std::move(c));
        loop_.watch(fd, [this, id] { readable(id); });
    }
}

void RpcServer::readable(std::uint64_t id) {
    char buffer[16384];
    for (;;) {
        Connection* c = find(id);
        if (!c) return;
        const ssize_t n = recv(c->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return drop(id);  // the peer is gone: nothing more to answer
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINTR) continue;
            return drop(id);
        }
        if (c->closing) continue;  // our side is shut: drain only
        c->reader.feed({buffer, static_cast<std::size_t>(n)});
        if (c->busy && c->reader.buffered() > kMaxPendingInput) return drop(id);
    }
    if (Connection* c = find(id); c && !c->closing) serveBuffered(*c);
}

// Answers the requests read so far, one at a time: the next waits until the
// reply to the one before is out.
void RpcServer::serveBuffered(Connection& c) {
    if (c.busy || c.closing) return;
    if (auto request = c.reader.next()) {
        auto answer = answerRpc(fleet_[c.appliance], *request);
        writeLog(c, answer.log);
        reply(c, answer);
    } else if (const auto& err = c.reader.error()) {
        auto answer = answerBadRequest(err->status, err->reason);
        answer.log["error"] = err->reason;
        writeLog(c, answer.log);
        reply(c, answer);
    }
}

void RpcServer::reply(Connection& c, const RpcAnswer& answer) {
    c.busy = true;
    c.planDone = false;
    auto plan = std::make_shared<ReplyPlan>(planReply(answer, fleet_[c.appliance].rpc));
    if (answer.silent) return;  // stays busy: reads on, never answers
    sendPiece(c.id, plan, 0);
}

void RpcServer::sendPiece(std::uint64_t id, std::shared_ptr<ReplyPlan> plan, std::size_t index) {
    Connection* c = find(id);
    if (!c) return;
    if (index >= plan->pieces.size()) {
        c->planDone = true;
        c->closeAfter = plan->closeAfter;
        if (c->out.empty()) replyDone(*c);
        return;
    }
    auto& piece = plan->pieces[index];
    loop_.at(EventLoop::Clock::now() + millis(piece.delayMs), [this, id, plan, index] {
        Connection* now = find(id);
        if (!now) return;
        now->out += plan->pieces[index].bytes;
        flush(*now);
        if (find(id)) sendPiece(id, plan, index + 1);
    });
}

void RpcServer::flush(Connection& c) {
    while (!c.out.empty()) {
        const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                const auto id = c.id;
                loop_.watchWritable(c.fd, [this, id] {
                    if (Connection* again = find(id)) flush(*again);
                });
                return;
            }
            return drop(c.id);
        }
        c.out.erase(0, static_cast<std::size_t>(n));
    }
    loop_.watchWritable(c.fd, {});
    if (c.planDone) replyDone(c);
}

void RpcServer::replyDone(Connection& c) {
    c.busy = false;
    c.planDone = false;
    if (c.closeAfter) {
        // Shut our side and let the peer close first, so that it reads the
        // end of the stream rather than a reset.
        c.closing = true;
        shutdown(c.fd, SHUT_WR);
        const auto id = c.id;
        loop_.at(EventLoop::Clock::now() + kLinger, [this, id] { drop(id); });
        return;
    }
    serveBuffered(c);
}

void RpcServer::writeLog(const Connection& c, Json::Value entry) {
    if (!log_) return;
    entry["t"] = static_cast<Json::Int64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(EventLoop::Clock::now() - start_).count());
    entry["to"] = c.address;
    entry["from"] = c.peer;
    entry["appliance"] = fleet_[c.appliance].name;
    const auto line = requestLogLine(entry);
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);
}

void RpcServer::drop(std::uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    loop_.unwatch(it->second->fd);
    close(it->second->fd);
    connections_.erase(it);
}

}  // namespace fendrel::sim
