// The fleet's answers: reply bytes at their offsets, state carried from set
// commands to later replies, per-appliance behaviours and the request log.
#include "tools/sim/Responder.h"
#include "tools/sim/RequestLog.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using namespace fendrel::sim;

// Sends one request datagram at a time to the simulated fleet and reads the replies back at fixed
// byte offsets. Requests keep the command in byte 0, the target MAC in bytes 1 to 6 and parameters
// from byte 7; where a reply has a status, it is also in byte 7. Handling a request can change the
// fleet, so the order of sends within a test matters. The fixture tests share the JSON below,
// parsed afresh for each test. The later tests parse small fleets of their own, or build one by
// hand to check log entries and parameter decoding.
constexpr const char* kFleet = R"({"appliances":[
  {"name":"kvm", "type":"Kvm", "mac":"02:00:00:00:00:01", "sn":"201700003691", "state":0, "version":"K2.4.0",
   "dhcp":false, "ip":"10.77.30.41", "mask":"255.255.0.0", "gateway":"10.77.0.1", "dns":"10.77.0.2",
   "shown_mac":"02:00:00:00:00:a1", "kvm_id":"618203457",
   "local_control":{"port":5555, "code":"7QK2", "tf":1, "usb":0},
   "network_test":{"selector":1, "lan":1, "internet":0},
   "restart_polls":2,
   "wifi":{"networks":[
     {"bssid":"a4:3e:51:0c:22:10", "ssid":"Office", "secured":true, "security":4, "rssi":-41, "password":"office2024", "extra":6},
     {"bssid":"a4:3e:51:0c:22:11", "ssid":"abcdefghijklmnopqrstuv办公", "security":3, "rssi":-80}],
     "connect_polls":1}},
  {"name":"stick", "type":"DdnsStick", "mac":"02:00:00:00:00:02", "sn":"301900001234", "dhcp":true,
   "ip":"10.77.10.21", "mask":"255.255.0.0", "diagnosis":[{"cause":"x","link":"3"}],
   "silent":[9], "status":{"3":7}, "truncate":{"13":7}, "delay_ms":{"default":5, "2":1500}, "ignore_sn_mac":true},
  {"name":"mute", "type":"DdnsBox", "mac":"02:00:00:00:00:03", "silent":true}
]})";

// These must match the "mac" values in the JSON above, since requests are addressed by them and
// discovery replies are picked out by them.
constexpr Mac kKvm{2, 0, 0, 0, 0, 1};
constexpr Mac kStick{2, 0, 0, 0, 0, 2};
constexpr Mac kMute{2, 0, 0, 0, 0, 3};
// The broadcast target. Discovery is answered by the whole fleet on it, while a local control
// request sent to it gets no answer.
constexpr Mac kEveryone{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The datagram starts zeroed, so a parameter that a test leaves alone reads as 0 or as empty text.
Datagram request(int command, const Mac& target) {
    Datagram d{};
    d[0] = static_cast<std::uint8_t>(command);
    std::copy(target.begin(), target.end(), d.begin() + 1);
    return d;
}

// Copies no terminator: the text ends at the zeros already in the datagram, or at the end of its
// field when it fills it. The caller keeps offset plus length inside the datagram.
void putText(Datagram& d, std::size_t offset, const std::string& text) {
    std::memcpy(d.data() + offset, text.data(), text.size());
}

// Reads up to the first zero byte, so the offset must lie inside the reply and a zero must follow
// the text. Replies cut short by "truncate" are checked by size instead.
std::string textAt(const std::vector<std::uint8_t>& r, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(r.data() + offset));
}

// Needs six bytes from the offset on. Offset 1 gives the MAC a reply is sent under, offset 48 of a
// discovery record the MAC it shows.
Mac macAt(const std::vector<std::uint8_t>& r, std::size_t offset) {
    Mac m{};
    std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(offset), 6, m.begin());
    return m;
}

// Each test gets a new fixture object and so an unchanged fleet; nothing that one test sets is
// seen by another.
class FleetReplies : public ::testing::Test {
protected:
    void SetUp() override {
        Json::CharReaderBuilder builder;
        Json::Value doc;
        std::string errors;
        std::istringstream in(kFleet);
        ASSERT_TRUE(Json::parseFromStream(builder, in, &doc, &errors)) << errors;
        // On failure the parser leaves its reason in errors. The fatal assertion in SetUp then
        // keeps the test body from running on an empty fleet.
        auto parsed = parseFleet(doc, errors);
        ASSERT_TRUE(parsed) << errors;
        fleet_ = std::move(*parsed);
    }

    // Passes the member fleet by reference, which is how a set command shows in later replies.
    RequestOutcome send(const Datagram& d) { return handleRequest(fleet_, d); }

