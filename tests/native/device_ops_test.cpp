// The operations without a wire: what each builder refuses, what it sends,
// and how each reader reads the typed outcomes.
#include "device/ops/Operations.h"

#include <gtest/gtest.h>
#include "runtime/Texts.h"

#include <cstring>

namespace {

// Builds a record with a fixed MAC, SN, mask, gateway and DNS, so a test varies only the DHCP flag
// and the current IP. The unchanged cases below must repeat these exact texts. The strings are
// copied without a terminator, so reading them back relies on a new record being all zeros.
DeviceRecord applianceWith(bool dhcp, const char* ip = "10.77.10.21") {
    DeviceRecord r;
    std::memcpy(r.data() + record_field::Mac, "\x02\x7a\x31\x00\x10\x01", kMacSize);
    std::memcpy(r.data() + record_field::Sn, "202612150001", 12);
    r[record_field::Dhcp] = dhcp ? 1 : 0;
    std::memcpy(r.data() + record_field::Ip, ip, std::strlen(ip));
    std::memcpy(r.data() + record_field::Mask, "255.255.0.0", 11);
    std::memcpy(r.data() + record_field::Gateway, "10.77.0.1", 9);
    std::memcpy(r.data() + record_field::Dns, "10.77.0.1", 9);
    return r;
}

// One reply whose byte 7 is `status`, followed by `payload`, of which the
// first `length` bytes arrived.
ExchangeResult answered(std::uint8_t status, std::initializer_list<std::uint8_t> payload = {},
                        std::size_t length = kDatagramSize) {
    ExchangeResult r;
    r.outcome = status == 0 ? ExchangeOutcome::Answered : ExchangeOutcome::Refused;
    std::uint8_t reply[kDatagramSize] = {};
    reply[kPayloadOffset] = status;
    std::size_t at = kPayloadOffset;
    for (std::uint8_t b : payload) reply[at++] = b;
    r.addReply(reply, length);
    return r;
}

TEST(Ops, WiredSettingsRefuseSendOrSkip) {
    const DeviceRecord dhcpBox = applianceWith(true);
    const DeviceRecord staticBox = applianceWith(false);
    // The cases refer to the two records above instead of copying them, so both must outlive the
    // table. refusedInput counts the address inputs from zero in the order they are given: 0 is
    // the IP, 1 the mask, 3 the DNS. The same number picks the message from kAddressProblems.
    struct Case {
        const char* name;
        const DeviceRecord& device;
        ops::WiredInput input;
        int refusedInput;  // -1: none
        bool unchanged;
    } cases[] = {
        {"DHCP kept on DHCP, whatever its addresses", dhcpBox, {true, "", "", "", ""}, -1, true},
        {"static to DHCP", staticBox, {true, "", "", "", ""}, -1, false},
        {"the same static addresses",
         staticBox,
         {false, "10.77.10.21", "255.255.0.0", "10.77.0.1", "10.77.0.1"},
         -1,
         true},
        {"a new static address", staticBox, {false, "10.77.10.22", "255.255.0.0", "10.77.0.1", "10.77.0.1"}, -1, false},
        {"DHCP to static with its current address",
         dhcpBox,
         {false, "10.77.10.21", "255.255.0.0", "10.77.0.1", "10.77.0.1"},
         -1,
         false},
        {"a bad address", staticBox, {false, "10.77.10.256", "255.255.0.0", "10.77.0.1", "10.77.0.1"}, 0, false},
        {"an empty mask", staticBox, {false, "10.77.10.21", "", "10.77.0.1", "10.77.0.1"}, 1, false},
        {"a bad DNS", staticBox, {false, "10.77.10.21", "255.255.0.0", "10.77.0.1", "dns"}, 3, false},
    };
    // A plan ends in one of three ways: refused, unchanged or sent. Switching a DHCP box to static
    // with the address it already has still sends, because the DHCP flag differs even though the
    // four texts are equal.
    for (const Case& c : cases) {
        const ops::Plan p = ops::SetNetwork(c.device, c.input);
        EXPECT_EQ(p.refusedInput, c.refusedInput) << c.name;
        if (c.refusedInput >= 0) {
            EXPECT_EQ(p.refusal, texts::tr(ops::kAddressProblems[c.refusedInput])) << c.name;
        }
        EXPECT_EQ(p.unchanged, c.unchanged) << c.name;
        EXPECT_EQ(p.sends(), c.refusedInput < 0 && !c.unchanged) << c.name;
    }

    // The DNS differs from the gateway here, so a builder that put the gateway into the DNS field
    // would be caught.
    const ops::Plan p = ops::SetNetwork(staticBox, {false, "10.77.10.22", "255.255.0.0", "10.77.0.1", "10.77.0.2"});
    const DeviceRecord& sent = p.request.datagram;
    using namespace request_field;
    EXPECT_EQ(sent[0], CmdSetNetwork);
    EXPECT_EQ(sent.mac(), staticBox.mac());
    EXPECT_EQ(sent[WiredDhcp], 0);
    EXPECT_EQ(sent.textAt(WiredIp, WiredAddressSize), "10.77.10.22");
    EXPECT_EQ(sent.textAt(WiredDns, WiredAddressSize), "10.77.0.2");
    EXPECT_EQ(p.request.timeoutMs, 15000);
    EXPECT_TRUE(p.request.statusReply);
    // A DHCP request carries nothing but its flag.
    const ops::Plan dhcp = ops::SetNetwork(staticBox, {true, "", "", "", ""});
    // The box has static addresses of its own, so zeros here also show that none of them leaks
    // from its record into the request.
    for (std::size_t i = WiredIp; i < WiredEnd; ++i) ASSERT_EQ(dhcp.request.datagram[i], 0) << i;
    EXPECT_EQ(dhcp.request.datagram[WiredDhcp], 1);
}

// A save nobody answered, read back from a discovery: the appliance found
// by its MAC with what was sent, with its old settings, or not at all.
TEST(Ops, AnUnansweredSaveIsReadBackFromTheLan) {
    const DeviceRecord box = applianceWith(false);                   // 10.77.10.21 static
    const DeviceRecord moved = applianceWith(false, "10.77.10.22");  // what the save asks
    const DeviceRecord onDhcp = applianceWith(true, "10.77.33.7");   // took DHCP, got an address
    DeviceRecord other = applianceWith(false, "10.77.10.22");        // another box at the new address
    other[record_field::Mac + 5] = 0x99;
    DeviceRecord otherDns = moved;  // the address but not the DNS
    std::memcpy(otherDns.data() + record_field::Dns, "10.77.0.9", 9);
    const ExchangeRequest toStatic =
        ops::SetNetwork(box, {false, "10.77.10.22", "255.255.0.0", "10.77.0.1", "10.77.0.1"}).request;
    const ExchangeRequest toDhcp = ops::SetNetwork(box, {true, "", "", "", ""}).request;
    struct Case {
        const char* what;
        const ExchangeRequest& save;
        std::vector<DeviceRecord> lan;
        ops::ReadBack outcome;
        const char* ip;
    } cases[] = {
        {"listed with the new address", toStatic, {other, moved}, ops::ReadBack::Applied, "10.77.10.22"},
        {"listed with its old address", toStatic, {box}, ops::ReadBack::NotApplied, "10.77.10.21"},
        {"the new address, another DNS", toStatic, {otherDns}, ops::ReadBack::NotApplied, "10.77.10.22"},
        {"only another box at the new address", toStatic, {other}, ops::ReadBack::NotSeen, ""},
        {"nobody listed", toStatic, {}, ops::ReadBack::NotSeen, ""},
        {"DHCP taken, at the address it was given", toDhcp, {onDhcp}, ops::ReadBack::Applied, "10.77.33.7"},
        {"DHCP asked, still static", toDhcp, {box}, ops::ReadBack::NotApplied, "10.77.10.21"},
    };
    for (const Case& c : cases) {
        const ops::SaveReadBack r = ops::ReadBackSave(c.lan, c.save);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.ip, c.ip) << c.what;
    }
}

