#include "tools/fendrelctl/Discovery.h"

#include "device/Adapters.h"
#include "device/DeviceCommands.h"
#include "device/DevicePresentation.h"
#include "device/UdpExchange.h"
#include "runtime/Console.h"
#include "runtime/Log.h"
#include "tools/fendrelctl/JobRunner.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Longest a discovery job can take: its silence time-out after up to a
// hundred replies, with room.
constexpr int kDiscoveryJobTimeoutMs = 120000;

// Each exchange runs on a thread of its own, so each thread keeps the set-up
// message of its own exchange ("Error: bind\n") for its adapter's warning.
thread_local std::string t_exchangeMessage;

void keepOnThisThread(const char* message) {
    t_exchangeMessage += message;
}

struct AdapterRun {
    fendrel::AdapterInfo adapter;
    std::unique_ptr<std::uint8_t[]> area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    int count = -1;
    std::string message;
};

void runOn(AdapterRun& run) {
    t_exchangeMessage.clear();
    run.count = discoverDevices(run.adapter.ipv4, run.area.get());
    run.message = t_exchangeMessage;
    while (!run.message.empty() && (run.message.back() == '\n' || run.message.back() == '\r')) run.message.pop_back();
    // The same lines as the worker writes for a discovery.
    if (run.count >= 0)
        theLogger.Print(LogLevel::Info, "discovery %d", run.count);
    else
        theLogger.Print(LogLevel::Error, "discovery failed len:%d", run.count);
}

// The list's duplicate rule (IsDuplicate), kept without copying the listed
// records for every reply: the same SN; one without an SN is never a duplicate.
void merge(std::vector<FoundAppliance>& found, const DeviceRecord& reply, const std::string& adapter) {
    const auto same = std::find_if(found.begin(), found.end(), [&](const FoundAppliance& f) {
        return !reply.hasNoSn() && f.record.sn() == reply.sn();
    });
    if (same == found.end()) {
        found.push_back({reply, {adapter}});
    } else if (std::find(same->adapters.begin(), same->adapters.end(), adapter) == same->adapters.end()) {
        same->adapters.push_back(adapter);
    }
}

DiscoveryRound discoverEverywhere() {
    DiscoveryRound round;
    const auto raw = fendrel::QuerySystemAdapters();
    if (!raw) {
        round.failure = "cannot list the network adapters";
        return round;
    }
    // Named by description: Windows's adapter names are GUIDs.
    for (const fendrel::RawAdapter& a : *raw) {
        const std::string description = sys::systemTextToUtf8(a.description);
        if (a.ipv4.empty() || a.ipv4.back() == "0.0.0.0")
            round.problems.push_back({description, description, "no IPv4 address"});
    }
    std::vector<AdapterRun> runs;
    for (fendrel::AdapterInfo& a : fendrel::BuildAdapterList(*raw)) runs.push_back(AdapterRun{std::move(a)});
    if (runs.empty()) {
        round.failure = "no network adapter has an IPv4 address";
        return round;
    }

    setExchangeMessageSink(keepOnThisThread);
    std::vector<std::thread> threads;
    for (AdapterRun& run : runs) threads.emplace_back(runOn, std::ref(run));
    for (std::thread& t : threads) t.join();

    for (const AdapterRun& run : runs) {
        if (run.count < 0) {
            round.problems.push_back({run.adapter.ipv4, sys::systemTextToUtf8(run.adapter.description),
                                      run.message.empty() ? "failed" : run.message});
            continue;
        }
        round.ok = true;
        for (int i = 0; i < run.count; ++i)
            merge(round.found,
                  DeviceRecord::fromBytes(run.area.get() + static_cast<std::size_t>(i) * kDatagramSize, kDatagramSize),
                  run.adapter.ipv4);
    }
    if (!round.ok) round.failure = "the discovery failed on every adapter";
    return round;
}

}  // namespace

DiscoveryRound discoverRound(const CommonOptions& o) {
    if (o.allAdapters) return discoverEverywhere();
    DiscoveryRound round;
    const JobResult r = runDeviceJob(JobDiscover, DeviceRecord{}, kDiscoveryJobTimeoutMs);
    if (!r.reported || !r.value) return round;  // the exchange printed why
    round.ok = true;
    for (const DeviceRecord& record : uniqueReplies(r.bytes.data(), r.count)) round.found.push_back({record, {}});
    return round;
}

std::string problemText(const AdapterProblem& p) {
    std::string text = "fendrelctl: warning: adapter " + p.adapter;
    if (p.description != p.adapter) text += " (" + p.description + ")";
    return text + ": " + p.reason + "; left out\n";
}