    // The one reply to an addressed request.
    std::vector<std::uint8_t> ask(const Datagram& d) {
        auto out = send(d);
        EXPECT_EQ(out.replies.size(), 1u) << "command " << int(d[0]);
        return out.replies.empty() ? std::vector<std::uint8_t>(kDatagramSize) : out.replies[0].bytes;
    }

    // Asks everyone and picks the record whose header MAC matches, so it also proves that the
    // appliance answers a broadcast. Unlike ask, it accepts replies from several appliances.
    std::vector<std::uint8_t> discoveryOf(const Mac& mac) {
        // The replies are a member of the temporary outcome, so the loop's reference keeps the
        // whole outcome alive.
        for (const auto& r : send(request(CmdDiscover, kEveryone)).replies)
            if (macAt(r.bytes, 1) == mac) return r.bytes;
        ADD_FAILURE() << "not in discovery: " << macText(mac);
        return std::vector<std::uint8_t>(kDatagramSize);
    }

    // Byte 7 stays 0, which means static addressing. The address, mask, gateway and DNS fields are
    // 20 bytes apart, at 8, 28, 48 and 68.
    Datagram setStatic(const Mac& mac, const std::string& ip) {
        Datagram d = request(CmdSetNetwork, mac);
        putText(d, 8, ip);
        putText(d, 28, "255.255.255.0");
        putText(d, 48, "10.77.9.1");
        putText(d, 68, "10.77.9.2");
        return d;
    }

    // The BSSID takes bytes 7 to 12, the name the 25 bytes from 13 to 37 and the password starts
    // at 40. An empty password clears the secured flag in byte 38, while the security byte stays
    // 4.
    Datagram setWifi(const Mac& bssid, const std::string& ssid, const std::string& password) {
        Datagram d = request(CmdSetWifi, kKvm);
        std::copy(bssid.begin(), bssid.end(), d.begin() + 7);
        putText(d, 13, ssid);
        d[38] = password.empty() ? 0 : 1;
        d[39] = 4;
        putText(d, 40, password);
        return d;
    }

    // Selector 2 asks for the WiFi state, which comes back in byte 8. Each call is a poll and uses
    // up one of the configured connect_polls, so calling it twice is not the same as calling it
    // once.
    std::uint8_t wifiConnected() {
        Datagram d = request(CmdNetworkTest, kKvm);
        d[7] = 2;
        auto r = ask(d);
        EXPECT_EQ(r[7], 2);
        return r[8];
    }

    Fleet fleet_;
};

TEST_F(FleetReplies, DiscoveryRecordCarriesEveryField) {
    const auto r = discoveryOf(kKvm);
    // Fatal, because the checks below index far into the record.
    ASSERT_EQ(r.size(), kDatagramSize);
    EXPECT_EQ(r[0], CmdDiscover);
    EXPECT_EQ(textAt(r, 7), "201700003691");
    // Compared as exactly three bytes, because the state byte follows at 27 without a terminator.
    // For the stick that byte is 1, and a zero-terminated read would run on into it.
    EXPECT_EQ(std::string(r.begin() + 24, r.begin() + 27), "kvm");
    EXPECT_EQ(r[27], 0);
    EXPECT_EQ(textAt(r, 28), "K2.4.0");
    // The header MAC ends in 01 and the shown one in a1, so this fails if the record repeats the
    // header MAC here.
    EXPECT_EQ(macAt(r, 48), (Mac{2, 0, 0, 0, 0, 0xa1}));
    EXPECT_EQ(r[74], 0);
    EXPECT_EQ(textAt(r, 75), "10.77.30.41");
    EXPECT_EQ(textAt(r, 95), "255.255.0.0");
    EXPECT_EQ(textAt(r, 115), "10.77.0.1");
    EXPECT_EQ(textAt(r, 135), "10.77.0.2");
    // The identifier is the configured kvm_id with a "k" in front.
    EXPECT_EQ(textAt(r, 178), "k618203457");

    const auto s = discoveryOf(kStick);
    EXPECT_EQ(s[74], 1);
    // The stick's JSON has no "state", so this is the default, whereas the KVM sets 0 explicitly.
    EXPECT_EQ(s[27], 1);
    EXPECT_EQ(s[178], 0) << "only the KVM types carry an identifier";
}

