// What `fendrelctl watch` reports between two discoveries: appliances that
// appeared, that are gone (missed in two rounds in a row), and whose state or
// address changed. Pure: the rounds come in, the changes go out.
//
//     WatchChanges changes;
//     for (;;) for (const WatchEvent& e : changes.update(discoverRound(o))) print(e);
#pragma once

#include "tools/fendrelctl/Discovery.h"

#include <string>
#include <vector>

struct WatchEvent {
    enum Kind { Appeared, Gone, Changed } kind;
    FoundAppliance appliance;     // as last seen (for Gone: as it was)
    std::string oldState, oldIp;  // Changed: the values before
};

const char* watchEventName(WatchEvent::Kind kind);

// `watch --interval`: seconds from one discovery's start to the next, a
// finite number from 0 to a day.
inline constexpr int kMaxWatchIntervalSeconds = 86400;
bool watchIntervalFits(double seconds);

// The change as one line for people (without its line end), stamped `time`:
// the event (its code word, as JSON has it), the appliance's cells, the
// adapters, and what changed, in the current language. Passed
// through terminalText whole, so that an appliance's text can neither start
// a line of its own nor drive the terminal.
std::string watchLine(const WatchEvent& e, const std::string& time);

class WatchChanges {
public:
    // A round that could not run changes nothing. An appliance last seen
    // through an adapter whose exchange failed this round is not counted as
    // missed.
    std::vector<WatchEvent> update(const DiscoveryRound& round);

    static constexpr int kMissedRoundsForGone = 2;

private:
    struct Known {
        std::string key;
        FoundAppliance appliance;
        int missed = 0;
    };
    std::vector<Known> known_;  // in the order they appeared
};
