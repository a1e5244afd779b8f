#include "device/UdpExchange.h"

#include "device/DeviceRecord.h"
#include "runtime/UdpSocket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

void printToStdout(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

std::atomic<ExchangeMessageSink> g_sink{printToStdout};

// Hundreds of replies can arrive within a few milliseconds; the kernel must
// hold them all until the loop reads them (a datagram takes some 2.3 KB of
// the buffer's accounting: 8 MB hold the replies of over 3,000 appliances).
constexpr int kReceiveBufferBytes = 1 << 23;
// How often a wait looks at its abort flag.
constexpr int kAbortSliceMs = 100;

TransportResult fail(const char* message, std::string failure, bool portInUse = false) {
    g_sink.load()(message);
    TransportResult r;
    r.failure = std::move(failure);
    r.portInUse = portInUse;
    return r;
}

}  // namespace

void setExchangeMessageSink(ExchangeMessageSink sink) { g_sink.store(sink ? sink : printToStdout); }

namespace {

bool isProtocolCommand(std::uint8_t code) {
    switch (code) {
        case CmdDiscover:
        case CmdDiagnose:
        case CmdSetNetwork:
        case CmdFactoryReset:
        case CmdWriteSnMac:
        case CmdRestartNetwork:
        case CmdNetworkTest:
        case CmdWifiScan:
        case CmdSetWifi:
        case CmdLocalControlInfo:
        case CmdSetMode:
        case CmdWifiScanExt:
            return true;
        default:
            return false;
    }
}

bool isWifiScan(std::uint8_t code) {
    return code == CmdWifiScan || code == CmdWifiScanExt;
}

}  // namespace

bool answersRequest(std::uint8_t requestCommand, std::uint8_t replyCommand) {
    if (replyCommand == requestCommand || !isProtocolCommand(replyCommand)) return true;
    return isWifiScan(requestCommand) && isWifiScan(replyCommand);
}

bool answersTarget(const std::uint8_t* request, const std::uint8_t* reply, std::size_t length) {
    constexpr std::size_t kMac = 1;
    const std::uint8_t* target = request + kMac;
    if (std::all_of(target, target + kMacSize, [](std::uint8_t b) { return b == 0xFF; })) return true;
    // The MAC field as far as it arrived.
    const std::size_t arrived = length > kMac ? std::min(length - kMac, kMacSize) : 0;
    const std::uint8_t* named = reply + kMac;
    if (std::all_of(named, named + arrived, [](std::uint8_t b) { return b == 0; })) return true;
    if (std::memcmp(named, target, arrived) == 0) return true;
    // The new MAC of a write (bytes 7-12 of its request).
    return request[0] == CmdWriteSnMac && std::memcmp(named, request + kPayloadOffset, arrived) == 0;
}

TransportResult udpTransport(const std::string& localAddress, const std::uint8_t* request, int timeoutMs,
                             int maxReplies, std::uint8_t* replyArea, const std::atomic<bool>& abort) {
    const std::string where = localAddress + ":" + std::to_string(kLocalPort);
    sys::UdpSocket socket;
    if (!socket.open()) return fail("Error: socket\n", "no UDP socket could be created");
    socket.growReceiveBuffer(kReceiveBufferBytes);
    if (!socket.bind(localAddress.c_str(), kLocalPort)) {
        if (socket.addressInUse())
            return fail("Error: bind\n", "UDP port " + std::to_string(kLocalPort) + " on " + localAddress +
                                             " is in use by another program", true);
        return fail("Error: bind\n", "cannot bind " + where);
    }
    if (!socket.enableBroadcast()) return fail("Error: setsockopt SO_BROADCAST\n", "broadcast refused on " + where);
    if (socket.sendTo(request, kDatagramSize, 0xFFFFFFFFu, kAppliancePort) < 0)
        return fail("Error: sendto\n", "the request could not be sent from " + where);

    // The silence time-out runs from the request and from each reply; it is
    // waited for in slices so that an abort is seen.
    using Clock = std::chrono::steady_clock;
    TransportResult result;
    result.count = 0;
    result.lengths.reserve(static_cast<std::size_t>(std::max(maxReplies, 0)));
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int slice = -1;
    // Where the replies past the last slot are read, to be counted.
    std::uint8_t spare[kDatagramSize];
    const bool countBeyond = maxReplies > 1;
    while ((result.count < maxReplies || countBeyond) && !abort.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int wanted = static_cast<int>(std::min<long long>(left, kAbortSliceMs));
        if (wanted != slice) {
            if (!socket.setReceiveTimeout(wanted))
                return fail("Error: setsockopt SO_RCVTIMEO\n", "the receive time-out could not be set on " + where);
            slice = wanted;
        }
        const bool full = result.count >= maxReplies;
        std::uint8_t* slot = full ? spare : replyArea + static_cast<std::size_t>(result.count) * kDatagramSize;
        const Clock::time_point asked = Clock::now();
        const long got = socket.receive(slot, kDatagramSize);
        // A port-unreachable report (anyone can forge one) is no reply and no silence.
        if (got == sys::UdpSocket::kReset) continue;
        if (got < 0) {
            // A receive that fails long before its slice is up is an error,
            // not the silence: the exchange ends with what it has.
            if (Clock::now() - asked < std::chrono::milliseconds(wanted / 2)) break;
            continue;
        }
        // An earlier exchange's late answer, or another appliance's answer to
        // another PC: dropped, and the silence it broke is not reset by it.
        const std::size_t length = static_cast<std::size_t>(std::min<long>(got, kDatagramSize));
        if ((got > 0 && !answersRequest(request[0], slot[0])) || !answersTarget(request, slot, length)) {
            std::memset(slot, 0, kDatagramSize);
            continue;
        }
        if (full) {
            ++result.beyond;
        } else {
            result.lengths.push_back(static_cast<int>(length));
            ++result.count;
        }
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return result;
}