TEST_F(FleetReplies, WhoAnswers) {
    struct Case {
        int command;
        Mac target;
        std::vector<std::string> answered;
    };
    // Each row gives a command, its target and the names expected to answer, in fleet order. An
    // empty list means that no reply at all may come back.
    const Case cases[] = {
        {CmdDiscover, kEveryone, {"kvm", "stick"}},  // the silent one stays out
        {CmdDiscover, kStick, {"stick"}},
        {CmdLocalControlInfo, kEveryone, {}},  // only discovery goes to everyone
        {CmdLocalControlInfo, kKvm, {"kvm"}},
        {CmdNetworkTest, kStick, {}},  // silent for this command only
        {CmdNetworkTest, kKvm, {"kvm"}},
        {CmdDiagnose, kMute, {}},
        {7, kKvm, {}},  // not a command the appliances know
    };
    for (const auto& c : cases) {
        auto out = send(request(c.command, c.target));
        std::vector<std::string> names;
        for (const auto& r : out.replies) names.push_back(fleet_[r.appliance].name);
        EXPECT_EQ(names, c.answered) << "command " << c.command << " to " << macText(c.target);
        // A reply repeats the command it answers in byte 0.
        for (const auto& r : out.replies) EXPECT_EQ(r.bytes[0], c.command);
    }

    // A request too short for its MAC is not answered; a short one that has it
    // reads as zero-padded.
    const Datagram full = request(CmdDiscover, kEveryone);
    // Six bytes hold the command and only five bytes of the MAC. Seven is the shortest request
    // that can be answered, and the outcome's command is -1 when even that is missing.
    EXPECT_EQ(handleRequest(fleet_, std::span(full.data(), 6)).command, -1);
    EXPECT_TRUE(handleRequest(fleet_, std::span(full.data(), 6)).replies.empty());
    EXPECT_EQ(handleRequest(fleet_, std::span(full.data(), 7)).replies.size(), 2u);
}

TEST_F(FleetReplies, AnUnpluggedApplianceHearsNothingUntilItIsBack) {
    const auto answered = [&](int command, const Mac& target) {
        std::vector<std::string> names;
        for (const auto& r : send(request(command, target)).replies) names.push_back(fleet_[r.appliance].name);
        return names;
    };
    // By name, or by MAC in either spelling; comments and blank lines name nobody.
    for (const char* list : {"stick\n", "# off for the test\n\n  02-00-00-00-00-02 \r\n"}) {
        // Each call replaces the previous list. The second list names the stick by MAC with
        // dashes, extra spaces and a carriage return, and must have the same effect as its plain
        // name.
        applyUnplugged(fleet_, list);
        EXPECT_EQ(answered(CmdDiscover, kEveryone), std::vector<std::string>{"kvm"}) << list;
        EXPECT_TRUE(answered(CmdLocalControlInfo, kStick).empty()) << list;
    }
    // An unplugged appliance keeps what it was set to.
    EXPECT_EQ(ask(setStatic(kKvm, "10.77.9.9"))[7], 0);
    applyUnplugged(fleet_, "kvm\nstick\n");
    EXPECT_TRUE(answered(CmdDiscover, kEveryone).empty());
    // An empty list plugs everything back in. The third appliance stays out of the answers because
    // its own configuration makes it silent.
    applyUnplugged(fleet_, "");
    EXPECT_EQ(answered(CmdDiscover, kEveryone), (std::vector<std::string>{"kvm", "stick"}));
    EXPECT_EQ(textAt(discoveryOf(kKvm), 75), "10.77.9.9");
}

