// Every device job against the sample fleet, reported the way the program
// receives it: a real window in the Windows build, a result sink natively.
#include "device/DeviceCommands.h"
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/ServerManager.h"
#include "runtime/Log.h"
#include "tests/support/JobWaiter.h"
#include "tests/support/NetnsGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using testsupport::JobOutcome;
using testsupport::JobWaiter;

class Jobs : public testing::Test {
protected:
    static void SetUpTestSuite() {
        theLogger.SetDirectory("job-logs");
        theLogger.Open("Fendrel");
        CServerManager::SetResetSettleMs(200);
        CServerManager::SetRestartPollDelayMs(100);
    }
    static void TearDownTestSuite() { theLogger.Close(); }

    void SetUp() override {
        ASSERT_TRUE(testsupport::insidePrivateNetwork()) << "run under scripts/netns-run";
        setLocalAddress(testsupport::hostAddress());
    }

    static JobOutcome run(int job, const DeviceRecord& record, int timeoutMs = 20000) {
        JobWaiter waiter;
        EXPECT_TRUE((new CServerManager(waiter.target()))->PostJob(job, record));
        EXPECT_TRUE(waiter.wait(timeoutMs)) << "job " << job;
        return waiter.outcome();
    }

    // The listed appliances, found through the discovery job itself.
    static std::vector<DeviceRecord> discover() {
        const JobOutcome o = run(JobDiscover, DeviceRecord{});
        EXPECT_EQ(o.job, JobDiscover);
        EXPECT_FALSE(o.null);
        return uniqueReplies(o.bytes.data(), o.count);
    }

    static DeviceRecord find(const std::vector<DeviceRecord>& list, DeviceType type) {
        for (const DeviceRecord& r : list)
            if (deviceTypeOf(r) == type && !r.hasNoSn()) return r;
        ADD_FAILURE() << "no appliance of type " << type;
        return {};
    }

