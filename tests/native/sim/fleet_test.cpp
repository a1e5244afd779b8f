// Fleet files: what they turn into, and the mistakes they are refused for.
#include "tools/sim/Fleet.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace fendrel::sim;

// Turns JSON text or files on disk into fleets and checks the appliances, or the error, that come
// out. Inline texts go through parse, which hands the document to parseFleet; parseOk wraps it for
// texts that must succeed, while the shipped files go through loadFleetFile. Both failures of
// parse end in an empty optional and a message in error, but broken JSON gets its own prefix, so a
// typo in a test is not mistaken for a refusal by parseFleet.
std::optional<Fleet> parse(const std::string& text, std::string& error) {
    Json::CharReaderBuilder builder;
    Json::Value doc;
    std::string parseErrors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &doc, &parseErrors)) {
        error = "bad test JSON: " + parseErrors;
        return std::nullopt;
    }
    return parseFleet(doc, error);
}

// A failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. The caller then gets an empty fleet, so it should assert the size before it indexes.
Fleet parseOk(const std::string& text) {
    std::string error;
    auto fleet = parse(text, error);
    EXPECT_TRUE(fleet) << error;
    return fleet ? *fleet : Fleet{};
}

// The count is of appliances after cloning: an entry with "clones":3 adds three.
struct ShippedFleet {
    const char* path;
    std::size_t appliances;
};

TEST(FleetFiles, ShippedFleetsLoad) {
    const ShippedFleet fleets[] = {
        {"tools/sim/fleets/sample.json", 9},
        {"tests/fleets/empty.json", 0},
        {"tests/fleets/silent.json", 1},
        {"tests/fleets/three.json", 3},
        {"tests/fleets/many.json", 150},
        {"tests/fleets/short.json", 1},
        {"tests/fleets/rpc.json", 14},
        {"tests/fleets/lan1.json", 3},
        {"tests/fleets/lan2.json", 2},
        {"tests/fleets/lan3.json", 1},
        {"tests/fleets/restart.json", 2},
        {"tests/fleets/provision.json", 7},
        {"tests/fleets/provision_stuck.json", 3},
        {"tests/fleets/batch.json", 12},
        {"tests/fleets/batch_faults.json", 4},
        {"tests/fleets/office.json", 43},
        {"tests/fleets/answers.json", 4},
    };
    for (const auto& f : fleets) {
        std::string error;
        // The source directory comes from the build, so the test does not depend on the directory
        // it is run from.
        auto fleet = loadFleetFile(std::string(FENDREL_SOURCE_DIR) + "/" + f.path, error);
        // A file that fails to load ends the test here, while a wrong count below lets the
        // remaining files be checked.
        ASSERT_TRUE(fleet) << error;
        EXPECT_EQ(fleet->size(), f.appliances) << f.path;
    }
}

TEST(FleetFiles, SampleHasEveryTypeAndTheOddCases) {
    std::string error;
    auto fleet = loadFleetFile(std::string(FENDREL_SOURCE_DIR) + "/tools/sim/fleets/sample.json", error);
    ASSERT_TRUE(fleet) << error;
    std::set<std::string> families;
    // Each flag is or-ed over the whole fleet, so one matching appliance anywhere is enough to set
    // it.
    bool noSn = false, noSnTail = false, wrongSubnet = false, kvmWithoutPassword = false, offlineStick = false;
    for (const auto& a : *fleet) {
        families.insert(std::string(a.family.begin(), a.family.end()));
        noSn |= a.sn.find("no sn") != std::string::npos;
        // The length is tested first because substr throws when its start lies beyond the end of
        // the string. The match is a 12-character serial with NoSN as its last four.
        noSnTail |= a.sn.size() == 12 && a.sn.substr(8, 4) == "NoSN";
        // rfind with position 0 can match only at the start, so this is true for an address
        // outside the 10.77 prefix.
        wrongSubnet |= a.settings.wired.ip.rfind("10.77.", 0) != 0;
        // stateFlag 0 is read in two ways, depending on isKvm: here for a KVM, and on the next
        // line for the other types.
        kvmWithoutPassword |= a.isKvm() && a.stateFlag == 0;
        offlineStick |= !a.isKvm() && a.stateFlag == 0;
    }
    // Six is also the number of type names in the table of the next test, each with a different
    // code.
    EXPECT_EQ(families.size(), 6u);
    EXPECT_TRUE(noSn && noSnTail && wrongSubnet && kvmWithoutPassword && offlineStick);
}

TEST(FleetFile, TypesGiveTheirFamilyCodes) {
    const std::pair<const char*, std::array<std::uint8_t, 3>> types[] = {
        {"Kvm", {'k', 'v', 'm'}},         {"KvmHdmi", {'k', 'a', '2'}},   {"DdnsBox", {'q', 'x', 'b'}},
        {"PowerStick", {'p', 0xF2, '_'}}, {"VpnRouter", {'r', 't', 'z'}}, {"DdnsStick", {'d', 's', '1'}},
    };
    for (const auto& [type, family] : types) {
        // The raw string stops inside the value of "type", and the name and the closing brackets
        // are added after it.
        auto fleet = parseOk(std::string(R"({"appliances":[{"mac":"02:00:00:00:00:01","type":")") + type + "\"}]}");
        ASSERT_EQ(fleet.size(), 1u);
        EXPECT_EQ(fleet[0].family, family) << type;
    }
    // An explicit family wins, for codes no type name gives.
    auto fleet = parseOk(R"({"appliances":[{"mac":"02:00:00:00:00:01","family":[107,242,95]}]})");
    // 107, 242 and 95 are 'k', 0xF2 and '_', a code absent from the table above. The entry has no
    // "type", so a family alone is enough.
    EXPECT_EQ(fleet[0].family, (std::array<std::uint8_t, 3>{'k', 0xF2, '_'}));
}

