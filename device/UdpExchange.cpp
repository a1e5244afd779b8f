#include "device/UdpExchange.h"

#include "device/DeviceRecord.h"
#include "runtime/UdpSocket.h"

#include <atomic>
#include <cstdio>

namespace {

void printToStdout(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

std::atomic<ExchangeMessageSink> g_sink{printToStdout};

// A hundred replies can arrive within a few milliseconds; the kernel must
// hold them all until the loop reads them.
constexpr int kReceiveBufferBytes = 1 << 20;

int fail(const char* message) {
    g_sink.load()(message);
    return -1;
}

}  // namespace

void setExchangeMessageSink(ExchangeMessageSink sink) { g_sink.store(sink ? sink : printToStdout); }

int udpExchange(const std::string& localAddress, const std::uint8_t* request, int timeoutMs, int maxReplies,
                std::uint8_t* replyArea) {
    sys::UdpSocket socket;
    if (!socket.open()) return fail("Error: socket\n");
    socket.growReceiveBuffer(kReceiveBufferBytes);
    if (!socket.bind(localAddress.c_str(), kLocalPort)) return fail("Error: bind\n");
    if (!socket.enableBroadcast()) return fail("Error: setsockopt SO_BROADCAST\n");
    if (socket.sendTo(request, kDatagramSize, 0xFFFFFFFFu, kAppliancePort) < 0) return fail("Error: sendto\n");
    if (!socket.setReceiveTimeout(timeoutMs)) return fail("Error: setsockopt SO_RCVTIMEO\n");

    int count = 0;
    while (count < maxReplies) {
        std::uint8_t* slot = replyArea + static_cast<std::size_t>(count) * kDatagramSize;
        if (socket.receive(slot, kDatagramSize) < 0) break;
        ++count;
    }
    return count;
}