TEST_F(FleetReplies, StaticSettingsShowInTheNextDiscoveryAfterTheRestartPolls) {
    // Without a change there is nothing to wait for, so the two configured polls are not used up
    // here. The countdown starts with the set command.
    EXPECT_EQ(ask(request(CmdRestartNetwork, kKvm))[7], 0) << "network up before any change";
    EXPECT_EQ(ask(setStatic(kKvm, "10.77.9.9"))[7], 0);

    // Asked before any restart poll: this appliance has no apply_after_restart, so the new
    // addresses show at once while the restart is still pending.
    const auto r = discoveryOf(kKvm);
    EXPECT_EQ(r[74], 0);
    EXPECT_EQ(textAt(r, 75), "10.77.9.9");
    EXPECT_EQ(textAt(r, 95), "255.255.255.0");
    EXPECT_EQ(textAt(r, 115), "10.77.9.1");
    EXPECT_EQ(textAt(r, 135), "10.77.9.2");

    // restart_polls 2: two "not yet", then up for good.
    std::vector<int> polls;
    // Four polls are two more than the pending count, which shows that the answer stays 0 once the
    // network is up.
    for (int i = 0; i < 4; ++i) polls.push_back(ask(request(CmdRestartNetwork, kKvm))[7]);
    EXPECT_EQ(polls, (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(FleetReplies, DhcpRequestKeepsTheAddressesAndSetsTheFlag) {
    Datagram d = request(CmdSetNetwork, kKvm);
    // Only the DHCP flag is set and the address fields stay empty. The appliance must not take
    // those empty fields over its current address.
    d[7] = 1;
    EXPECT_EQ(ask(d)[7], 0);
    const auto r = discoveryOf(kKvm);
    EXPECT_EQ(r[74], 1);
    EXPECT_EQ(textAt(r, 75), "10.77.30.41");
}

TEST_F(FleetReplies, RefusedSettingsLeaveTheApplianceAsItWas) {
    // A malformed address is turned down by the appliance itself.
    EXPECT_EQ(ask(setStatic(kKvm, "10.77.9"))[7], 1);
    // The refused request must change nothing, not even the fields that were well formed.
    EXPECT_EQ(textAt(discoveryOf(kKvm), 75), "10.77.30.41");
    EXPECT_EQ(ask(request(CmdRestartNetwork, kKvm))[7], 0) << "no restart after a refusal";

    // A configured failing status stands for a refusal too.
    EXPECT_EQ(ask(setStatic(kStick, "10.77.9.9"))[7], 7);
    // The fleet file gives the stick status 7 for command 3. The address sent was valid, so the
    // configured status alone keeps DHCP on and the old address in place.
    const auto s = discoveryOf(kStick);
    EXPECT_EQ(s[74], 1);
    EXPECT_EQ(textAt(s, 75), "10.77.10.21");
}

TEST_F(FleetReplies, WriteSnMacMovesTheApplianceToItsNewMac) {
    const Mac fresh{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    Datagram d = request(CmdWriteSnMac, kKvm);
    // The new MAC goes in bytes 7 to 12 and the twelve-digit serial number follows at 13.
    std::copy(fresh.begin(), fresh.end(), d.begin() + 7);
    putText(d, 13, "123456789012");
    EXPECT_EQ(ask(d)[7], 0);

    // Found by its header MAC, so the appliance already answers under the new address.
    const auto r = discoveryOf(fresh);
    // The write also replaces the separate shown MAC, which ended in a1 before.
    EXPECT_EQ(macAt(r, 48), fresh);
    EXPECT_EQ(textAt(r, 7), "123456789012");
    EXPECT_TRUE(send(request(CmdLocalControlInfo, kKvm)).replies.empty()) << "old MAC no longer answers";
    EXPECT_EQ(send(request(CmdLocalControlInfo, fresh)).replies.size(), 1u);
}

TEST_F(FleetReplies, IgnoreSnMacAnswersTheWriteButKeepsTheIdentity) {
    Datagram d = request(CmdWriteSnMac, kStick);
    // The length is given because the MAC starts with a zero byte, and a plain C string would end
    // there.
    putText(d, 7, std::string("\x00\x11\x22\x33\x44\x55", 6));
    putText(d, 13, "123456789012");
    // The write is answered as a success although nothing is stored; only the discovery below
    // tells the difference.
    EXPECT_EQ(ask(d)[7], 0);
    const auto r = discoveryOf(kStick);
    EXPECT_EQ(macAt(r, 48), kStick);
    EXPECT_EQ(textAt(r, 7), "301900001234");
}

TEST_F(FleetReplies, FactoryResetRestoresSettingsButNotIdentity) {
    // The network and WiFi settings have to go first: they are addressed to the old MAC, which
    // stops answering once the write below is done.
    ask(setStatic(kKvm, "10.77.9.9"));
    ask(setWifi({0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x10}, "Office", "office2024"));
    Datagram write = request(CmdWriteSnMac, kKvm);
    putText(write, 7, std::string("\x02\x00\x00\x00\x00\x09", 6));
    putText(write, 13, "999999999999");
    // The return value is not needed, but ask still checks that there was exactly one reply.
    ask(write);
    const Mac moved{2, 0, 0, 0, 0, 9};

    // Sent to the new MAC, since the appliance has already moved there.
    EXPECT_EQ(ask(request(CmdFactoryReset, moved))[7], 0);
    const auto r = discoveryOf(moved);
    // The address returns to the one from the fleet file, while the written MAC and serial number
    // stay.
    EXPECT_EQ(textAt(r, 75), "10.77.30.41");
    EXPECT_EQ(textAt(r, 7), "999999999999");
    EXPECT_EQ(ask(request(CmdWifiScan, moved))[1199], 0) << "WiFi connection forgotten";
    // The static settings had left two restart polls pending, so a reset that kept them would
    // answer 1 here.
    EXPECT_EQ(ask(request(CmdRestartNetwork, moved))[7], 0) << "no pending restart";
}

// Pairs a scan command with the byte layout of its reply, so that one loop can check both forms.
struct ListCase {
    int command;
    layout::WifiListLayout l;
};

TEST_F(FleetReplies, WifiScanListsInBothForms) {
    const ListCase forms[] = {{CmdWifiScan, layout::kScanList}, {CmdWifiScanExt, layout::kScanListExt}};
    for (const auto& [command, l] : forms) {
        SCOPED_TRACE(command);
        const auto r = ask(request(command, kKvm));
        // Byte 7 holds the number of networks. Fatal, because both entries are read below.
        ASSERT_EQ(r[7], 2);
        // Entries start right after the count, and the second begins one entry size later. Within
        // an entry the BSSID takes the first six bytes and the name follows.
        const std::size_t e0 = 8, e1 = 8 + l.entrySize;
        EXPECT_EQ(macAt(r, e0), (Mac{0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x10}));
        EXPECT_EQ(textAt(r, e0 + 6), "Office");
        EXPECT_EQ(r[e0 + l.securedByte], 1);
        EXPECT_EQ(r[e0 + l.securityByte], 4);
        // Signal strength is a signed byte: -41 travels as 215, so it has to be cast back before
        // comparing.
        EXPECT_EQ(static_cast<std::int8_t>(r[e0 + l.rssiByte]), -41);
        // The second network leaves out "secured" and counts as open, even though it has a
        // security value of 3.
        EXPECT_EQ(r[e1 + l.securedByte], 0);
        EXPECT_EQ(static_cast<std::int8_t>(r[e1 + l.rssiByte]), -80);
        EXPECT_EQ(r[l.connected], 0);
        // An offset of 0 means that this form has no such byte.
        if (l.extraByte) {
            EXPECT_EQ(r[e0 + l.extraByte], 6);
        }
        // The short form has room for 24 bytes: the cut falls before the
        // first CJK character rather than through it.
        EXPECT_EQ(textAt(r, e1 + 6), command == CmdWifiScan ? "abcdefghijklmnopqrstuv" : "abcdefghijklmnopqrstuv办公");
    }

    EXPECT_EQ(ask(setWifi({0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x10}, "Office", "office2024"))[7], 0);
    // No network test is polled after the join, yet both lists already report the connection. The
    // connect_polls wait holds back only the network test.
    for (const auto& [command, l] : forms) {
        SCOPED_TRACE(command);
        const auto r = ask(request(command, kKvm));
        EXPECT_EQ(r[l.connected], 1);
        EXPECT_EQ(macAt(r, l.connBssid), (Mac{0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x10}));
        EXPECT_EQ(textAt(r, l.connSsid), "Office");
        EXPECT_EQ(static_cast<std::int8_t>(r[l.connRssi]), -41);
        if (l.connExtra) {
            EXPECT_EQ(r[l.connExtra], 6);
        }
    }
}

TEST_F(FleetReplies, WifiListsStopAtTheirCapacity) {
    auto& networks = fleet_[0].networks;
    // The fleet is changed directly to get more networks than either form can hold. 40 has to stay
    // above both capacities, or the count in byte 7 would be 40 and not the capacity.
    networks.resize(40, networks[0]);
    const ListCase forms[] = {{CmdWifiScan, layout::kScanList}, {CmdWifiScanExt, layout::kScanListExt}};
    for (const auto& [command, l] : forms) {
        const auto r = ask(request(command, kKvm));
        EXPECT_EQ(r[7], l.capacity);
        // Checks the layout itself: the count byte and header take 8 bytes, and the full set of
        // entries must end at or before the connection flag.
        EXPECT_LE(8 + l.capacity * l.entrySize, l.connected) << "entries end before the connection block";
        EXPECT_EQ(textAt(r, 8 + (l.capacity - 1) * l.entrySize + 6), "Office") << "the last entry that fits";
        // Nothing is connected, so a value here would mean that an entry had run over into the
        // connection block.
        EXPECT_EQ(r[l.connected], 0);
    }
}

TEST_F(FleetReplies, SetWifiJoinsAndTheCheckReportsIt) {
    const Mac office{0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x10};
    // Wrong password: accepted, but the join fails.
    EXPECT_EQ(ask(setWifi(office, "Office", "wrong-pass"))[7], 0);
    // Asked twice on purpose. A good join also answers 0 on its first poll because connect_polls
    // is 1, so only the second 0 shows that the join failed.
    EXPECT_EQ(wifiConnected(), 0);
    EXPECT_EQ(wifiConnected(), 0);

    // Right password: one "not yet" (connect_polls 1), then connected.
    EXPECT_EQ(ask(setWifi(office, "Office", "office2024"))[7], 0);
    EXPECT_EQ(wifiConnected(), 0);
    EXPECT_EQ(wifiConnected(), 1);

    // A typed name (no BSSID) is found in the list by name.
    EXPECT_EQ(ask(setWifi({}, "abcdefghijklmnopqrstuv办", ""))[7], 0);  // cut to the 25-byte field
    // The name sent is 22 letters and one three-byte character, 25 bytes in all, so it fills its
    // field without a terminator and must match as the start of the longer listed name.
    const auto r = ask(request(CmdWifiScan, kKvm));
    EXPECT_EQ(macAt(r, 1200), (Mac{0xa4, 0x3e, 0x51, 0x0c, 0x22, 0x11}));
    // The reply gives the full 28-byte name from the list, not the cut one that was sent.
    EXPECT_EQ(textAt(r, 1206), "abcdefghijklmnopqrstuv办公");
}

TEST_F(FleetReplies, NetworkTestAndLocalControlCarryTheFleetValues) {
    Datagram test = request(CmdNetworkTest, kKvm);
    test[7] = '2';  // the record's first SN character, as the network test sends it
    auto r = ask(test);
    // The character '2' is byte value 50 and not selector 2, so the answer is the configured
    // selector 1, LAN 1 and internet 0, not the WiFi state.
    EXPECT_EQ((std::vector<int>{r[7], r[8], r[9]}), (std::vector<int>{1, 1, 0}));

    r = ask(request(CmdLocalControlInfo, kKvm));
    // The port is sent high byte first: 5555 is 0x15B3, so 0x15 comes before 0xB3.
    EXPECT_EQ(r[7], 0x15);
    EXPECT_EQ(r[8], 0xB3);
    EXPECT_EQ(textAt(r, 9), "7QK2");
    EXPECT_EQ(r[14], 1);
    EXPECT_EQ(r[15], 0);
}

TEST_F(FleetReplies, SetModeTakesKnownModesOnly) {
    Datagram d = request(CmdSetMode, kKvm);
    d[7] = 2;
    // Port 8080 is 0x1F90, high byte first. The server name starts at 10 and the DNS address at
    // 110.
    d[8] = 0x1F;
    d[9] = 0x90;
    putText(d, 10, "sdk.example.test");
    putText(d, 110, "10.77.0.1");
    EXPECT_EQ(ask(d)[7], 0);
    // Read from the fleet's own settings, to check what was stored and not only the status.
    EXPECT_EQ(fleet_[0].settings.mode.mode, 2);
    EXPECT_EQ(fleet_[0].settings.mode.port, 8080);
    EXPECT_EQ(fleet_[0].settings.mode.server, "sdk.example.test");

    // Only the mode changes, so the refusal is due to that value alone and the stored mode must
    // remain 2.
    d[7] = 4;
    EXPECT_NE(ask(d)[7], 0);
    EXPECT_EQ(fleet_[0].settings.mode.mode, 2);
}

TEST_F(FleetReplies, DiagnosisTruncationAndDelays) {
    // Uses send and not ask, because the delay belongs to the reply and not to its bytes.
    auto diag = send(request(CmdDiagnose, kStick));
    ASSERT_EQ(diag.replies.size(), 1u);
    EXPECT_EQ(textAt(diag.replies[0].bytes, 7), R"([{"cause":"x","link":"3"}])");
    // The delay given for command 2 wins over the default of 5.
    EXPECT_EQ(diag.replies[0].delayMs, 1500);

    auto info = send(request(CmdLocalControlInfo, kStick));
    ASSERT_EQ(info.replies.size(), 1u);
    // Seven bytes are just the command and the MAC: the reply has its header but no parameters.
    EXPECT_EQ(info.replies[0].bytes.size(), 7u);
    EXPECT_EQ(info.replies[0].delayMs, 5);
}

// One reply length for the whole appliance, a command's own over it: a box
// still listed whole that answers every write with an empty datagram.
TEST(FleetTruncate, ADefaultLengthForEveryReplyWithoutOneOfItsOwn) {
    Json::Value doc;
    std::string errors;
    // A fleet may also be a bare array, without the "appliances" object around it.
    std::istringstream in(R"([{"type":"Kvm", "mac":"02:00:00:00:00:08", "sn":"no sn",
                               "truncate":{"default":0, "1":1331, "15":7}, "ignore_sn_mac":true}])");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    auto fleet = parseFleet(doc, errors);
    ASSERT_TRUE(fleet) << errors;
    const Mac box{2, 0, 0, 0, 0, 8};
    // Commands 1 and 15 have lengths of their own, and the rest fall back to the default of 0.
    // Parameters are left empty because only the reply length is checked.
    const std::pair<int, std::size_t> lengths[] = {
        {CmdDiscover, kDatagramSize}, {CmdWriteSnMac, 0}, {CmdSetNetwork, 0}, {CmdSetMode, 7}, {CmdSetWifi, 0}};
    for (const auto& [command, length] : lengths) {
        const auto out = handleRequest(*fleet, request(command, command == CmdDiscover ? kEveryone : box));
        // A reply cut to zero bytes still counts as a reply, unlike silence, where the list is
        // empty.
        ASSERT_EQ(out.replies.size(), 1u) << command;
        EXPECT_EQ(out.replies[0].bytes.size(), length) << command;
    }
}

// A lost reply: the command is carried out, its reply never goes; the
// other commands answer as usual.
TEST(FleetLostReply, TheSaveTakesButItsReplyNeverGoes) {
    Json::Value doc;
    std::string errors;
    std::istringstream in(R"([{"type":"DdnsStick", "mac":"02:00:00:00:00:06", "ip":"10.77.10.6", "lost_reply":[3]}])");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    auto fleet = parseFleet(doc, errors);
    ASSERT_TRUE(fleet) << errors;
    const Mac stick{2, 0, 0, 0, 0, 6};
    Datagram save = request(CmdSetNetwork, stick);
    putText(save, 8, "10.77.10.60");
    putText(save, 28, "255.255.0.0");
    EXPECT_TRUE(handleRequest(*fleet, save).replies.empty());
    // Discovery is the only way to see that the save took effect, as the command itself returned
    // nothing.
    const auto listed = handleRequest(*fleet, request(CmdDiscover, kEveryone));
    ASSERT_EQ(listed.replies.size(), 1u);
    EXPECT_EQ(textAt(listed.replies[0].bytes, 75), "10.77.10.60");
    EXPECT_EQ(handleRequest(*fleet, request(CmdRestartNetwork, stick)).replies.size(), 1u);

    std::istringstream bad(R"([{"type":"DdnsStick", "mac":"02:00:00:00:00:06", "lost_reply":3}])");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), bad, &doc, &errors)) << errors;
    // A bare number in place of a list is rejected, and the error has to name the key.
    EXPECT_FALSE(parseFleet(doc, errors));
    EXPECT_NE(errors.find("lost_reply"), std::string::npos) << errors;
}

