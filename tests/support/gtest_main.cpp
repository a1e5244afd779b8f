// Entry point of every test program, in both builds.
#include "runtime/Console.h"
#include "runtime/UdpSocket.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    sys::setupConsole();
    sys::startSockets();
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    sys::stopSockets();
    return rc;
}
