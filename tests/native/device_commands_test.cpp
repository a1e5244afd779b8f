#include "device/DeviceCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A stand-in transport: records what it was asked and answers with the
// replies it was given (each copied for its own length, as a datagram).
struct FakeLan {
    static inline std::string local;
    static inline DeviceRecord request;
    static inline int timeoutMs = 0;
    static inline int maxReplies = 0;
    static inline std::vector<std::vector<std::uint8_t>> replies;
    static inline int result = -2;  // -2: the number of replies

    static int exchange(const std::string& l, const std::uint8_t* req, int timeout, int max, std::uint8_t* area) {
        local = l;
        std::memcpy(request.data(), req, kDatagramSize);
        timeoutMs = timeout;
        maxReplies = max;
        int n = 0;
        for (const auto& reply : replies) {
            if (n == max) break;
            std::memcpy(area + n * kDatagramSize, reply.data(), std::min(reply.size(), kDatagramSize));
            ++n;
        }
        return result == -2 ? n : result;
    }

    static void reset() {
        replies.clear();
        result = -2;
    }
};

DeviceRecord sampleRecord() {
    DeviceRecord r;
    for (std::size_t i = 0; i < kDatagramSize; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return r;
}

std::vector<std::uint8_t> reply(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                                std::size_t size = kDatagramSize) {
    std::vector<std::uint8_t> r(size, 0);
    for (auto [at, v] : bytes) r[at] = v;
    return r;
}

// What each wrapper sends: the time-out, the reply count and which request
// bytes come from the record.
TEST(CommandRequests, TimeoutsCountsAndPayloads) {
    struct Case {
        DeviceCommand command;
        int timeout, max;
        std::size_t payloadBegin, payloadEnd;
        std::function<int(const DeviceRecord&)> run;
    };
    std::uint8_t status = 0;
    char text[kDiagnosisTextSize];
    std::uint8_t three[3];
    std::uint8_t list[kWifiListSize];
    std::uint8_t listExt[kWifiListExtSize];
    std::uint8_t info[12];
    auto ex = &FakeLan::exchange;
    const std::string local = "10.77.0.1";
    const Case cases[] = {
        {CmdDiagnose, 20000, 1, 0, 0, [&](auto& r) { return diagnoseDevice(local, r, status, text, ex); }},
        {CmdSetNetwork, 15000, 1, 7, 88, [&](auto& r) { return setDeviceNetwork(local, r, status, ex); }},
        {CmdFactoryReset, 2000, 1, 0, 0, [&](auto& r) { return factoryResetDevice(local, r, status, ex); }},
        {CmdWriteSnMac, 3000, 1, 7, 33, [&](auto& r) { return writeDeviceSnMac(local, r, status, ex); }},
        {CmdRestartNetwork, 2000, 1, 0, 0, [&](auto& r) { return restartDeviceNetwork(local, r, status, ex); }},
        {CmdNetworkTest, 3000, 1, 7, 8, [&](auto& r) { return testDeviceNetwork(local, r, three, ex); }},
        {CmdWifiScan, 15000, 1, 0, 0, [&](auto& r) { return scanDeviceWifi(local, r, list, ex); }},
        {CmdSetWifi, 3000, 1, 7, 60, [&](auto& r) { return setDeviceWifi(local, r, status, ex); }},
        {CmdLocalControlInfo, 3000, 1, 0, 0, [&](auto& r) { return queryLocalControlInfo(local, r, info, ex); }},
        {CmdSetMode, 15000, 1, 7, 160, [&](auto& r) { return setDeviceMode(local, r, status, ex); }},
        {CmdWifiScanExt, 15000, 1, 0, 0, [&](auto& r) { return scanDeviceWifiExt(local, r, listExt, ex); }},
    };
    DeviceRecord record = sampleRecord();
    record[7] = 0;  // static addressing, so command 3 sends its whole payload
    for (const Case& c : cases) {
        FakeLan::reset();
        EXPECT_EQ(c.run(record), 0);
        const DeviceRecord& q = FakeLan::request;
        EXPECT_EQ(FakeLan::local, local);
        EXPECT_EQ(q[0], c.command);
        EXPECT_EQ(FakeLan::timeoutMs, c.timeout) << int(c.command);
        EXPECT_EQ(FakeLan::maxReplies, c.max) << int(c.command);
        EXPECT_EQ(0, std::memcmp(q.data() + 1, record.data() + 1, 6)) << int(c.command);
        for (std::size_t i = 7; i < kDatagramSize; ++i) {
            const bool payload = i >= c.payloadBegin && i < c.payloadEnd;
            ASSERT_EQ(q[i], payload ? record[i] : 0) << "command " << int(c.command) << " byte " << i;
        }
    }
}

TEST(CommandRequests, DiscoveryAndDhcpRequest) {
    std::vector<std::uint8_t> area(kDiscoveryAreaSize, 0xEE);
    FakeLan::reset();
    EXPECT_EQ(discoverDevices("0.0.0.0", area.data(), &FakeLan::exchange), 0);
    EXPECT_EQ(FakeLan::request[0], CmdDiscover);
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(FakeLan::request[i], 0xFF);
    for (std::size_t i = 7; i < kDatagramSize; ++i) ASSERT_EQ(FakeLan::request[i], 0);
    EXPECT_EQ(FakeLan::timeoutMs, 2000);
    EXPECT_EQ(FakeLan::maxReplies, 4096);         // kMaxDiscoveryReplies: listed until the silence
    for (std::uint8_t b : area) ASSERT_EQ(b, 0);  // the caller's area is zeroed

    // A DHCP request sends its flag and nothing else of the payload.
    DeviceRecord r = sampleRecord();
    r[7] = 1;
    std::uint8_t status;
    setDeviceNetwork("0.0.0.0", r, status, &FakeLan::exchange);
    EXPECT_EQ(FakeLan::request[7], 1);
    for (std::size_t i = 8; i < kDatagramSize; ++i) ASSERT_EQ(FakeLan::request[i], 0) << i;
}

// What the caller sees when nothing answers (count 0) or the socket failed
// (-1): the preset of each command.
TEST(CommandReplies, PresetsWithoutReply) {
    for (int result : {0, -1}) {
        FakeLan::reset();
        FakeLan::result = result;
        const DeviceRecord r = sampleRecord();
        auto ex = &FakeLan::exchange;
        std::uint8_t flag = 0x77, restart = 0x77, wifi = 0x77, mode = 0x77;
        EXPECT_EQ(writeDeviceSnMac("", r, flag, ex), result);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(restartDeviceNetwork("", r, restart, ex), result);
        EXPECT_EQ(restart, 0xFF);
        EXPECT_EQ(setDeviceWifi("", r, wifi, ex), result);
        EXPECT_EQ(wifi, 0xFF);
        EXPECT_EQ(setDeviceMode("", r, mode, ex), result);
        EXPECT_EQ(mode, 0);
        std::uint8_t test[3] = {9, 9, 9};
        testDeviceNetwork("", r, test, ex);
        EXPECT_EQ(test[0] | test[1] | test[2], 0);
        std::uint8_t info[12];
        std::memset(info, 9, sizeof info);
        queryLocalControlInfo("", r, info, ex);
        EXPECT_FALSE(readLocalControlInfo(info).available());
        std::uint8_t list[kWifiListSize];
        std::memset(list, 9, sizeof list);
        scanDeviceWifi("", r, list, ex);
        EXPECT_TRUE(readWifiList(list, sizeof list, WifiListForm::Short).entries.empty());
        std::uint8_t listExt[kWifiListExtSize];
        std::memset(listExt, 9, sizeof listExt);
        scanDeviceWifiExt("", r, listExt, ex);
        EXPECT_TRUE(readWifiList(listExt, sizeof listExt, WifiListForm::Long).entries.empty());
    }
}

TEST(CommandReplies, CopiesTheReplyFields) {
    const DeviceRecord r = sampleRecord();
    auto ex = &FakeLan::exchange;

    FakeLan::reset();
    FakeLan::replies = {reply({{7, 0}})};
    std::uint8_t flag = 9;
    EXPECT_EQ(writeDeviceSnMac("", r, flag, ex), 1);
    EXPECT_EQ(flag, 1);
    FakeLan::replies = {reply({{7, 3}})};
    EXPECT_EQ(setDeviceMode("", r, flag, ex), 1);
    EXPECT_EQ(flag, 0);
    FakeLan::replies = {reply({{7, 0}})};
    EXPECT_EQ(setDeviceMode("", r, flag, ex), 1);
    EXPECT_EQ(flag, 1);

    FakeLan::replies = {reply({{7, 0x80}})};
    std::uint8_t status = 0;
    restartDeviceNetwork("", r, status, ex);
    EXPECT_EQ(status, 0x80);

    FakeLan::replies = {reply({{7, 1}, {8, 1}, {9, 1}, {10, 0x55}})};
    std::uint8_t test[3];
    testDeviceNetwork("", r, test, ex);
    EXPECT_EQ(test[0], 1);
    EXPECT_EQ(test[2], 1);

    // Diagnosis: status is byte 7 and the text starts there too.
    auto diag = reply({});
    std::memcpy(diag.data() + 7, "1 fault: dns", 12);
    FakeLan::replies = {diag};
    char text[kDiagnosisTextSize];
    diagnoseDevice("", r, status, text, ex);
    EXPECT_EQ(status, '1');
    EXPECT_STREQ(text, "1 fault: dns");

    // A diagnosis text that fills its field is still terminated inside it.
    std::memset(diag.data() + 7, 'x', kDatagramSize - 7);
    FakeLan::replies = {diag};
    diagnoseDevice("", r, status, text, ex);
    EXPECT_EQ(std::strlen(text), kDiagnosisTextSize - 1);
}

TEST(CommandReplies, ShortReplyLeavesThePreset) {
    const DeviceRecord r = sampleRecord();
    FakeLan::reset();
    FakeLan::replies = {reply({}, 7)};  // ends before the status byte
    std::uint8_t flag = 9, status = 0;
    EXPECT_EQ(writeDeviceSnMac("", r, flag, &FakeLan::exchange), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(setDeviceWifi("", r, status, &FakeLan::exchange), 1);
    EXPECT_EQ(status, 0xFF);
}

}  // namespace