TEST(FleetRestart, SilentForItsRoundsThenBackWithTheNewAddress) {
    Json::Value doc;
    std::string errors;
    std::istringstream in(R"([{"type":"DdnsStick", "mac":"02:00:00:00:00:07", "sn":"301900007777", "ip":"10.77.10.7",
                               "restart":{"after":2, "silent":2, "ip":"10.77.10.99"}}])");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    auto fleet = parseFleet(doc, errors);
    ASSERT_TRUE(fleet) << errors;
    const Mac stick{2, 0, 0, 0, 0, 7};
    // Per discovery: the address answered with, or "" for no reply; while
    // down the appliance ignores addressed commands too.
    std::vector<std::string> rounds;
    std::vector<std::size_t> addressed;
    // Discoveries drive the restart: two are answered, two are missed, and then the appliance is
    // back with the new address. The addressed command sent in each round does not count, or the
    // silence would begin after the first round.
    for (int i = 0; i < 6; ++i) {
        const auto out = handleRequest(*fleet, request(CmdDiscover, kEveryone));
        rounds.push_back(out.replies.empty() ? "" : textAt(out.replies[0].bytes, 75));
        addressed.push_back(handleRequest(*fleet, request(CmdRestartNetwork, stick)).replies.size());
    }
    EXPECT_EQ(rounds, (std::vector<std::string>{"10.77.10.7", "10.77.10.7", "", "", "10.77.10.99", "10.77.10.99"}));
    EXPECT_EQ(addressed, (std::vector<std::size_t>{1, 1, 0, 0, 1, 1}));
}

