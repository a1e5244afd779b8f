// Every operation through the exchange engine over real sockets, against the
// sample fleet: the requests the programs send and what their readers make
// of the answers, with the log lines they write.
#include "device/DevicePresentation.h"
#include "device/ExchangeEngine.h"
#include "device/ops/Operations.h"
#include "runtime/Log.h"
#include "runtime/UdpSocket.h"
#include "tests/support/NetnsGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

class Exchanges : public testing::Test {
protected:
    static void SetUpTestSuite() {
        theLogger.SetDirectory("exchange-logs");
        ASSERT_TRUE(theLogger.Open("Fendrel"));
        ops::SetResetSettleMs(200);
        ops::SetRestartPollDelayMs(100);
        sys::startSockets();
    }
    static void TearDownTestSuite() {
        theLogger.Close();
        sys::stopSockets();
    }

    // A fatal failure here keeps the test body from running, so no discovery is sent outside a
    // private network.
    void SetUp() override { ASSERT_TRUE(testsupport::insidePrivateNetwork()) << "run under scripts/netns-run"; }

    static CExchangeEngine& engine() { return exchangeEngineFor(testsupport::hostAddress()); }
    // 30 seconds is longer than the 20 second diagnosis time-out, so a silent appliance ends as an
    // unanswered exchange and not as an expired wait.
    static ExchangeResult run(const ExchangeRequest& request) { return exchangeAndWait(engine(), request, 30s); }

    static std::vector<DeviceRecord> discover() {
        const ops::Discovery d = ops::ReadDiscovery(run(ops::Discover()));
        // Not fatal: after a failed discovery the caller still gets whatever list was read.
        EXPECT_TRUE(d.ok) << d.failure;
        return d.devices;
    }

    // Returns the first appliance of the type that has a serial number. If there is none it
    // records a failure and returns a default record, so the calling test goes on.
    static DeviceRecord find(const std::vector<DeviceRecord>& list, DeviceType type) {
        for (const DeviceRecord& r : list)
            if (deviceTypeOf(r) == type && !r.hasNoSn()) return r;
        ADD_FAILURE() << "no appliance of type " << type;
        return {};
    }

