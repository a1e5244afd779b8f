// Discovery against a fleet that answers in a burst: how many replies arrive,
// how long the exchange takes, and how much CPU it spends. Runs on a
// simulated LAN (scripts/bench).
//
//     discovery-bench [ROUNDS] [one|all|engine] [EXPECTED]
//
// With "all", every round discovers through each of the harness's adapters
// (FENDREL_HOST_ADDR, ..._ADDR2, ..._ADDR3) at the same time, one thread
// each; with "engine", through each adapter's exchange engine at once and
// merged by the duplicate rule, as Fendrel.exe's window and `fendrelctl
// discover --all-adapters` do. The wall time is the whole round's and the
// CPU time the process's. EXPECTED (100) is how many replies each adapter's
// fleet sends: fewer in a round is a lost reply.
#include "device/DeviceCommands.h"
#include "device/UdpExchange.h"
#include "device/DevicePresentation.h"
#include "device/ExchangeEngine.h"
#include "device/ops/Operations.h"
#include "tests/support/NetnsGuard.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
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

void quiet(const char*) {}

// One discovery on every adapter's engine at once; each adapter's reply
// count, and the appliances merged.
std::vector<int> discoverOnEngines(const std::vector<std::string>& locals, std::size_t& merged) {
    std::mutex lock;
    std::condition_variable arrived;
    CExchangeClient client([&](RequestId) {
        std::lock_guard<std::mutex> guard(lock);
        arrived.notify_all();
    });
    std::vector<RequestId> ids;
    for (const std::string& local : locals) ids.push_back(client.Submit(ops::Discover(), local));
    std::vector<int> counts(locals.size(), -1);
    std::vector<FoundAppliance> found;
    std::size_t left = locals.size();
    std::unique_lock<std::mutex> guard(lock);
    arrived.wait_for(guard, std::chrono::seconds(30), [&] {
        for (std::size_t k = 0; k < ids.size(); ++k) {
            ExchangeResult result;
            if (ids[k] == 0 || !client.Take(ids[k], result)) continue;
            ids[k] = 0;
            --left;
            const ops::Discovery d = ops::ReadDiscovery(result);
            counts[k] = d.ok ? d.replies : -1;
            mergeAdapterReplies(found, d.devices, locals[k]);
        }
        return left == 0;
    });
    merged = found.size();
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    if (!testsupport::insidePrivateNetwork()) {
        std::fprintf(stderr, "discovery-bench: run under scripts/netns-run\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const bool engine = argc > 2 && std::strcmp(argv[2], "engine") == 0;
    const bool all = engine || (argc > 2 && std::strcmp(argv[2], "all") == 0);
    const int expected = argc > 3 ? std::atoi(argv[3]) : 100;
    setExchangeMessageSink(quiet);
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
        std::size_t merged = 0;
        if (engine) {
            counts = discoverOnEngines(locals, merged);
        } else if (all) {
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
            if (counts[k] < expected) ++lost;
        }
        std::printf("round %d: %s replies, %.1f ms wall, %.2f ms CPU", i + 1, replies.c_str(), wallMs, cpuMs);
        if (engine) std::printf(", %zu appliances merged", merged);
        std::printf("\n");
    }
    return lost == 0 ? 0 : 1;
}