// New wired settings show once the restart is over; a vanishing appliance
// answers that last poll and then nothing more.
TEST(FleetRestart, SettingsAfterTheRestartAndAnApplianceThatVanishes) {
    Json::Value doc;
    std::string errors;
    std::istringstream in(R"([
        {"type":"DdnsStick", "mac":"02:00:00:00:00:08", "ip":"192.168.1.88", "restart_polls":1, "apply_after_restart":true},
        {"type":"DdnsStick", "mac":"02:00:00:00:00:09", "ip":"192.168.1.88", "vanish_after_restart":true}])");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    auto fleet = parseFleet(doc, errors);
    ASSERT_TRUE(fleet) << errors;
    // Both appliances start with the same IP address, so only the MAC tells them apart.
    const Mac later{2, 0, 0, 0, 0, 8}, vanisher{2, 0, 0, 0, 0, 9};
    // Returns the number of replies and not the status: 1 for an appliance that answers, 0 for one
    // that is gone.
    const auto setTo = [&](const Mac& mac) {
        Datagram d = request(CmdSetNetwork, mac);
        putText(d, 8, "10.0.0.50");
        putText(d, 28, "255.255.255.0");
        return handleRequest(*fleet, d).replies.size();
    };
    const auto ipsListed = [&] {
        std::vector<std::string> ips;
        for (const auto& r : handleRequest(*fleet, request(CmdDiscover, kEveryone)).replies)
            ips.push_back(textAt(r.bytes, 75));
        return ips;
    };
    // Gives the status byte, or -1 when there is no reply, which keeps silence apart from "up" (0)
    // and "not yet" (1).
    const auto poll = [&](const Mac& mac) {
        const auto out = handleRequest(*fleet, request(CmdRestartNetwork, mac));
        return out.replies.empty() ? -1 : int{out.replies[0].bytes[7]};
    };
    EXPECT_EQ(setTo(later), 1u);
    EXPECT_EQ(ipsListed(), (std::vector<std::string>{"192.168.1.88", "192.168.1.88"}));
    EXPECT_EQ(poll(later), 1);  // not yet
    EXPECT_EQ(ipsListed()[0], "192.168.1.88");
    EXPECT_EQ(poll(later), 0);  // up: the new address from now on
    EXPECT_EQ(ipsListed()[0], "10.0.0.50");

    EXPECT_EQ(setTo(vanisher), 1u);
    EXPECT_EQ(ipsListed().size(), 2u);  // takes the address at once, as appliances do by default
    EXPECT_EQ(poll(vanisher), 0);
    EXPECT_EQ(ipsListed(), (std::vector<std::string>{"10.0.0.50"}));
    EXPECT_EQ(poll(vanisher), -1);
    EXPECT_EQ(setTo(vanisher), 0u);
}

