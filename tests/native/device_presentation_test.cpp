/*
 * Checks how an appliance's raw reply record becomes the text of a listing: type name, shortened
 * serial number, state, addresses and the row of cells made from them. The records are built by
 * writing bytes at fixed offsets, so those offsets are the layout the functions under test are
 * held to. The last test goes one step back and checks how a buffer of replies, laid end to end,
 * is reduced to the records worth listing.
 */
#include "device/DevicePresentation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes the texts without a terminator, so each one ends only because a fresh record is zero
// behind it. The family code is cut to its three bytes, 24 to 26, and cannot reach the state byte
// at 27.
DeviceRecord record(const char* family, const char* sn, std::uint8_t state = 1, const char* version = "V1.0") {
    DeviceRecord r;
    std::memcpy(r.data() + 24, family, std::min<std::size_t>(3, std::strlen(family)));
    std::memcpy(r.data() + 7, sn, std::strlen(sn));
    std::memcpy(r.data() + 28, version, std::strlen(version));
    r[27] = state;
    return r;
}

// The rtz name takes its model from the version text, between the first '#' and the next one or
// the end: "V2.1#TR-600#beta" gives TR-600. Without a '#' the model reads "?".
TEST(DevicePresentation, TypeNames) {
    DeviceRecord stick = record("p\xF2_", "1");
    const struct {
        DeviceRecord r;
        const char* name;
    } cases[] = {
        {record("", "1"), "Nodrel"},
        {stick, "Wakeq"},
        {record("kvm", "1"), "QuorKVM"},
        {record("ka2", "1"), "KVM HDMI"},
        {record("qxb", "1"), "Corvel盒子"},
        {record("rtz", "1", 1, "V2.1#TR-600#beta"), "Tolvane(TR-600)"},
        {record("rtz", "1", 1, "V2.1#TR-900"), "Tolvane(TR-900)"},
        {record("rtz", "1", 1, "V2.1"), "Tolvane(?)"},
    };
    for (const auto& c : cases) EXPECT_EQ(deviceTypeName(c.r), c.name);
}

// Only the last four characters stay readable. A serial number ending in "NoSN" counts as missing
// for a qxb but is masked like any other for a kvm.
TEST(DevicePresentation, MaskedSn) {
    const struct {
        DeviceRecord r;
        const char* shown;
    } cases[] = {
        {record("", "123456789012"), "********9012"},
        {record("qxb", "12345678NoSN"), "- -"},
        {record("kvm", "12345678NoSN"), "********NoSN"},
        {record("", "no sn"), "- -"},
        {record("kvm", "xxno sn"), "- -"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskedSn(c.r), c.shown);
}

TEST(DevicePresentation, ListingRowMasksTheSnUnlessAskedForTheWhole) {
    const DeviceRecord kvm = record("kvm", "201700005001", 0, "K2.4.0");
    EXPECT_EQ(applianceCells(kvm), (std::vector<std::string>{"QuorKVM", "********5001", "没有密码", "", "00-00-00-00-00-00",
                                                              "K2.4.0"}));
    EXPECT_EQ(applianceCells(kvm, true)[1], "201700005001");
    // Without an SN there is nothing whole to show either.
    EXPECT_EQ(applianceCells(record("kvm", "no sn"), true)[1], "- -");
    EXPECT_EQ(applianceCells(record("qxb", "ABCDEFGHNoSN"), true)[1], "- -");
    // Header and row must have the same number of cells, so a column added to one has to be added
    // to the other.
    EXPECT_EQ(kApplianceHeader.size(), applianceCells(kvm).size());
}

TEST(DevicePresentation, StateTextAndColour) {
    // The same state byte reads as password set or not for kvm and ka2, but as online or offline
    // for qxb and rtz.
    EXPECT_EQ(stateText(record("kvm", "1", 1)), "已有密码");
    EXPECT_EQ(stateText(record("ka2", "1", 0)), "没有密码");
    EXPECT_EQ(stateText(record("qxb", "1", 1)), "在线");
    EXPECT_EQ(stateText(record("rtz", "1", 0)), "离线");
    EXPECT_STREQ(stateColor(record("", "1", 1)), "RGB(51,51,51)");
    EXPECT_STREQ(stateColor(record("", "1", 0)), "RGB(192,12,0)");
}

TEST(DevicePresentation, IpAndMac) {
    DeviceRecord r;
    std::memcpy(r.data() + 75, "10.77.0.2", 9);
    EXPECT_EQ(ipText(r), "10.77.0.2");
    // Only eight bytes are replaced, so the old final "2" remains behind the new terminator. The
    // text read is "10.77.2", which has three parts and is shown as empty.
    std::memcpy(r.data() + 75, "10.77.2\0", 8);
    EXPECT_EQ(ipText(r), "");
    const std::uint8_t mac[] = {0x00, 0x1A, 0xFF, 0x0b, 0x10, 0x01};
    std::memcpy(r.data() + 48, mac, 6);
    EXPECT_EQ(macText(r), "00-1a-ff-0b-10-01");
}

TEST(DevicePresentation, DuplicatesBySn) {
    std::vector<std::uint8_t> area(4 * kDatagramSize, 0);
    // The marker goes into byte 27 of the slot and tells afterwards which of the replies was kept.
    auto put = [&](int slot, const char* sn, std::uint8_t marker) {
        std::memcpy(area.data() + slot * kDatagramSize + 7, sn, std::strlen(sn));
        area[slot * kDatagramSize + 27] = marker;
    };
    put(0, "111111111111", 1);
    put(1, "111111111111", 2);  // same SN: the first wins
    put(2, "no sn", 3);
    put(3, "no sn", 4);  // without SN every reply is listed
    const auto records = uniqueReplies(area.data(), 4);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][27], 1);
    EXPECT_EQ(records[1][27], 3);
    EXPECT_EQ(records[2][27], 4);
}

}  // namespace