TEST(Ops, IdentityModeAndWifiRefusals) {
    const DeviceRecord kvm = applianceWith(true);
    EXPECT_EQ(ops::WriteSnMac(kvm, "00-11-22-33-44-55", "123456789012").refusal, "MAC格式有误！");
    EXPECT_EQ(ops::WriteSnMac(kvm, "00:11:22:33:44:55", "12345678901").refusal, "SN格式有误！");
    const ops::Plan write = ops::WriteSnMac(kvm, "AA:BB:CC:DD:EE:FF", "123456789012");
    ASSERT_TRUE(write.sends());
    EXPECT_EQ(write.request.datagram.mac(), kvm.mac()) << "addressed to the box itself";
    EXPECT_EQ(write.request.datagram[request_field::NewMac], 0xAA);
    EXPECT_EQ(write.request.datagram.textAt(request_field::NewSn, request_field::NewSnSize), "123456789012");

    const std::string longHost = std::string(100, 'a') + ".example";
    struct ModeCase {
        ops::ModeInput input;
        const char* refusal;
    } modes[] = {
        {{ops::Mode::Sdk, "bad host!", "9000", ""}, "SDK域名或者IP格式错误！"},
        {{ops::Mode::Sdk, longHost, "9000", ""}, "SDK域名或者IP格式错误！"},  // would be cut on the wire
        {{ops::Mode::Sdk, "sdk.example.net", "70000", ""}, "SDK端口错误！"},
        {{ops::Mode::Sdk, "sdk.example.net", "9000", "bad dns!"}, "DNS格式错误！"},
        {{ops::Mode::Sdk, "sdk.example.net", "9000", "10.0.0.1"}, ""},
        {{ops::Mode::Lan, "", "", ""}, ""},
    };
    for (const ModeCase& m : modes) EXPECT_EQ(ops::SetMode(kvm, m.input).refusal, m.refusal) << m.input.host;
    const ops::Plan sdk = ops::SetMode(kvm, {ops::Mode::Sdk, "sdk.example.net", "9000", "10.0.0.1"});
    using namespace request_field;
    EXPECT_EQ(sdk.request.datagram[Mode], 2);
    EXPECT_EQ(sdk.request.datagram[ModeSdkPort] * 256 + sdk.request.datagram[ModeSdkPort + 1], 9000);
    EXPECT_EQ(sdk.request.datagram.textAt(ModeSdkServer, ModeSdkServerSize), "sdk.example.net");

    WifiEntry open, secured;
    open.ssid = "cafe";
    secured.ssid = "office";
    secured.secured = true;
    struct WifiCase {
        const char* name;
        ops::WifiInput input;
        const char* refusal;
    } wifi[] = {
        {"nothing chosen or typed", {nullptr, "", "", 0}, ops::kWifiNoNetwork},
        {"a short password for a secured network", {&secured, "", "1234567", 7}, ops::kWifiPasswordShort},
        {"an open network needs none", {&open, "", "", 0}, ""},
        {"a typed name with a password is secured", {nullptr, "hidden", "short", 5}, ops::kWifiPasswordShort},
        {"a typed open name", {nullptr, "hidden", "", 0}, ""},
        {"a typed name of the field's 25 bytes", {nullptr, std::string(25, 'n'), "", 0}, ""},
        {"a typed name of 26 bytes", {nullptr, std::string(26, 'n'), "", 0}, ops::kWifiSsidLong},
        {"nine Chinese characters: 27 bytes, a cut would end mid-character",
         {nullptr, "办公室无线网络八字", "", 0},
         ops::kWifiSsidLong},
        {"eight Chinese characters and a letter: 25 bytes", {nullptr, "办公室无线网络八x", "", 0}, ""},
        {"eight Chinese characters and two letters: 26 bytes",
         {nullptr, "办公室无线网络八xy", "", 0},
         ops::kWifiSsidLong},
    };
    for (const WifiCase& w : wifi)
        EXPECT_EQ(ops::SetWifi(kvm, w.input).refusal, *w.refusal ? texts::tr(w.refusal) : "") << w.name;
    // A name that fits goes whole, never cut.
    const ops::Plan whole = ops::SetWifi(kvm, {nullptr, "办公室无线网络八x", "", 0});
    EXPECT_EQ(whole.request.datagram.textAt(13, kWifiSsidField), "办公室无线网络八x");
}

