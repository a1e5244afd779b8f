#include "device/DeviceCommands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "device/ops/Operations.h"

namespace {

DeviceRecord sampleRecord() {
    DeviceRecord r;
    // Gives neighbouring bytes different values, wrapping at 256: byte 1 is 10, byte 40 is 283 -
    // 256 = 27. The first zero falls at index 219, past the longest payload end (160), so a byte
    // that was wrongly left out of a payload is not hidden by a zero in the sample.
    for (std::size_t i = 0; i < kDatagramSize; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return r;
}

// What each command sends, as the operations build it: the time-out, the
// reply count and which request bytes come from the record.
TEST(CommandRequests, TimeoutsCountsAndPayloads) {
    struct Case {
        DeviceCommand command;
        int timeout, max;
        std::size_t payloadBegin, payloadEnd;
    };
    const Case cases[] = {
        {CmdDiagnose, 20000, 1, 0, 0},   {CmdSetNetwork, 15000, 1, 7, 88},   {CmdFactoryReset, 2000, 1, 0, 0},
        {CmdWriteSnMac, 3000, 1, 7, 33}, {CmdRestartNetwork, 2000, 1, 0, 0}, {CmdNetworkTest, 3000, 1, 7, 8},
        {CmdWifiScan, 15000, 1, 0, 0},   {CmdSetWifi, 3000, 1, 7, 60},       {CmdLocalControlInfo, 3000, 1, 0, 0},
        {CmdSetMode, 15000, 1, 7, 160},  {CmdWifiScanExt, 15000, 1, 0, 0},
    };
    DeviceRecord record = sampleRecord();
    record[7] = 0;  // static addressing, so command 3 sends its whole payload
    for (const Case& c : cases) {
        const ExchangeRequest r = ops::request(c.command, record);
        const DeviceRecord& q = r.datagram;
        EXPECT_EQ(q[0], c.command);
        EXPECT_EQ(r.timeoutMs, c.timeout) << int(c.command);
        EXPECT_EQ(r.maxReplies, c.max) << int(c.command);
        EXPECT_EQ(0, std::memcmp(q.data() + 1, record.data() + 1, 6)) << int(c.command);
        for (std::size_t i = 7; i < kDatagramSize; ++i) {
            const bool payload = i >= c.payloadBegin && i < c.payloadEnd;
            ASSERT_EQ(q[i], payload ? record[i] : 0) << "command " << int(c.command) << " byte " << i;
        }
    }
}

TEST(CommandRequests, DiscoveryAndDhcpRequest) {
    const ExchangeRequest discover = ops::Discover();
    EXPECT_EQ(discover.datagram[0], CmdDiscover);
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(discover.datagram[i], 0xFF);
    for (std::size_t i = 7; i < kDatagramSize; ++i) ASSERT_EQ(discover.datagram[i], 0);
    EXPECT_EQ(discover.timeoutMs, 2000);
    EXPECT_EQ(discover.maxReplies, 4096);  // kMaxDiscoveryReplies: listed until the silence

    // A DHCP request sends its flag and nothing else of the payload.
    DeviceRecord r = sampleRecord();
    r[7] = 1;
    const DeviceRecord q = buildRequest(CmdSetNetwork, r);
    EXPECT_EQ(q[7], 1);
    for (std::size_t i = 8; i < kDatagramSize; ++i) ASSERT_EQ(q[i], 0) << i;
}

}  // namespace
