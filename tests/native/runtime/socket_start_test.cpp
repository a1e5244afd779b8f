// The socket library's starts: each open socket holds one and gives it back,
// so a program that runs a thousand exchanges stops the library as often as
// it started it.
#include "runtime/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(SocketStarts, AnOpenSocketHoldsOneStartUntilItCloses) {
    const int before = sys::socketStarts();
    {
        sys::UdpSocket a;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(a.open());  // reopening closes first: still one start
            EXPECT_EQ(sys::socketStarts(), before + 1);
        }
        sys::UdpSocket b;
        ASSERT_TRUE(b.open());
        EXPECT_EQ(sys::socketStarts(), before + 2);
        b.close();
        b.close();  // a second close gives nothing back twice
        EXPECT_EQ(sys::socketStarts(), before + 1);
    }  // the destructor closes
    EXPECT_EQ(sys::socketStarts(), before);
}

TEST(SocketStarts, StopsNeverGoBelowZero) {
    const int before = sys::socketStarts();
    for (int i = 0; i < before; ++i) sys::stopSockets();
    EXPECT_EQ(sys::socketStarts(), 0);
    sys::stopSockets();
    EXPECT_EQ(sys::socketStarts(), 0);
    for (int i = 0; i < before; ++i) ASSERT_TRUE(sys::startSockets());
    EXPECT_EQ(sys::socketStarts(), before);
}

// A datagram to a loopback port nobody listens on draws an ICMP "port
// unreachable". Windows reports it as WSAECONNRESET on the next receive
// unless the socket says otherwise; the exchange socket must keep listening
// (one forged ICMP packet would end a discovery).
TEST(UdpSocket, APortUnreachableIsNotReportedAsAReceiveFailure) {
    constexpr std::uint32_t kLoopback = 0x7F000001;
    constexpr std::uint16_t kClosedPort = 9;  // discard: nothing listens on loopback
    sys::UdpSocket socket;
    ASSERT_TRUE(socket.open());
#ifdef _WIN32
    EXPECT_TRUE(socket.resetsOff());
#endif
    ASSERT_TRUE(socket.bind("127.0.0.1", 0));
    ASSERT_TRUE(socket.setReceiveTimeout(300));
    const char datagram[] = "anyone there?";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(socket.sendTo(datagram, sizeof datagram, kLoopback, kClosedPort), static_cast<long>(sizeof datagram));
        char reply[64];
        const auto asked = std::chrono::steady_clock::now();
        const long got = socket.receive(reply, sizeof reply);
        EXPECT_NE(got, sys::UdpSocket::kReset) << "send " << i;
        // The silence is waited for in full: nothing cut the receive short.
        EXPECT_EQ(got, -1) << "send " << i;
        EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(250)) << "send " << i;
    }
}

}  // namespace
