#include "tools/fendrelctl/Watch.h"

#include "device/DevicePresentation.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/OutsideText.h"

#include <algorithm>
#include <cmath>

namespace {

// One appliance across rounds: by SN, as the list merges replies; one
// without an SN by its MAC.
std::string keyOf(const DeviceRecord& r) {
    // The prefixes keep MAC and SN keys apart. A box that is given an SN gets a new key, so it
    // appears anew and its old entry later goes.
    if (r.hasNoSn()) return "mac " + macText(r);
    return "sn " + std::string(r.sn());
}

bool failedThisRound(const FoundAppliance& a, const DiscoveryRound& round) {
    // Only the appliance's first adapter is compared; one without adapters is never excused.
    for (const AdapterProblem& p : round.problems)
        if (!a.adapters.empty() && p.adapter == a.adapters.front()) return true;
    return false;
}

}  // namespace

const char* watchEventName(WatchEvent::Kind kind) {
    switch (kind) {
        case WatchEvent::Appeared:
            return "appeared";
        case WatchEvent::Gone:
            return "gone";
        case WatchEvent::Changed:
            return "changed";
    }
    return "";
}

bool watchIntervalFits(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxWatchIntervalSeconds;
}

std::string watchLine(const WatchEvent& e, const std::string& time) {
    const DeviceRecord& r = e.appliance.record;
    std::string line = time + "  " + watchEventName(e.kind);
    for (const std::string& cell : applianceCells(r)) line += "  " + cell;
    if (!e.appliance.adapters.empty())
        line += "  " + texts::format("ctl_watch_on", {{"adapter", adapterText(e.appliance)}});
    if (e.kind == WatchEvent::Changed) {
        if (e.oldState != stateText(r)) line += "  " + texts::format("ctl_watch_state_was", {{"state", e.oldState}});
        if (e.oldIp != ipText(r)) {
            const std::string ip = e.oldIp.empty() ? texts::tr("ctl_watch_no_ip") : e.oldIp;
            line += "  " + texts::format("ctl_watch_ip_was", {{"ip", ip}});
        }
    }
    return terminalText(line);
}

std::vector<WatchEvent> WatchChanges::update(const DiscoveryRound& round) {
    std::vector<WatchEvent> events;
    // A failed round changes nothing and counts as no miss.
    if (!round.ok) return events;
    std::vector<bool> seen(known_.size(), false);
    for (const FoundAppliance& found : round.found) {
        const std::string key = keyOf(found.record);
        const auto it = std::find_if(known_.begin(), known_.end(), [&](const Known& k) { return k.key == key; });
        if (it == known_.end()) {
            known_.push_back({key, found, 0});
            // Keeps `seen` index for index with known_, which has just grown.
            seen.push_back(true);
            events.push_back({WatchEvent::Appeared, found, {}, {}});
            continue;
        }
        seen[static_cast<std::size_t>(it - known_.begin())] = true;
        const std::string oldState = stateText(it->appliance.record), oldIp = ipText(it->appliance.record);
        // Other differences are stored without an event.
        if (oldState != stateText(found.record) || oldIp != ipText(found.record))
            events.push_back({WatchEvent::Changed, found, oldState, oldIp});
        it->appliance = found;
        it->missed = 0;
    }
    std::vector<Known> kept;
    for (std::size_t i = 0; i < known_.size(); ++i) {
        Known& k = known_[i];
        // The count rises only if both earlier tests hold; a round excused by an adapter problem
        // neither raises nor resets it.
        if (!seen[i] && !failedThisRound(k.appliance, round) && ++k.missed >= kMissedRoundsForGone) {
            events.push_back({WatchEvent::Gone, k.appliance, {}, {}});
            continue;
        }
        kept.push_back(std::move(k));
    }
    known_ = std::move(kept);
    return events;
}
