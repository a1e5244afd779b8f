// Exchanges over real sockets with the stand-in fleet. Each suite expects the
// fleet that its ctest entry starts (tests/fleets/).
#include "device/DeviceCommands.h"
#include "device/DevicePresentation.h"
#include "device/ExchangeEngine.h"
#include "device/UdpExchange.h"
#include "device/ops/Operations.h"
#include "tests/support/NetnsGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One discovery on the wire, on the calling thread, as the engine sends it:
// the replies in `area` (kDiscoveryAreaSize bytes, zeroed first), their
// number, or -1 when the request was not sent.
int discoverOn(const std::string& local, std::uint8_t* area) {
    static const std::atomic<bool> never{false};
    const ExchangeRequest q = ops::Discover();
    std::memset(area, 0, kDiscoveryAreaSize);
    return udpTransport(local, q.datagram.data(), q.timeoutMs, q.maxReplies, area, never).count;
}

// One request through an engine of its own over `transport`.
ExchangeResult exchangeOn(const std::string& local, const ExchangeRequest& request,
                          ExchangeTransport transport = udpTransport) {
    CExchangeEngine engine(local, std::move(transport));
    return exchangeAndWait(engine, request, 30s);
}

std::mutex g_messagesLock;
std::string g_messages;

void captureMessage(const char* message) {
    std::lock_guard<std::mutex> guard(g_messagesLock);
    g_messages += message;
}

class LanTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::insidePrivateNetwork()) << "run under scripts/netns-run";
        local_ = testsupport::hostAddress();
        ASSERT_FALSE(local_.empty());
        {
            std::lock_guard<std::mutex> guard(g_messagesLock);
            g_messages.clear();
        }
        setExchangeMessageSink(captureMessage);
    }
    void TearDown() override { setExchangeMessageSink(nullptr); }

    std::string messages() {
        std::lock_guard<std::mutex> guard(g_messagesLock);
        return g_messages;
    }

    std::vector<DeviceRecord> discover(int* countOut = nullptr) {
        auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
        const int n = discoverOn(local_, area.get());
        if (countOut) *countOut = n;
        return n > 0 ? uniqueReplies(area.get(), n) : std::vector<DeviceRecord>{};
    }

    static long msSince(Clock::time_point t) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
    }

    std::string local_;
};

// ---- a LAN where nothing answers -------------------------------------------

using EmptyLan = LanTest;

TEST_F(EmptyLan, DiscoveryEndsAfterTwoSecondsOfSilence) {
    const auto start = Clock::now();
    int count = -5;
    discover(&count);
    const long elapsed = msSince(start);
    EXPECT_EQ(count, 0);
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(messages(), "");
}

