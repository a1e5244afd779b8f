#include "tools/fendrelctl/Discovery.h"

#include "device/Adapters.h"
#include "device/DevicePresentation.h"
#include "device/ExchangeEngine.h"
#include "device/LocalAddress.h"
#include "device/UdpExchange.h"
#include "device/ops/Operations.h"
#include "runtime/Console.h"
#include "runtime/Texts.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Longest the adapters' discoveries may take together; each ends at its own
// silence time-out, so this is only a guard against an engine that hangs.
constexpr auto kAllAdaptersLimit = std::chrono::minutes(5);

// Each adapter's warning carries its exchange's reason, so the transport's
// own set-up lines ("Error: bind") would only say it twice.
void dropExchangeMessage(const char*) {}

struct AdapterRun {
    fendrel::AdapterInfo adapter;
    RequestId id = 0;
    ExchangeResult result;
};

ExchangeResult notSent(std::string why) {
    ExchangeResult r;
    r.outcome = ExchangeOutcome::SendFailed;
    r.failure = std::move(why);
    return r;
}

// One discovery on every adapter's engine at once, each run given its result.
void discoverOnEach(std::vector<AdapterRun>& runs) {
    // Declared before the client, whose destruction waits out a delivery
    // that is still signalling them.
    std::mutex lock;
    std::condition_variable arrived;
    CExchangeClient client([&](RequestId) {
        std::lock_guard<std::mutex> guard(lock);
        arrived.notify_all();
    });
    const ExchangeRequest request = ops::Discover();
    std::size_t waiting = 0;
    for (AdapterRun& run : runs) {
        run.id = client.Submit(request, run.adapter.ipv4);
        if (run.id != 0)
            ++waiting;
        else
            run.result = notSent(texts::tr("ctl_engine_stopped"));
    }
    std::unique_lock<std::mutex> guard(lock);
    arrived.wait_for(guard, kAllAdaptersLimit, [&] {
        for (AdapterRun& run : runs)
            if (run.id != 0 && client.Take(run.id, run.result)) {
                run.id = 0;
                --waiting;
            }
        return waiting == 0;
    });
    for (AdapterRun& run : runs)
        if (run.id != 0) run.result = notSent(texts::tr("ctl_exchange_late"));
}

DiscoveryRound discoverEverywhere() {
    DiscoveryRound round;
    const auto raw = fendrel::QuerySystemAdapters();
    if (!raw) {
        round.failure = texts::tr("ctl_adapters_unlisted");
        return round;
    }
    // Named by description: Windows's adapter names are GUIDs.
    for (const fendrel::RawAdapter& a : *raw) {
        const std::string description = sys::systemTextToUtf8(a.description);
        if (a.ipv4.empty() || a.ipv4.back() == "0.0.0.0")
            round.problems.push_back({description, description, texts::tr("ctl_adapter_no_ipv4")});
    }
    std::vector<AdapterRun> runs;
    for (fendrel::AdapterInfo& a : fendrel::BuildAdapterList(*raw)) runs.push_back(AdapterRun{std::move(a)});
    if (runs.empty()) {
        round.failure = texts::tr("ctl_no_adapter_ipv4");
        return round;
    }

    setExchangeMessageSink(dropExchangeMessage);
    discoverOnEach(runs);

    for (const AdapterRun& run : runs) {
        const ops::Discovery d = ops::ReadDiscovery(run.result);
        if (!d.ok) {
            round.problems.push_back({run.adapter.ipv4, sys::systemTextToUtf8(run.adapter.description), d.failure});
            continue;
        }
        round.ok = true;
        round.unlisted += d.unlisted;
        mergeAdapterReplies(round.found, d.devices, run.adapter.ipv4);
    }
    if (!round.ok) round.failure = texts::tr("ctl_discovery_failed");
    return round;
}

}  // namespace

DiscoveryRound discoverRound(const CommonOptions& o) {
    if (o.allAdapters) return discoverEverywhere();
    DiscoveryRound round;
    const ops::Discovery d = ops::ReadDiscovery(exchangeAndWait(exchangeEngineFor(localAddress()), ops::Discover()));
    if (!d.ok) {
        round.failure = d.failure;
        return round;
    }
    round.ok = true;
    round.unlisted = d.unlisted;
    for (const DeviceRecord& record : d.devices) round.found.push_back({record, {}});
    return round;
}

std::string problemText(const AdapterProblem& p) {
    std::string adapter = p.adapter;
    if (p.description != p.adapter) adapter += " (" + p.description + ")";
    return "fendrelctl: " + texts::format("ctl_adapter_left_out", {{"adapter", adapter}, {"reason", p.reason}}) + "\n";
}

std::string adapterText(const FoundAppliance& f) {
    std::string text;
    for (const std::string& a : f.adapters) text += (text.empty() ? "" : " ") + a;
    return text;
}
