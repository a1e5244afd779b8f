// Discovery against a fleet that answers in a burst: how many replies arrive,
// how long the exchange takes, and how much CPU it spends. Runs on a
// simulated LAN (scripts/bench).
#include "device/DeviceCommands.h"
#include "tests/support/NetnsGuard.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

int main(int argc, char** argv) {
    if (!testsupport::insidePrivateNetwork()) {
        std::fprintf(stderr, "discovery-bench: run under scripts/netns-run\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string local = testsupport::hostAddress();
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    int lost = 0;
    for (int i = 0; i < rounds; ++i) {
        timespec cpu0{}, cpu1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        const auto t0 = std::chrono::steady_clock::now();
        const int n = discoverDevices(local, area.get());
        const auto t1 = std::chrono::steady_clock::now();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        const double wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        std::printf("round %d: %d replies, %.1f ms wall, %.2f ms CPU\n", i + 1, n, wallMs, cpuMs);
        if (n < kMaxDiscoveryReplies) ++lost;
    }
    return lost == 0 ? 0 : 1;
}