TEST(FleetFile, DefaultsOfAMinimalEntry) {
    auto fleet = parseOk(R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm"}]})");
    ASSERT_EQ(fleet.size(), 1u);
    const auto& a = fleet[0];
    // With no "name" given, the MAC text serves as the name.
    EXPECT_EQ(a.name, "02:00:00:00:00:01");
    EXPECT_EQ(a.shownMac, a.mac);
    EXPECT_EQ(a.stateFlag, 1);
    EXPECT_FALSE(a.settings.wired.dhcp);
    EXPECT_FALSE(a.behaviour.silent);
    // The diagnosis is held as text, here an empty JSON array, and not as an empty string.
    EXPECT_EQ(a.diagnosis, "[]");
    EXPECT_FALSE(a.settings.wifi.connected);
}

TEST(FleetFile, ClonesCountOnFromTheEntry) {
    auto fleet = parseOk(R"({"appliances":[{
        "name":"s", "type":"DdnsStick", "mac":"02:7a:00:00:00:fe", "sn":"A00000000099",
        "ip":"10.77.0.255", "kvm_id":"19", "clones":3, "delay_ms":{"default":1,"1":2},
        "clone_delay_step_ms":0.5}]})");
    // "clones" is the total and includes the entry itself, so 3 gives indexes 0 to 2, and clone n
    // lies n steps on.
    ASSERT_EQ(fleet.size(), 3u);
    EXPECT_EQ(macText(fleet[1].mac), "02:7a:00:00:00:ff");
    EXPECT_EQ(macText(fleet[2].mac), "02:7a:00:00:01:00");
    EXPECT_EQ(fleet[2].shownMac, fleet[2].mac);
    // The serial's digits count in decimal and keep their width: 099, 100, 101.
    EXPECT_EQ(fleet[1].sn, "A00000000100");
    EXPECT_EQ(fleet[2].sn, "A00000000101");
    EXPECT_EQ(fleet[2].kvmId, "21");
    EXPECT_EQ(fleet[1].settings.wired.ip, "10.77.1.0");
    EXPECT_EQ(fleet[2].factory.wired.ip, "10.77.1.1");  // a reset keeps the clone's own address
    EXPECT_EQ(fleet[2].name, "s-2");
    // Clone 2 is delayed by 2 × 0.5 = 1 ms more. Command 1 has its own 2 ms and comes to 3;
    // command 2 falls back to the default of 1 and comes to 2.
    EXPECT_DOUBLE_EQ(fleet[2].behaviour.delayFor(1), 3.0);
    EXPECT_DOUBLE_EQ(fleet[2].behaviour.delayFor(2), 2.0);
    // A bench fresh from the factory: every clone at the entry's address.
    fleet = parseOk(R"({"appliances":[{"mac":"02:7a:00:00:00:01", "type":"Kvm", "ip":"192.168.1.88", "clones":3,
        "clone_ip_step":0}]})");
    ASSERT_EQ(fleet.size(), 3u);
    // A step of 0 holds the address still, while the MAC goes on counting, since MACs must differ
    // within a fleet.
    EXPECT_EQ(fleet[2].settings.wired.ip, "192.168.1.88");
    EXPECT_EQ(macText(fleet[2].mac), "02:7a:00:00:00:03");
}

TEST(FleetFile, MistakesAreRefusedWithTheirPlace) {
    // Each text has one mistake, paired with a part of the message that must name it. In the
    // clash, a with three clones takes the MACs ending 01 to 03, so b's 03 meets a-2. The serial
    // has 17 characters against a limit of 16, and status 256 is one more than a byte holds. The
    // last case shows that a bare array is read as the list of appliances.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","colour":"red"}]})", "key \"colour\": unknown"},
        {R"({"appliances":[{"mac":"02:00:00:00:00:1","type":"Kvm"}]})", "key \"mac\""},
        {R"({"appliances":[{"type":"Kvm"}]})", "key \"mac\": missing"},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Toaster"}]})", "key \"type\""},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","sn":"12345678901234567"}]})",
         "longer than 16 bytes"},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","ip":"10.77.100.100.100.10"}]})", "key \"ip\""},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","status":{"3":256}}]})", "status.3"},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","truncate":{"discover":7}}]})", "truncate.discover"},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","silent":"yes"}]})", "key \"silent\""},
        {R"({"appliances":[{"mac":"02:00:00:00:00:01","type":"Kvm","wifi":{"networks":[{"ssid":1}]}}]})",
         "wifi.networks[0]: key \"ssid\""},
        {R"({"appliances":[{"name":"a","mac":"02:00:00:00:00:01","type":"Kvm","clones":3},
                          {"name":"b","mac":"02:00:00:00:00:03","type":"Kvm"}]})",
         "MAC 02:00:00:00:00:03 already used by a-2"},
        {R"({"devices":[]})", "key \"devices\": unknown"},
        {R"([1])", "appliance 0: expected an object"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parse(text, error)) << text;
        // Only a part of the message is compared, so the wording around it may change freely.
        EXPECT_NE(error.find(expected), std::string::npos) << "error \"" << error << "\" for " << text;
    }
}

TEST(FleetFile, LoadNamesTheFileInItsErrors) {
    std::string error;
    EXPECT_FALSE(loadFleetFile("/nonexistent/fleet.json", error));
    // parse has no path to report, so this is checked through loadFleetFile alone.
    EXPECT_NE(error.find("/nonexistent/fleet.json"), std::string::npos);
}

}  // namespace