TEST(Ops, ReadersTellAnswersRefusalsAndSilenceApart) {
    // Two ways to have no reply: the request went out and nothing came back, or it was never sent.
    // The readers below must not merge them where the user needs to know which it was.
    ExchangeResult silence;
    silence.outcome = ExchangeOutcome::NoAnswer;
    ExchangeResult unsent;
    unsent.outcome = ExchangeOutcome::SendFailed;
    EXPECT_EQ(ops::ReadSetNetwork(answered(0)), ops::SetOutcome::Accepted);
    EXPECT_EQ(ops::ReadSetNetwork(answered(3)), ops::SetOutcome::Refused);
    EXPECT_EQ(ops::ReadWriteSnMac(silence), ops::SetOutcome::NoAnswer);
    EXPECT_EQ(ops::ReadSetMode(unsent), ops::SetOutcome::SendFailed);
    EXPECT_TRUE(ops::ReadRestartPoll(answered(0)));
    EXPECT_FALSE(ops::ReadRestartPoll(answered(1)));
    EXPECT_FALSE(ops::ReadRestartPoll(silence));
    // The second argument is the number of polls made so far: after 20 another follows, after 21
    // the polling stops even if the network is still down.
    EXPECT_TRUE(ops::RestartPollAgain(false, 20));
    EXPECT_FALSE(ops::RestartPollAgain(false, 21));
    // Status 5 makes the outcome Refused, yet the reader still returns true; only the lack of an
    // answer counts as failure.
    EXPECT_TRUE(ops::ReadFactoryReset(answered(5))) << "any answer to a reset is the reset";
    EXPECT_FALSE(ops::ReadFactoryReset(silence));
    EXPECT_FALSE(ops::ReadNetworkTest(silence).passed()) << "no answer reads as a failed LAN test";
    // The status is 2, so the outcome is Refused, but the connection is still read from the
    // payload bytes.
    EXPECT_TRUE(ops::ReadWifiConnected(answered(2, {2, 1, 0})));
    EXPECT_FALSE(ops::ReadWifiConnected(silence));
    EXPECT_FALSE(ops::ReadDiagnose(silence));
    EXPECT_FALSE(ops::ReadWifiScan(DeviceRecord{}, unsent)) << "a scan that was not sent is no empty list";
    // An unanswered scan gives a result with no entries, while the unsent one above gives no
    // result at all, so callers must test the result before using its list.
    ASSERT_TRUE(ops::ReadWifiScan(DeviceRecord{}, silence));
    EXPECT_TRUE(ops::ReadWifiScan(DeviceRecord{}, silence)->entries.empty());
}