    static bool logged(const char* levelTag, const std::string& message) {
        // Binary mode keeps the CR LF line ends as written, and the match below relies on them.
        std::ifstream in(theLogger.CurrentPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // The line end is part of the match, so the message must be complete: looking for
        // "lc_reset" does not find a line reading "lc_reset 1".
        return s.str().find(std::string(levelTag) + "\t" + message + "\r\n") != std::string::npos;
    }
    static constexpr const char* kInfo = "- Info  -";
    static constexpr const char* kError = "* Error *";
};

TEST_F(Exchanges, DiscoveryListsEveryApplianceOnce) {
    const ExchangeResult r = run(ops::Discover());
    EXPECT_EQ(r.outcome, ExchangeOutcome::Answered);
    EXPECT_GE(r.count, 6);
    const ops::Discovery d = ops::ReadDiscovery(r);
    // Checked after ReadDiscovery because the reader writes this line. It logs the raw reply
    // count, which can be larger than the number of devices once duplicates are removed.
    EXPECT_TRUE(logged(kInfo, "discovery " + std::to_string(r.count)));
    EXPECT_EQ(d.devices.size(), uniqueReplies(r.replies.data(), r.count).size());
}

TEST_F(Exchanges, APortHeldByAnotherProgramIsSaidAsSuch) {
    sys::UdpSocket holder;
    ASSERT_TRUE(holder.open());
    // Takes the address and port the engine sends from, so its own attempt has to fail while the
    // holder is open.
    ASSERT_TRUE(holder.bind(testsupport::hostAddress().c_str(), kLocalPort));
    const ExchangeResult r = run(ops::Discover());
    EXPECT_EQ(r.outcome, ExchangeOutcome::SendFailed);
    EXPECT_TRUE(r.portInUse) << r.failure;
    EXPECT_NE(r.failure.find("6063"), std::string::npos) << r.failure;
    const ops::Discovery d = ops::ReadDiscovery(r);
    EXPECT_FALSE(d.ok);
    // A failed send is logged with length -1, as opposed to a count of replies.
    EXPECT_TRUE(logged(kError, "discovery failed len:-1"));
    holder.close();
    EXPECT_TRUE(ops::ReadDiscovery(run(ops::Discover())).ok) << "free again once the holder let go";
}

TEST_F(Exchanges, ACancelledDiagnosisLetsTheNextDiscoveryRunAtOnce) {
    // The router in the sample fleet answers its diagnosis; one that nobody
    // answers holds the wire for its whole 20 s time-out unless cancelled.
    DeviceRecord nobody;
    std::memset(nobody.data() + 1, 0x42, 6);
    struct Silent : IExchangeReceiver {
        bool heard = false;
        void OnExchangeDone(ExchangeResult&&) override { heard = true; }
    } closing;
    engine().Submit(ops::Diagnose(nobody), &closing);
    // Lets the diagnosis get onto the wire, so that the cancel meets a running exchange and not a
    // queued one.
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    engine().CancelFor(&closing);
    const ops::Discovery d = ops::ReadDiscovery(run(ops::Discover()));
    EXPECT_TRUE(d.ok);
    EXPECT_GE(d.devices.size(), 6u);
    // Well below the 20 seconds the diagnosis would have held the wire.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(closing.heard);
}

// An appliance that answers a closed dialog's request after all: its reply
// reaches whatever exchange holds the port next, and is no answer to it (a
// router's late diagnosis read as one more appliance made a row of zeros).
TEST_F(Exchanges, ALateAnswerToAnotherCommandIsNoReply) {
    // The undisturbed count, against which the run with stray replies is compared.
    const int fleet = run(ops::Discover()).count;
    std::uint32_t host = 0;
    for (const char* p = testsupport::hostAddress().c_str(); *p != '\0'; ++p) {
        unsigned part = 0;
        for (; *p >= '0' && *p <= '9'; ++p) part = part * 10 + static_cast<unsigned>(*p - '0');
        host = (host << 8) | part;
        // The digit loop may already have stopped on the terminator; without this break the outer
        // increment would step past it.
        if (*p == '\0') break;
    }
    std::thread late([host] {
        // The delay is meant to put the stray replies in the middle of the discovery started
        // below.
        std::this_thread::sleep_for(300ms);
        sys::UdpSocket sender;
        ASSERT_TRUE(sender.open());
        std::uint8_t reply[kDatagramSize] = {};
        for (const std::uint8_t command : {CmdDiagnose, CmdSetNetwork}) {
            reply[0] = command;
            EXPECT_EQ(sender.sendTo(reply, sizeof reply, host, kLocalPort), static_cast<long>(sizeof reply));
        }
    });
    const ExchangeResult r = run(ops::Discover());
    // Joined before the thread object goes out of scope, since destroying a joinable thread ends
    // the program.
    late.join();
    EXPECT_EQ(r.count, fleet);
    // What is checked: a command of the protocol other than the request's.
    EXPECT_TRUE(answersRequest(CmdDiscover, CmdDiscover));
    // A zero in byte 0 does not count as another command, so such a reply is still accepted. The
    // extended Wi-Fi scan likewise accepts an answer marked as the plain one.
    EXPECT_TRUE(answersRequest(CmdDiscover, 0));
    EXPECT_TRUE(answersRequest(CmdWifiScanExt, CmdWifiScan));
    EXPECT_FALSE(answersRequest(CmdSetNetwork, CmdWifiScan));
}

TEST_F(Exchanges, RouterDiagnosisAndWifiLists) {
    const auto list = discover();
    const DeviceRecord router = find(list, VpnRouter);
    const std::optional<std::string> text = ops::ReadDiagnose(run(ops::Diagnose(router)));
    ASSERT_TRUE(text);
    // Fatal, because front() below needs at least one character; that first character is the
    // status the log line shows.
    ASSERT_FALSE(text->empty());
    EXPECT_TRUE(logged(kInfo, std::string("lc_diag ") + text->front()));

    const auto routerWifi = ops::ReadWifiScan(router, run(ops::WifiScan(router)));
    ASSERT_TRUE(routerWifi);
    EXPECT_FALSE(routerWifi->entries.empty());

    const DeviceRecord box = find(list, DdnsBox);
    const auto boxWifi = ops::ReadWifiScan(box, run(ops::WifiScan(box)));
    ASSERT_TRUE(boxWifi);
    ASSERT_FALSE(boxWifi->entries.empty());

    ops::WifiInput join;
    // Points into boxWifi, which therefore has to stay alive until SetWifi has built the plan.
    join.chosen = &boxWifi->entries[0];
    join.password = "password1";
    // The length of the password above, 9 characters.
    join.passwordChars = 9;
    const ops::Plan plan = ops::SetWifi(box, join);
    // A plan need not contain a request to send, so this is checked before plan.request is used.
    ASSERT_TRUE(plan.sends());
    EXPECT_EQ(ops::ReadSetWifi(run(plan.request)), ops::SetOutcome::Accepted);
}

TEST_F(Exchanges, KvmOperations) {
    const DeviceRecord kvm = find(discover(), Kvm);
    (void)ops::ReadNetworkTest(run(ops::NetworkTest(kvm)));
    EXPECT_TRUE(ops::ReadLocalControl(run(ops::LocalControl(kvm))).available());

    const ops::Plan mode = ops::SetMode(kvm, {ops::Mode::Sdk, "sdk.example.net", "9000", "10.77.0.1"});
    ASSERT_TRUE(mode.sends());
    EXPECT_EQ(ops::ReadSetMode(run(mode.request)), ops::SetOutcome::Accepted);

    const ops::Plan write = ops::WriteSnMac(kvm, "02:7a:21:00:30:77", "202612150077");
    ASSERT_TRUE(write.sends());
    EXPECT_EQ(ops::ReadWriteSnMac(run(write.request)), ops::SetOutcome::Accepted);
    bool moved = false;
    // Acceptance is just the appliance's word; a fresh discovery has to show the new serial number
    // before the write counts as done.
    for (const DeviceRecord& r : discover()) moved |= r.sn() == "202612150077";
    EXPECT_TRUE(moved);
}

TEST_F(Exchanges, NetworkChangeRestartAndReset) {
    const DeviceRecord stick = find(discover(), DdnsStick);
    const ops::Plan set = ops::SetNetwork(stick, {false, "10.77.11.11", "255.255.0.0", "10.77.0.1", "10.77.0.1"});
    ASSERT_TRUE(set.sends());
    EXPECT_EQ(ops::ReadSetNetwork(run(set.request)), ops::SetOutcome::Accepted);

    // Polled until the appliance reports its network up.
    int polls = 0;
    bool up = false;
    // RestartPollAgain decides from the last answer and the number of polls made, so both are
    // updated in each round.
    while (ops::RestartPollAgain(up, polls)) {
        up = ops::ReadRestartPoll(run(ops::RestartPoll(stick)));
        ++polls;
    }
    EXPECT_TRUE(up);

    EXPECT_TRUE(ops::ReadFactoryReset(run(ops::FactoryReset(stick))));
    EXPECT_TRUE(logged(kInfo, "lc_ip 1"));
    // The restart and reset readers log under the error tag even when the operation succeeded, so
    // here the number carries the outcome and not the tag.
    EXPECT_TRUE(logged(kError, "lc_rsnet 0"));  // the last poll: network up
    EXPECT_TRUE(logged(kError, "lc_reset 1"));
}

TEST_F(Exchanges, UnansweredOperationsReadAsSuch) {
    DeviceRecord nobody;
    // The same address as in the cancellation test, one that no appliance in the fleet answers to.
    std::memset(nobody.data() + 1, 0x42, 6);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ops::ReadFactoryReset(run(ops::FactoryReset(nobody))));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2900ms) << "no reboot wait without an answer";
    // Built directly from the command and record, because SetWifi would first need a network
    // chosen from a scan.
    EXPECT_EQ(ops::ReadSetWifi(run(ops::request(CmdSetWifi, nobody))), ops::SetOutcome::NoAnswer);
    const ops::Plan write = ops::WriteSnMac(nobody, "02:7a:21:00:30:78", "202612150078");
    EXPECT_EQ(ops::ReadWriteSnMac(run(write.request)), ops::SetOutcome::NoAnswer);
    EXPECT_FALSE(ops::ReadRestartPoll(run(ops::RestartPoll(nobody))));
    // Without an answer the reset line has no number, whereas the answered one above ends in 1; an
    // unanswered restart poll logs -1.
    EXPECT_TRUE(logged(kError, "lc_reset"));
    EXPECT_TRUE(logged(kError, "lc_rsnet -1"));
}

}  // namespace
