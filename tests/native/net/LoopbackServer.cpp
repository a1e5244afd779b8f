/*
 * Runs a test's script against real TCP connections on a background thread and builds or unpacks
 * the HTTP texts those scripts exchange. The server thread waits for a connection, wraps it in a
 * Peer and hands that to the script; the next connection is accepted only after the script
 * returns. Waits are short and repeated so that the stop flag, shared by server and peer, is
 * noticed. Requests are kept only if a script passes them to record.
 */
#include "tests/native/net/LoopbackServer.h"

#include "net/SocketWait.h"
#include "net/TextUtil.h"
#include "net/rpc/FormCodec.h"

#include <json/json.h>

namespace nettest {

std::uint16_t closedLoopbackPort() {
    // Stays zero if no listening socket could be opened.
    std::uint16_t port = 0;
    netsys::unique_socket probe(listenLoopback(1, port));
    return port;  // closed again on return: nothing listens there
}

std::string Peer::readRequest() {
    for (;;) {
        const std::size_t headEnd = pending_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::size_t length = 0;
            // The header name is matched with exactly this spelling, and a match beyond the head
            // is ignored because it belongs to the body. The name and colon are 15 characters,
            // hence the offset below.
            const std::size_t at = pending_.find("Content-Length:");
            if (at != std::string::npos && at < headEnd)
                length = static_cast<std::size_t>(ReadDecimal(std::string_view(pending_).substr(at + 15)));
            // With the blank line at 30 and a length of 5, the request is complete at 39 bytes.
            // Anything beyond that stays in pending_ for the next call.
            if (pending_.size() >= headEnd + 4 + length) {
                std::string request = pending_.substr(0, headEnd + 4 + length);
                pending_.erase(0, request.size());
                return request;
            }
        }
        if (stopping()) return {};
        const int ready = WaitSocket(socket_.get(), 50);
        if (ready < 0) return {};
        if (ready == 0) continue;
        char buffer[4096];
        const long n = netsys::receiveBytes(socket_.get(), buffer, sizeof buffer);
        if (n <= 0) return {};
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool Peer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes, so the rest is offered again until nothing is
        // left.
        const long n = netsys::sendBytes(socket_.get(), bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Peer::sendSlowly(std::string_view bytes, std::chrono::milliseconds pause) {
    for (const char c : bytes) {
        if (stopping() || !send(std::string_view(&c, 1))) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

void Peer::holdOpen() {
    char buffer[256];
    while (!stopping()) {
        const int ready = WaitSocket(socket_.get(), 50);
        if (ready < 0) return;
        // Incoming bytes are read and dropped; reading is what reveals that the client has closed.
        if (ready > 0 && netsys::receiveBytes(socket_.get(), buffer, sizeof buffer) <= 0) return;
    }
}

LoopbackServer::LoopbackServer(Script script, int backlog) : script_(std::move(script)) {
    // The socket and port must be in place before the thread starts, because run uses the listener
    // and callers may ask for the port as soon as the constructor returns.
    listener_.reset(listenLoopback(backlog, port_));
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    // The flag has to be set before the join, or run would never leave its loop. A script still in
    // progress must return as well before the join can finish.
    stopping_ = true;
    thread_.join();
}

void LoopbackServer::run() {
    while (!stopping_) {
        if (!listener_.valid() || WaitSocket(listener_.get(), 50) <= 0) continue;
        const netsys::socket_t s = acceptOne(listener_.get());
        if (s == netsys::kInvalidSocket) continue;
        // The accepted socket may inherit non-blocking mode; the script
        // works blocking, with waits of its own.
        netsys::setBlocking(s, true);
        Peer peer(s, stopping_);
        if (script_) script_(peer);
    }
}

std::vector<std::string> LoopbackServer::requests() const {
    // Scripts add entries on the server thread while a test reads from its own, so the lock is
    // held while the list is copied.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LoopbackServer::record(const std::string& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
}

std::string rawReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

std::string envelopeReply(const std::string& body, int channel) {
    Json::Value envelope(Json::objectValue);
    envelope["type"] = 1;
    envelope["channel"] = channel;
    // The body is stored as a JSON string, not as a nested object, so JSON passed in here is
    // escaped and has to be parsed a second time by the receiver.
    envelope["body"] = body;
    return rawReply(FormEncode(Json::StyledWriter().write(envelope)));
}

std::string requestEnvelope(const std::string& request) {
    const std::size_t headEnd = request.find("\r\n\r\n");
    // Skips the four bytes of the blank line; a request without one gives an empty string.
    return headEnd == std::string::npos ? std::string() : FormDecode(request.substr(headEnd + 4));
}

}  // namespace nettest