// Each reader given its command's best answer (accepted, passed, available,
// a listed network, a text), of which only the first bytes arrived: whatever
// it would read from a byte that never came, it reads as no answer.
TEST(Ops, NoReaderTakesAByteThatDidNotArrive) {
    using Yes = bool (*)(const ExchangeResult&);
    struct Reader {
        const char* name;
        std::size_t needs;                            // the reply's bytes the reader reads
        std::initializer_list<std::uint8_t> payload;  // from byte 7 on
        Yes yes;
    } readers[] = {
        {"write-sn-mac",
         8,
         {0},
         [](const ExchangeResult& r) { return ops::ReadWriteSnMac(r) == ops::SetOutcome::Accepted; }},
        {"set-network",
         8,
         {0},
         [](const ExchangeResult& r) { return ops::ReadSetNetwork(r) == ops::SetOutcome::Accepted; }},
        {"set-wifi", 8, {0}, [](const ExchangeResult& r) { return ops::ReadSetWifi(r) == ops::SetOutcome::Accepted; }},
        {"set-mode", 8, {0}, [](const ExchangeResult& r) { return ops::ReadSetMode(r) == ops::SetOutcome::Accepted; }},
        {"restart poll", 8, {0}, [](const ExchangeResult& r) { return ops::ReadRestartPoll(r); }},
        {"reset", 8, {0}, [](const ExchangeResult& r) { return ops::ReadFactoryReset(r); }},
        {"network test", 10, {0, 1, 1}, [](const ExchangeResult& r) { return ops::ReadNetworkTest(r).lanPassed; }},
        {"WiFi connection check", 10, {2, 1, 0}, [](const ExchangeResult& r) { return ops::ReadWifiConnected(r); }},
        {"local control",
         19,
         {0x15, 0xB3, 'a', 'b'},
         [](const ExchangeResult& r) { return ops::ReadLocalControl(r).available(); }},
        {"diagnosis", 1259, {'o', 'k'}, [](const ExchangeResult& r) { return ops::ReadDiagnose(r).has_value(); }},
        {"WiFi scan",
         1307,
         {1, 0xA4, 0x3E, 0x51, 0x0C, 0x22, 0x10, 'n', 'e', 't'},
         [](const ExchangeResult& r) { return !ops::ReadWifiScan(DeviceRecord{}, r)->entries.empty(); }},
    };
    for (const Reader& reader : readers) {
        std::uint8_t reply[kDatagramSize] = {};
        std::size_t at = kPayloadOffset;
        for (std::uint8_t b : reader.payload) reply[at++] = b;
        for (std::size_t length :
             {std::size_t{0}, std::size_t{1}, std::size_t{7}, reader.needs - 1, reader.needs, kDatagramSize}) {
            ExchangeResult r;
            r.outcome = ExchangeOutcome::Answered;
            r.addReply(reply, length);
            EXPECT_EQ(reader.yes(r), length >= reader.needs) << reader.name << ", " << length << " bytes arrived";
        }
    }
}

