/*
 * Turns broadcast datagrams into timed broadcast replies through one event loop. Once open() has
 * succeeded, the loop calls drain(), which passes each datagram with its sender and ingress
 * interface to handle(). That works out the replies, logs the request and leaves one timer per
 * reply, which ends in send(). The timers hold a pointer to the responder and a descriptor number,
 * so the loop must not run again after the responder is destroyed.
 */
#include "tools/sim/UdpResponder.h"

#include "tools/sim/RequestLog.h"
#include "tools/sim/Responder.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fendrel::sim {

namespace {

std::string senderText(const sockaddr_in& from) {
    char addr[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
    return std::string(addr) + ":" + std::to_string(ntohs(from.sin_port));
}

// An index of 0 or one the system no longer knows comes back as its number, for example "0", so a
// log line or error message still has something to show.
std::string interfaceName(int ifindex) {
    char name[IF_NAMESIZE] = {};
    if (ifindex <= 0 || !if_indextoname(static_cast<unsigned>(ifindex), name)) return std::to_string(ifindex);
    return name;
}

}  // namespace

// The stray socket only sends and was never watched, so it needs no unwatch.
UdpResponder::~UdpResponder() {
    if (fd_ >= 0) {
        loop_.unwatch(fd_);
        close(fd_);
    }
    if (strayFd_ >= 0) close(strayFd_);
}

// An early return leaves the descriptors opened so far in the fields, where the destructor closes
// them. Options are kept because handle() and send() read them for each later request and reply.
bool UdpResponder::open(const Options& options, std::string& error) {
    options_ = options;
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    // A large send buffer lets a whole fleet answer one discovery at once.
    const int sendBuffer = 4 << 20;
    // Without SO_BROADCAST the kernel refuses sends to the broadcast address, and without
    // IP_PKTINFO drain() would not learn which interface a request came in on.
    if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0 ||
        setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) < 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer) < 0) {
        error = std::string("setsockopt: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Bound to a single unicast address, the socket would not receive datagrams sent to
    // 255.255.255.255.
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(options.port);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) < 0) {
        error = "bind 0.0.0.0:" + std::to_string(options.port) + ": " + std::strerror(errno);
        return false;
    }
    // Unbound: the first send picks a port of its own, not the appliances'.
    strayFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (strayFd_ < 0 || setsockopt(strayFd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
        error = std::string("stray socket: ") + std::strerror(errno);
        return false;
    }
    // Watching comes last, so no request is handled before both sockets are ready to send.
    loop_.watch(fd_, [this] { drain(); });
    return true;
}

void UdpResponder::drain() {
    // Big enough for any datagram, so that an oversized request is logged
    // with its true length.
    static std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        sockaddr_in from{};
        iovec iov{buffer.data(), buffer.size()};
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        // recvmsg overwrites the lengths in msg with what it filled in, so the header is built
        // afresh for each datagram.
        msg.msg_controllen = sizeof control;
        // The socket itself is blocking; this flag is what lets the loop end once the queue is
        // empty instead of stalling the RPC side too.
        const ssize_t n = recvmsg(fd_, &msg, MSG_DONTWAIT);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                std::fprintf(stderr, "fendrel-sim: recvmsg: %s\n", std::strerror(errno));
            return;
        }
        // Stays 0 when no packet info arrives, and send() then leaves the choice of interface to
        // the routing table.
        int ifindex = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                ifindex = info.ipi_ifindex;
            }
        }
        // The span points into the shared buffer, which the next recvmsg overwrites, so handle()
        // must not keep it beyond its return.
        handle({buffer.data(), static_cast<std::size_t>(n)}, senderText(from), ifindex);
    }
}

void UdpResponder::handle(std::span<const std::uint8_t> bytes, const std::string& sender, int ifindex) {
    // Taken once, before the file and log work, so that a reply with delayMs 250 is due 250 ms
    // after this point however long that work takes.
    const auto now = EventLoop::Clock::now();
    if (!options_.unpluggedFile.empty()) {
        // A test takes appliances off the LAN and back by rewriting the file;
        // a missing file unplugs nobody.
        std::string list;
        if (std::FILE* f = std::fopen(options_.unpluggedFile.c_str(), "rb")) {
            char chunk[512];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) list.append(chunk, n);
            std::fclose(f);
        }
        applyUnplugged(fleet_, list);
    }
    // Comes before the logging because the log entry records the outcome too. The line is flushed
    // before any reply is scheduled, so whoever sees a reply can already find its request in the
    // log.
    RequestOutcome outcome = handleRequest(fleet_, bytes);

    if (log_) {
        RequestMeta meta;
        meta.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        meta.sender = sender;
        meta.interface = interfaceName(ifindex);
        meta.length = bytes.size();
        meta.bytes = bytes;
        const auto line = requestLogLine(requestLogEntry(meta, outcome, fleet_));
        std::fputs(line.c_str(), log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }

    for (auto& reply : outcome.replies) {
        const auto due = now + std::chrono::duration_cast<EventLoop::Clock::duration>(
                                   std::chrono::duration<double, std::milli>(reply.delayMs));
        const int fd = reply.stray ? strayFd_ : fd_;
        // The bytes are moved into the timer because outcome is gone by the time it fires.
        loop_.at(due, [this, fd, bytes = std::move(reply.bytes), ifindex] { send(fd, bytes, ifindex); });
    }
}

void UdpResponder::send(int fd, std::span<const std::uint8_t> bytes, int ifindex) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(options_.replyPort);
    // iovec has no const form; sendmsg only reads the data.
    iovec iov{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;

    // Naming the ingress interface sends the limited broadcast out of it, not
    // out of whichever interface the routing table would pick.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (ifindex > 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // CMSG_FIRSTHDR gives null unless msg_controllen already has room for a header, so the two
        // control fields are set first.
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counted when the buffer was
        // sized.
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = ifindex;
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    // A failed send is reported and that reply is lost; there is no retry, and other replies keep
    // their timers.
    if (sendmsg(fd, &msg, 0) < 0)
        std::fprintf(stderr, "fendrel-sim: sendmsg on %s: %s\n", interfaceName(ifindex).c_str(), std::strerror(errno));
}

}  // namespace fendrel::sim
