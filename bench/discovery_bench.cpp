// Discovery against a fleet that answers in a burst: how many replies arrive,
// how long the exchange takes, and how much CPU it spends. Runs on a
// simulated LAN (scripts/bench).
//
//     discovery-bench [ROUNDS] [all]
//
// With "all", every round discovers through each of the harness's adapters
// (FENDREL_HOST_ADDR, ..._ADDR2, ..._ADDR3) at the same time, one thread
// each, as `fendrelctl discover --all-adapters` does; the wall time is the
// whole round's and the CPU time the process's.
#include "device/DeviceCommands.h"
#include "device/UdpExchange.h"
#include "device/ops/Operations.h"
#include "tests/support/NetnsGuard.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

double cpuMsSince(const timespec& start, clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return (now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6;
}

// One discovery on the calling thread, on the transport the engine uses.
int discover(const std::string& local, std::uint8_t* area) {
    static const std::atomic<bool> never{false};
    const ExchangeRequest q = ops::Discover();
    return udpTransport(local, q.datagram.data(), q.timeoutMs, q.maxReplies, area, never).count;
}

}  // namespace

int main(int argc, char** argv) {
    if (!testsupport::insidePrivateNetwork()) {
        std::fprintf(stderr, "discovery-bench: run under scripts/netns-run\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const bool all = argc > 2 && std::strcmp(argv[2], "all") == 0;
    std::vector<std::string> locals{testsupport::hostAddress()};
    if (all)
        for (const char* name : {"FENDREL_HOST_ADDR2", "FENDREL_HOST_ADDR3"})
            if (const char* a = std::getenv(name)) locals.emplace_back(a);
    std::vector<std::unique_ptr<std::uint8_t[]>> areas;
    for (std::size_t i = 0; i < locals.size(); ++i)
        areas.push_back(std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize));
    const clockid_t cpuClock = all ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID;

    int lost = 0;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> counts(locals.size(), -1);
        timespec cpu0{};
        clock_gettime(cpuClock, &cpu0);
        const auto t0 = std::chrono::steady_clock::now();
        if (all) {
            std::vector<std::thread> threads;
            for (std::size_t k = 0; k < locals.size(); ++k)
                threads.emplace_back([&, k] { counts[k] = discover(locals[k], areas[k].get()); });
            for (std::thread& t : threads) t.join();
        } else {
            counts[0] = discover(locals[0], areas[0].get());
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double cpuMs = cpuMsSince(cpu0, cpuClock);
        const double wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        std::string replies;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            replies += (k ? " + " : "") + std::to_string(counts[k]);
            if (counts[k] < kMaxDiscoveryReplies) ++lost;
        }
        std::printf("round %d: %s replies, %.1f ms wall, %.2f ms CPU\n", i + 1, replies.c_str(), wallMs, cpuMs);
    }
    return lost == 0 ? 0 : 1;
}