TEST(Ops, DiscoveryKeepsFirstOfEachSnAndEveryReplyWithout) {
    ExchangeResult r;
    r.outcome = ExchangeOutcome::Answered;
    for (const char* sn : {"SN0000000001", "SN0000000002", "SN0000000001", "no sn", "no sn"}) {
        DeviceRecord d;
        std::memcpy(d.data() + record_field::Family, "kvm", 3);
        std::memcpy(d.data() + record_field::Sn, sn, std::strlen(sn));
        d[record_field::State] = r.count == 0 ? 1 : 0;
        r.addReply(d.data(), kDatagramSize);
    }
    // A record cut short (here after its SN and type) is no appliance's record.
    DeviceRecord cut;
    std::memcpy(cut.data() + record_field::Family, "kvm", 3);
    std::memcpy(cut.data() + record_field::Sn, "SN0000000003", 12);
    r.addReply(cut.data(), 30);
    const ops::Discovery d = ops::ReadDiscovery(r);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.replies, 6);
    ASSERT_EQ(d.devices.size(), 4u);
    EXPECT_EQ(d.devices[0].sn(), "SN0000000001");
    EXPECT_TRUE(d.devices[0].stateFlag()) << "the first reply of a duplicate SN wins";
    EXPECT_EQ(d.devices[1].sn(), "SN0000000002");
    EXPECT_TRUE(d.devices[2].hasNoSn());
    EXPECT_TRUE(d.devices[3].hasNoSn());

    ExchangeResult held;
    held.outcome = ExchangeOutcome::SendFailed;
    held.portInUse = true;
    held.failure = "UDP port 6063 on 10.77.0.1 is in use by another program";
    const ops::Discovery failed = ops::ReadDiscovery(held);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.portInUse);
    EXPECT_EQ(failed.failure, held.failure);
}

}  // namespace
