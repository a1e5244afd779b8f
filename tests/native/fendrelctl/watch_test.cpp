// What watch reports from round to round.
#include "tools/fendrelctl/Watch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Text goes in without a terminating zero, so where a field ends depends on the bytes a new
// DeviceRecord starts with. The MAC differs only in its last byte, and callers that leave macLast
// alone get boxes sharing one MAC, told apart by SN.
DeviceRecord appliance(const char* sn, const char* ip, std::uint8_t state = 1, std::uint8_t macLast = 1) {
    DeviceRecord r;
    std::memcpy(r.data() + record_field::Sn, sn, std::strlen(sn));
    std::memcpy(r.data() + record_field::Ip, ip, std::strlen(ip));
    std::memcpy(r.data() + record_field::Family, "ds1", 3);
    r[record_field::State] = state;
    r[record_field::ShownMac] = 2;
    r[record_field::ShownMac + 5] = macLast;
    return r;
}

// Every record is listed as found through the one given adapter. The ok flag is set even with no
// records, so an empty round still counts as one that ran.
DiscoveryRound roundOf(std::vector<DeviceRecord> records, const char* adapter = "10.77.0.1",
                       std::vector<AdapterProblem> problems = {}) {
    DiscoveryRound r;
    r.ok = true;
    for (DeviceRecord& d : records) r.found.push_back({d, {adapter}});
    r.problems = std::move(problems);
    return r;
}

// "event ip" per change.
std::vector<std::string> changes(WatchChanges& w, const DiscoveryRound& r) {
    std::vector<std::string> out;
    // Each call to update is one round and moves the tracked state on, so calling this helper
    // twice counts two rounds.
    for (const WatchEvent& e : w.update(r)) {
        std::string line = std::string(watchEventName(e.kind)) + " " + std::string(e.appliance.record.ip());
        // Only the old state is printed, so a pure state change shows the same address twice.
        if (e.kind == WatchEvent::Changed) line += " was " + e.oldIp + " " + e.oldState;
        out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(Watch, GoneOnlyAfterTwoMissedRoundsAndBackAsAppeared) {
    WatchChanges w;
    const DeviceRecord a = appliance("301900000001", "10.77.1.1"), b = appliance("301900000002", "10.77.1.2");
    EXPECT_EQ(changes(w, roundOf({a, b})), (Lines{"appeared 10.77.1.1", "appeared 10.77.1.2"}));
    EXPECT_EQ(changes(w, roundOf({a, b})), Lines{});
    EXPECT_EQ(changes(w, roundOf({a})), Lines{}) << "one missed round is not gone";
    // The return also clears the miss: otherwise the next absence would be the second and report
    // gone one round early.
    EXPECT_EQ(changes(w, roundOf({a, b})), Lines{}) << "back in time: nothing to say";
    EXPECT_EQ(changes(w, roundOf({a})), Lines{});
    EXPECT_EQ(changes(w, roundOf({a})), Lines{"gone 10.77.1.2"});
    EXPECT_EQ(changes(w, roundOf({a})), Lines{});
    // A changed address here is no "changed" event, because the gone appliance has been forgotten.
    EXPECT_EQ(changes(w, roundOf({a, appliance("301900000002", "10.77.1.22")})), Lines{"appeared 10.77.1.22"});
}

TEST(Watch, StateAndAddressChanges) {
    WatchChanges w;
    // Sets the baseline; its "appeared" is not checked.
    changes(w, roundOf({appliance("301900000001", "10.77.1.1")}));
    EXPECT_EQ(changes(w, roundOf({appliance("301900000001", "10.77.1.9")})),
              Lines{"changed 10.77.1.9 was 10.77.1.1 在线"});
    EXPECT_EQ(changes(w, roundOf({appliance("301900000001", "10.77.1.9", 0)})),
              Lines{"changed 10.77.1.9 was 10.77.1.9 在线"});
    EXPECT_EQ(changes(w, roundOf({appliance("301900000001", "10.77.1.9", 0)})), Lines{});
}

TEST(Watch, FailedRoundsAndAdaptersCountNoMiss) {
    WatchChanges w;
    const DeviceRecord a = appliance("301900000001", "10.77.1.1");
    changes(w, roundOf({a}, "10.78.0.1"));
    DiscoveryRound failed;  // nothing could run
    EXPECT_EQ(changes(w, failed), Lines{});
    EXPECT_EQ(changes(w, failed), Lines{});
    // Its adapter failed twice while another answered: not gone.
    const AdapterProblem bind{"10.78.0.1", "eth1", "Error: bind"};
    // This round is ok and finds nothing, so only the problem entry for the appliance's own
    // adapter stops the miss from counting.
    EXPECT_EQ(changes(w, roundOf({}, "10.77.0.1", {bind})), Lines{});
    EXPECT_EQ(changes(w, roundOf({}, "10.77.0.1", {bind})), Lines{});
    // Silence shows it was still tracked; a dropped one would appear again.
    EXPECT_EQ(changes(w, roundOf({a}, "10.78.0.1")), Lines{});
}

TEST(Watch, AppliancesWithoutAnSnAreTrackedByMac) {
    WatchChanges w;
    const DeviceRecord x = appliance("no sn", "10.77.1.1", 1, 1), y = appliance("no sn", "10.77.1.2", 1, 2);
    EXPECT_EQ(changes(w, roundOf({x, y})), (Lines{"appeared 10.77.1.1", "appeared 10.77.1.2"}));
    // Swapped order catches matching by position or by the shared SN text, which would report
    // address changes.
    EXPECT_EQ(changes(w, roundOf({y, x})), Lines{});
}

TEST(Watch, TheIntervalIsAFiniteNumberOfSecondsUpToADay) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double fits : {0.0, 0.25, 5.0, 86400.0}) EXPECT_TRUE(watchIntervalFits(fits)) << fits;
    // NaN fails every comparison, so a check that only rejects values below 0 or above 86400 would
    // accept it.
    for (double refused : {-1.0, -0.0001, 86400.5, 1e300, kNan, kInf, -kInf})
        EXPECT_FALSE(watchIntervalFits(refused)) << refused;
}