TEST(RequestLog, EntryNamesTheRequestAndItsParameters) {
    // Built without the parser, so what is not set here keeps its default value.
    Fleet fleet(1);
    fleet[0].name = "kvm";
    fleet[0].mac = kKvm;
    fleet[0].settings.wired.ip = "10.77.0.5";
    fleet[0].settings.wired.mask = "255.255.0.0";

    // DHCP with a leftover address byte: that byte is not part of the request.
    Datagram d = request(CmdSetNetwork, kKvm);
    d[7] = 1;
    d[8] = '1';
    auto out = handleRequest(fleet, d);
    // The braces hold what the receiver knows about the request: time, sender, interface and
    // length. The rest of the entry comes from the outcome and the fleet.
    const auto e = requestLogEntry({12, "10.77.0.1:6063", "veth0", 1331}, out, fleet);
    EXPECT_EQ(e["t"].asInt(), 12);
    EXPECT_EQ(e["cmd"].asInt(), 3);
    EXPECT_EQ(e["mac"].asString(), "02:00:00:00:00:01");
    EXPECT_EQ(e["from"].asString(), "10.77.0.1:6063");
    EXPECT_EQ(e["if"].asString(), "veth0");
    EXPECT_EQ(e["len"].asInt(), 1331);
    EXPECT_EQ(e["answered"][0].asString(), "kvm");
    EXPECT_EQ(e["fields"]["dhcp"].asInt(), 1);
    // With DHCP on, the address fields are unused, so the leftover byte at offset 8 is counted and
    // its position reported.
    EXPECT_EQ(e["stray"].asInt(), 1);
    EXPECT_EQ(e["first_stray"].asInt(), 8);

    const auto line = requestLogLine(e);
    // An entry must stay on one line, so that the log can be read line by line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.front(), '{');
}

