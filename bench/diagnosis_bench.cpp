// One whole diagnosis call as the diagnosis dialog makes it: connect (which
// loads the service table), call stick_service.basic_diagnosis, disconnect,
// against an appliance of the stand-in fleet. Runs on a simulated LAN
// (scripts/bench).
#include "net/rpc/RpcClient.h"
#include "runtime/UdpSocket.h"
#include "tests/support/NetnsGuard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Runs the rounds one after another, timing each from connect to teardown, then sorts the times
// and prints their spread. The exit code is 2 outside the private network, 1 if a round failed,
// otherwise 0.
int main(int argc, char** argv) {
    if (!testsupport::insidePrivateNetwork()) {
        std::fprintf(stderr, "diagnosis-bench: run under scripts/netns-run\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string host = argc > 2 ? argv[2] : "10.77.16.1";
    sys::startSockets();
    std::vector<double> ms;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // Local to the try block, so each round opens a new connection and the client is
            // destroyed before the clock is read again, even after a throw.
            rpc::rpcclient_default client;
            client.Connect(host, 16062, 15000, "default");
            Json::Value result;
            client.Call("stick_service", "basic_diagnosis", Json::Value(), result, 30000);
            if (!result.isMember("data")) ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "round %d: %s\n", i + 1, e.what());
            ++failures;
        }
        // Failed rounds are timed too, so they shift the figures.
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // Zero rounds, which a non-numeric argument also gives, leave nothing to index. With 100
    // rounds the median is ms[50] and the 90th is ms[90].
    if (!ms.empty())
        std::printf("%s: %d calls, %d failed; median %.3f ms, min %.3f ms, 90th %.3f ms, max %.3f ms\n",
                    host.c_str(), rounds, failures, ms[ms.size() / 2], ms.front(), ms[ms.size() * 9 / 10],
                    ms.back());
    sys::stopSockets();
    return failures == 0 ? 0 : 1;
}