    static std::string logText() {
        std::ifstream in(theLogger.CurrentPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Whether the log holds the whole line `message` at `level`.
    static bool logged(const char* levelTag, const std::string& message) {
        return logText().find(std::string(levelTag) + "\t" + message + "\r\n") != std::string::npos;
    }
    static constexpr const char* kInfo = "- Info  -";
    static constexpr const char* kError = "* Error *";
};

TEST_F(Jobs, DiscoveryReportsEveryAppliance) {
    const JobOutcome o = run(JobDiscover, DeviceRecord{});
    EXPECT_EQ(o.job, JobDiscover);
    EXPECT_GE(o.count, 6);
    EXPECT_EQ(o.bytes.size(), static_cast<std::size_t>(o.count) * kDatagramSize);
    EXPECT_TRUE(logged(kInfo, "discovery " + std::to_string(o.count)));
}

TEST_F(Jobs, FailedDiscoveryReportsNullAndLogsAnError) {
    // A second discovery while the first holds the port cannot bind (an
    // address of no interface is no way to fail: Wine binds it).
    JobWaiter first;
    ASSERT_TRUE((new CServerManager(first.target()))->PostDiscover());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const JobOutcome o = run(JobDiscover, DeviceRecord{});
    EXPECT_EQ(o.job, JobDiscover);
    EXPECT_TRUE(o.null);
    EXPECT_TRUE(logged(kError, "discovery failed len:-1"));
    EXPECT_TRUE(first.wait(20000));
    EXPECT_FALSE(first.outcome().null);  // undisturbed by the failed one
}

TEST_F(Jobs, RouterDiagnosisAndWifiLists) {
    const auto list = discover();
    const DeviceRecord router = find(list, VpnRouter);
    const JobOutcome diag = run(JobDiagnose, router);
    ASSERT_FALSE(diag.null);
    EXPECT_NE(diag.bytes[0], 0);  // the text starts at the status byte
    EXPECT_TRUE(logged(kInfo, std::string("lc_diag ") + static_cast<char>(diag.bytes[0])));

    const JobOutcome ext = run(JobWifiScanExt, router);
    ASSERT_EQ(ext.bytes.size(), kWifiListExtSize);
    const WifiList routerWifi = readWifiList(ext.bytes.data(), ext.bytes.size(), WifiListForm::Long);
    EXPECT_FALSE(routerWifi.entries.empty());

    const DeviceRecord box = find(list, DdnsBox);
    const JobOutcome scan = run(JobWifiScan, box);
    ASSERT_EQ(scan.bytes.size(), kWifiListSize);
    const WifiList boxWifi = readWifiList(scan.bytes.data(), scan.bytes.size(), WifiListForm::Short);
    ASSERT_FALSE(boxWifi.entries.empty());

    // Join the first listed network, then ask whether the box is connected.
    DeviceRecord join = box;
    writeWifiChoice(join, boxWifi.entries[0], "password1");
    const JobOutcome set = run(JobSetWifi, join);
    EXPECT_EQ(set.value, 0);
}

TEST_F(Jobs, KvmJobs) {
    const auto list = discover();
    const DeviceRecord kvm = find(list, Kvm);

    const JobOutcome test = run(JobNetworkTest, kvm);
    ASSERT_EQ(test.bytes.size(), kNetworkTestResultSize);

    const JobOutcome lc = run(JobLocalControlInfo, kvm);
    ASSERT_EQ(lc.bytes.size(), kLocalControlInfoSize);
    std::uint8_t info[kLocalControlInfoSize];
    std::memcpy(info, lc.bytes.data(), sizeof info);
    EXPECT_TRUE(readLocalControlInfo(info).available());

    DeviceRecord mode = kvm;
    writeModeSettings(mode, {DeviceMode::Sdk, 9000, "sdk.example.net", "10.77.0.1"});
    EXPECT_EQ(run(JobSetMode, mode).value, 1);

    DeviceRecord write = kvm;
    ASSERT_TRUE(writeSnMac(write, "02:7a:21:00:30:77", "202612150077"));
    EXPECT_EQ(run(JobWriteSnMac, write).value, 1);
    bool moved = false;
    for (const DeviceRecord& r : discover()) moved |= r.sn() == "202612150077";
    EXPECT_TRUE(moved);
}

TEST_F(Jobs, NetworkChangeRestartAndReset) {
    const DeviceRecord stick = find(discover(), DdnsStick);
    DeviceRecord request = stick;
    writeWiredSettings(request, {false, "10.77.11.11", "255.255.0.0", "10.77.0.1", "10.77.0.1"});
    const JobOutcome set = run(JobSetNetwork, request);
    ASSERT_FALSE(set.null);
    EXPECT_EQ(set.bytes[0], 0);

    // Polled until the appliance reports its network up.
    int polls = 0;
    std::uint8_t status = 0xFF;
    while (status != 0 && polls < 21) {
        const JobOutcome poll = run(JobRestartNetwork, stick);
        ASSERT_FALSE(poll.null);  // never null, even unanswered
        status = poll.bytes[0];
        ++polls;
    }
    EXPECT_EQ(status, 0);

    const JobOutcome reset = run(JobFactoryReset, stick);
    ASSERT_FALSE(reset.null);
    EXPECT_TRUE(logged(kInfo, "lc_ip 1"));
    EXPECT_TRUE(logged(kError, "lc_rsnet 0"));  // the last poll: network up
    EXPECT_TRUE(logged(kError, "lc_reset 1"));
}

TEST_F(Jobs, UnansweredJobsReportTheirPresets) {
    DeviceRecord nobody;
    std::memset(nobody.data() + 1, 0x42, 6);
    EXPECT_TRUE(run(JobFactoryReset, nobody).null);  // at once, without the reboot wait
    EXPECT_EQ(run(JobSetWifi, nobody).value, -1);
    EXPECT_EQ(run(JobWriteSnMac, nobody).value, 0);
    const JobOutcome poll = run(JobRestartNetwork, nobody);
    ASSERT_FALSE(poll.null);
    EXPECT_EQ(poll.bytes[0], 0xFF);
    // The unanswered forms: no count after the reset, the preset 0xFF as a
    // signed number after the poll.
    EXPECT_TRUE(logged(kError, "lc_reset"));
    EXPECT_TRUE(logged(kError, "lc_rsnet -1"));
}

TEST_F(Jobs, ClosedTargetHearsNothing) {
    JobWaiter waiter;
    ASSERT_TRUE((new CServerManager(waiter.target()))->PostDiscover());
    waiter.close();
    EXPECT_FALSE(waiter.wait(2600));
    // The next discovery can bind again: the closed one's job ended and let go.
    EXPECT_GE(run(JobDiscover, DeviceRecord{}).count, 1);
}

TEST_F(Jobs, UnknownJobEndsWithoutReport) {
    JobWaiter waiter;
    ASSERT_TRUE((new CServerManager(waiter.target()))->PostJob(7, DeviceRecord{}));
    EXPECT_FALSE(waiter.wait(300));
}

}  // namespace