TEST_F(EmptyLan, SecondConcurrentExchangeFailsAtBind) {
    std::atomic<int> first{-5};
    std::thread t([&] {
        auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
        first = discoverOn(local_, area.get());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    EXPECT_EQ(discoverOn(local_, area.get()), -1);
    EXPECT_EQ(messages(), "Error: bind\n");
    t.join();
    EXPECT_EQ(first.load(), 0);  // undisturbed by the failed one
}

TEST_F(EmptyLan, SilenceReadsAsNoAnswer) {
    DeviceRecord r;
    std::memset(r.data() + 1, 0x42, 6);
    const ExchangeResult written = exchangeOn(local_, ops::request(CmdWriteSnMac, r));
    EXPECT_EQ(written.count, 0);
    EXPECT_EQ(ops::ReadWriteSnMac(written), ops::SetOutcome::NoAnswer);
    EXPECT_FALSE(ops::ReadRestartPoll(exchangeOn(local_, ops::request(CmdRestartNetwork, r))));
    const ExchangeResult info = exchangeOn(local_, ops::LocalControl(r));
    EXPECT_EQ(info.count, 0);
    EXPECT_FALSE(ops::ReadLocalControl(info).available());
}

// ---- three appliances --------------------------------------------------------

using ThreeAppliances = LanTest;

TEST_F(ThreeAppliances, DiscoveryListsEachOnce) {
    int count = 0;
    const auto records = discover(&count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(records.size(), 3u);
}

TEST_F(ThreeAppliances, SetNetworkShowsInTheNextDiscovery) {
    auto records = discover();
    ASSERT_FALSE(records.empty());
    DeviceRecord request = records[0];
    const std::string sn(request.sn());
    writeWiredSettings(request, {false, "10.77.9.9", "255.255.0.0", "10.77.0.254", "10.77.0.254"});
    const ExchangeResult set = exchangeOn(local_, ops::request(CmdSetNetwork, request));
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(ops::ReadSetNetwork(set), ops::SetOutcome::Accepted);

    records = discover();
    bool seen = false;
    for (const DeviceRecord& r : records) {
        if (r.sn() != sn) continue;
        seen = true;
        EXPECT_EQ(r.ip(), "10.77.9.9");
        EXPECT_FALSE(r.isDhcp());
        EXPECT_EQ(r.gateway(), "10.77.0.254");
    }
    EXPECT_TRUE(seen);
}

// The addressed commands take one reply; this transport listens on for up to
// ten (a second of silence ends it), so that any other appliance's answer
// shows, and remembers whose replies came.
std::vector<MacAddress> g_repliers;

TransportResult listenForEveryReply(const std::string& local, const std::uint8_t* request, int timeoutMs,
                                    int /*maxReplies*/, std::uint8_t* replyArea, const std::atomic<bool>& abort) {
    constexpr int kListen = 10;
    auto area = std::make_unique<std::uint8_t[]>(kListen * kDatagramSize);
    TransportResult r = udpTransport(local, request, std::min(timeoutMs, 1000), kListen, area.get(), abort);
    g_repliers.clear();
    for (int i = 0; i < r.count; ++i)
        g_repliers.push_back(DeviceRecord::fromBytes(area.get() + i * kDatagramSize, kDatagramSize).mac());
    std::memcpy(replyArea, area.get(), kDatagramSize);
    r.count = std::min(r.count, 1);
    r.lengths.resize(static_cast<std::size_t>(std::max(r.count, 0)));
    return r;
}

TEST_F(ThreeAppliances, AddressedCommandsReachOnlyTheirAppliance) {
    const auto records = discover();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(exchangeOn(local_, ops::NetworkTest(records[1]), listenForEveryReply).count, 1);
    EXPECT_EQ(g_repliers, std::vector<MacAddress>{records[1].mac()});
    EXPECT_EQ(exchangeOn(local_, ops::request(CmdRestartNetwork, records[2]), listenForEveryReply).count, 1);
    EXPECT_EQ(g_repliers, std::vector<MacAddress>{records[2].mac()});
}

// ---- a PC with two network adapters ------------------------------------------

using TwoAdapters = LanTest;

TEST_F(TwoAdapters, EachAdapterHearsTheFleetThroughItself) {
    const char* second = std::getenv("FENDREL_HOST_ADDR2");
    ASSERT_NE(second, nullptr);
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    EXPECT_EQ(discoverOn(local_, area.get()), 3);
    EXPECT_EQ(discoverOn(second, area.get()), 3);
    // Both adapters at once: the same port, but different local addresses, so
    // neither bind collides, and each hears only the replies on its own link.
    std::atomic<int> first{-5};
    std::thread t([&] {
        auto a = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
        first = discoverOn(local_, a.get());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int other = discoverOn(second, area.get());
    t.join();
    EXPECT_EQ(first.load(), 3);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(messages(), "");
}

// ---- more appliances than a discovery takes ----------------------------------

using ManyAppliances = LanTest;

// Every one of 150 answers is listed, through the engine as the front ends
// run it; and an exchange whose slots run out listens on until the silence
// and counts the replies it could not keep.
TEST_F(ManyAppliances, EveryReplyListedAndThoseBeyondTheBoundCounted) {
    const ops::Discovery d = ops::ReadDiscovery(exchangeAndWait(exchangeEngineFor(local_), ops::Discover()));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.replies, 150);
    EXPECT_EQ(d.devices.size(), 150u);
    EXPECT_EQ(d.unlisted, 0);

    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    const DeviceRecord request = buildRequest(CmdDiscover, DeviceRecord{});
    const std::atomic<bool> never{false};
    const TransportResult r = udpTransport(local_, request.data(), 2000, 100, area.get(), never);
    EXPECT_EQ(r.count, 100);
    EXPECT_EQ(r.lengths.size(), 100u);
    EXPECT_EQ(r.beyond, 50);
    EXPECT_EQ(uniqueReplies(area.get(), r.count).size(), 100u);
}

// ---- datagrams that are no proper reply ----------------------------------------

using NoisyLan = LanTest;

// A 2,000-byte reply first, then a datagram from a machine that is not an
// appliance, then two proper replies: each counts, and nothing ends the
// discovery early.
TEST_F(NoisyLan, OversizedAndStrayDatagramsCountAndDiscoveryGoesOn) {
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    ASSERT_EQ(discoverOn(local_, area.get()), 4);
    const std::string expected[] = {"201700000601", "", "301900000602", "401900000603"};
    for (int i = 0; i < 4; ++i) {
        const DeviceRecord r = DeviceRecord::fromBytes(area.get() + i * kDatagramSize, kDatagramSize);
        if (i == 1) {
            EXPECT_EQ(std::memcmp(r.data(), "not an appliance", 16), 0);
            continue;
        }
        EXPECT_EQ(r.sn(), expected[i]) << "slot " << i;
        // The long one's slot holds its first 1331 bytes, the padding beyond is gone.
        EXPECT_NE(r[kDatagramSize - 1], 0xA5) << "slot " << i;
    }
    EXPECT_EQ(messages(), "");
}

// ---- replies shorter than a datagram -------------------------------------------

using ShortReplies = LanTest;

TEST_F(ShortReplies, MissingBytesStayZero) {
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    ASSERT_EQ(discoverOn(local_, area.get()), 1);
    const DeviceRecord r = DeviceRecord::fromBytes(area.get(), kDatagramSize);
    // The reply ended at byte 30: the version and everything after it stay zero.
    for (std::size_t i = 30; i < kDatagramSize; ++i) ASSERT_EQ(r[i], 0) << i;
    EXPECT_FALSE(r.sn().empty());
}

// Through the exchange engine, as both programs read them: each reply comes
// with its length, and none is read past it.
TEST_F(ShortReplies, ThroughTheEngineACutReplyIsNoAnswer) {
    CExchangeEngine engine(local_);
    const ExchangeResult found = exchangeAndWait(engine, ops::Discover(), 30s);
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.length(0), 30u);
    EXPECT_TRUE(ops::ReadDiscovery(found).devices.empty()) << "a cut record lists no appliance";

    DeviceRecord box;
    std::memcpy(box.data() + record_field::Mac, "\x02\x7a\x21\x05\x00\x01", kMacSize);
    std::memcpy(box.data() + record_field::Family, "kvm", 3);
    const ExchangeResult written =
        exchangeAndWait(engine, ops::WriteSnMac(box, "02:7a:21:05:00:99", "201700000599").request, 30s);
    ASSERT_EQ(written.count, 1);
    EXPECT_EQ(written.length(0), 7u);
    EXPECT_EQ(written.outcome, ExchangeOutcome::NoAnswer);
    EXPECT_EQ(ops::ReadWriteSnMac(written), ops::SetOutcome::NoAnswer) << "byte 7 never came: no status";
    const ExchangeResult info = exchangeAndWait(engine, ops::LocalControl(box), 30s);
    EXPECT_EQ(info.length(0), 7u);
    EXPECT_FALSE(ops::ReadLocalControl(info).available());
}

}  // namespace