TEST(RequestLog, SetCommandFieldsAreDecoded) {
    Datagram wifi = request(CmdSetWifi, kKvm);
    wifi[7] = 0xa4;
    // The literal is split because a hex escape takes in every hex digit that follows, and "A" and
    // "B" would become part of it.
    putText(wifi, 13,
            std::string("\xB0\xEC"
                        "AB",
                        4));  // not UTF-8: kept as hex as well
    wifi[38] = 1;
    wifi[39] = 4;
    putText(wifi, 40, "12345678901234567890");  // fills the field, no terminator
    auto f = decodeRequestFields(wifi);
    EXPECT_EQ(f["bssid"].asString(), "a4:00:00:00:00:00");
    // Each of the two invalid bytes becomes one replacement character, and the letters after them
    // are kept.
    EXPECT_EQ(f["ssid"].asString(),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "AB");
    EXPECT_EQ(f["ssid_hex"].asString(), "b0ec4142");
    EXPECT_EQ(f["secured"].asInt(), 1);
    EXPECT_EQ(f["password"].asString(), "12345678901234567890");
    // The name, the security bytes and the full 20-byte password all belong to a secured request,
    // so nothing is left over.
    EXPECT_TRUE(strayRequestBytes(wifi).empty());
    // Clearing the flag leaves just the 20 password bytes unexplained; the security byte at 39 is
    // still accepted.
    wifi[38] = 0;
    EXPECT_EQ(strayRequestBytes(wifi).size(), 20u) << "a password without the secured flag is stray";

    Datagram mode = request(CmdSetMode, kKvm);
    mode[7] = 2;
    mode[8] = 0x1F;
    mode[9] = 0x90;
    putText(mode, 10, "10.77.0.9");
    putText(mode, 110, "10.77.0.1");
    f = decodeRequestFields(mode);
    EXPECT_EQ(f["mode"].asInt(), 2);
    EXPECT_EQ(f["port"].asInt(), 8080);
    EXPECT_EQ(f["server"].asString(), "10.77.0.9");
    EXPECT_EQ(f["dns"].asString(), "10.77.0.1");

    Datagram write = request(CmdWriteSnMac, kKvm);
    putText(write, 7, std::string("\x00\x11\x22\x33\x44\x55", 6));
    putText(write, 13, "123456789012");
    f = decodeRequestFields(write);
    EXPECT_EQ(f["mac"].asString(), "00:11:22:33:44:55");
    EXPECT_EQ(f["sn"].asString(), "123456789012");

    // Discovery takes no parameters, so the result is null and not an empty object.
    EXPECT_TRUE(decodeRequestFields(request(CmdDiscover, kEveryone)).isNull());
}

}  // namespace
