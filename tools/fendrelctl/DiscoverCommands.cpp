// fendrelctl discover, adapters and watch: what answers on the LAN.
#include "tools/fendrelctl/Commands.h"

#include "device/Adapters.h"
#include "device/DevicePresentation.h"
#include "runtime/Console.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/CommandSupport.h"
#include "tools/fendrelctl/Discovery.h"
#include "tools/fendrelctl/OutsideText.h"
#include "tools/fendrelctl/Watch.h"

#include <json/json.h>

#include <chrono>
#include <iostream>

using namespace ctl;

// ---- discover ----------------------------------------------------------------

int cmdDiscover(const CommonOptions& o) {
    const DiscoveryRound round = discoverRound(o);
    if (!reportRound(round)) return kExitUsage;
    const std::vector<FoundAppliance>& list = round.found;
    if (o.json) {
        Json::Value arr(Json::arrayValue);
        for (const FoundAppliance& f : list) arr.append(foundJson(f));
        printJson(arr);
    } else if (list.empty() && !o.csv) {
        std::cout << texts::tr("ctl_none_answered") << "\n";
    } else {
        std::vector<std::string> header = kApplianceHeader;
        if (o.allAdapters) header.push_back("ADAPTER");
        // For scripts, the code words beside the texts, which follow the language.
        if (o.csv) header.insert(header.end(), {"STATE_CODE", "TYPE_ID"});
        std::vector<std::vector<std::string>> rows;
        for (const FoundAppliance& f : list) {
            rows.push_back(applianceCells(f.record));
            if (o.allAdapters) rows.back().push_back(adapterText(f));
            if (o.csv) rows.back().insert(rows.back().end(), {stateCode(f.record), typeCode(f.record)});
        }
        printListing(o, header, rows);
    }
    std::cout.flush();
    return list.empty() ? kExitRefused : kExitDone;
}

// ---- adapters ------------------------------------------------------------------

int cmdAdapters(const CommonOptions& o) {
    const auto raw = fendrel::QuerySystemAdapters();
    if (!raw) {
        std::cerr << "fendrelctl: " << texts::tr("ctl_adapters_unlisted") << "\n";
        return kExitUsage;
    }
    const std::vector<fendrel::AdapterInfo> list = fendrel::BuildAdapterList(*raw);
    if (o.json) {
        Json::Value arr(Json::arrayValue);
        for (const fendrel::AdapterInfo& a : list) {
            Json::Value v;
            v["name"] = sys::systemTextToUtf8(a.name);
            v["description"] = sys::systemTextToUtf8(a.description);
            v["address"] = a.ipv4;
            v["mac"] = a.mac;
            arr.append(v);
        }
        printJson(arr);
    } else if (list.empty() && !o.csv) {
        std::cout << texts::tr("ctl_no_ipv4_adapter") << "\n";
    } else {
        std::vector<std::vector<std::string>> rows;
        for (const fendrel::AdapterInfo& a : list)
            rows.push_back({sys::systemTextToUtf8(a.name), sys::systemTextToUtf8(a.description), a.ipv4, a.mac});
        printListing(o, {"NAME", "DESCRIPTION", "ADDRESS", "MAC"}, rows);
    }
    return list.empty() ? kExitRefused : kExitDone;
}

// ---- watch -----------------------------------------------------------------------

namespace {


// Each event is one line in either format, so a reader can process the stream line by line without
// waiting for an end.
void printEvent(const CommonOptions& o, const WatchEvent& e) {
    if (o.json) {
        Json::Value v = foundJson(e.appliance);
        v["time"] = timeStamp();
        v["event"] = watchEventName(e.kind);
        // Only a change has an earlier state and address to show; for the other kinds the "was"
        // key is absent rather than empty.
        if (e.kind == WatchEvent::Changed) {
            Json::Value was;
            was["state"] = e.oldState;
            was["ip"] = e.oldIp;
            v["was"] = was;
        }
        std::cout << jsonText(v, /*oneLine=*/true) << "\n";
    } else {
        std::cout << watchLine(e, timeStamp()) << "\n";
    }
    // Flushed per event, because output to a pipe or file is buffered and a watcher would
    // otherwise see changes late.
    std::cout.flush();
}

}  // namespace

int cmdWatch(const CommonOptions& o, double intervalSeconds, const std::atomic<bool>& stop) {
    if (!watchIntervalFits(intervalSeconds))
        return usage(texts::format("ctl_interval", {{"min", "0"}, {"max", std::to_string(kMaxWatchIntervalSeconds)}}));
    WatchChanges changes;
    using Clock = std::chrono::steady_clock;
    while (!stop) {
        const Clock::time_point next =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds));
        const DiscoveryRound round = discoverRound(o);
        // A round that could not run is reported and changes nothing.
        reportRound(round);
        if (stop) break;
        for (const WatchEvent& e : changes.update(round)) printEvent(o, e);
        while (!stop && Clock::now() < next) sleepMs(50);
    }
    return kExitDone;
}
