// The socket library's starts: each open socket holds one and gives it back,
// so a program that runs a thousand exchanges stops the library as often as
// it started it.
#include "runtime/UdpSocket.h"

#include <gtest/gtest.h>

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

}  // namespace
