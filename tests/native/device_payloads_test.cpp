/*
 * Pins the byte layout of the payloads that the writers put into a request and the readers take
 * out of a reply. Offsets are spelled out as plain numbers, so a shifted field constant fails here
 * instead of moving along with the test. Writers work on a whole datagram, whose payload starts at
 * byte 7; readers get a buffer that starts at the payload, so their offsets are 7 lower. Scan
 * lists come from a small builder that mimics both list forms.
 */
#include "device/DevicePayloads.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The end is exclusive: allZero(r, 8, 88) checks bytes 8 to 87.
bool allZero(const DeviceRecord& r, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (r[i] != 0) return false;
    return true;
}

// A non-zero fill exposes two mistakes that a zeroed record would hide: a field left uncleared,
// and a write past the end of the payload.
DeviceRecord filledWith(std::uint8_t value) {
    DeviceRecord r;
    r.bytes.fill(value);
    return r;
}

TEST(WiredSettings, DhcpCarriesOnlyItsFlag) {
    DeviceRecord r = filledWith(0x5A);
    // Addresses are passed on purpose; with DHCP on, the writer must drop them and clear their
    // fields.
    writeWiredSettings(r, {true, "10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.1"});
    EXPECT_EQ(r[7], 1);
    EXPECT_TRUE(allZero(r, 8, 88));
}

TEST(WiredSettings, StaticFieldsAtTheirOffsets) {
    DeviceRecord r = filledWith(0x5A);
    writeWiredSettings(r, {false, "192.168.1.20", "255.255.255.0", "192.168.1.1", "114.114.114.114"});
    EXPECT_EQ(r[7], 0);
    // Four text fields of 20 bytes each, at 8, 28, 48 and 68, so the payload ends before byte 88.
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 8), "192.168.1.20");
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 28), "255.255.255.0");
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 48), "192.168.1.1");
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 68), "114.114.114.114");
    // The DNS text ends at byte 82, so a zero in the field's last byte shows that the padding was
    // cleared too.
    EXPECT_EQ(r[87], 0);
    EXPECT_EQ(r[88], 0x5A);  // outside the payload: untouched
}

TEST(WifiSettings, ChosenNetworkAndTypedName) {
    WifiEntry e;
    e.bssid = {1, 2, 3, 4, 5, 6};
    e.ssid = "Office-5G";
    e.secured = true;
    e.securityType = 4;

    DeviceRecord r = filledWith(0x5A);
    writeWifiChoice(r, e, "secret123");
    // The layout checked here: BSSID at 7, name at 13 (25 bytes), secured flag at 38, security
    // type at 39, password at 40 (20 bytes). Byte 60 is the first one outside.
    EXPECT_EQ(0, std::memcmp(r.data() + 7, e.bssid.data(), 6));
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 13), "Office-5G");
    EXPECT_EQ(r[38], 1);
    EXPECT_EQ(r[39], 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 40), "secret123");
    EXPECT_EQ(r[60], 0x5A);

    // An open network sends no password.
    e.secured = false;
    // The record is reused, so the earlier password is still in it; the zeros prove that it was
    // wiped and not just skipped.
    writeWifiChoice(r, e, "ignored");
    EXPECT_EQ(r[38], 0);
    EXPECT_TRUE(allZero(r, 40, 60));

    // Typed by hand: no BSSID, no security type; secured when a password was given.
    writeWifiTyped(r, "家里的WiFi", "pw");
    EXPECT_TRUE(allZero(r, 7, 13));
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 13), "家里的WiFi");
    EXPECT_EQ(r[38], 1);
    EXPECT_EQ(r[39], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 40), "pw");
    writeWifiTyped(r, "Open", "");
    EXPECT_EQ(r[38], 0);
    EXPECT_TRUE(allZero(r, 40, 60));

    // A password fills all twenty bytes of its field; a longer one is cut.
    writeWifiTyped(r, "Cafe", std::string(25, 'p'));
    // A full field has no terminator, so the text is taken by length; a C string read would run on
    // into byte 60.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 40), 20), std::string(20, 'p'));
    EXPECT_EQ(r[60], 0x5A);

    // A name longer than its 25 bytes is cut there.
    writeWifiTyped(r, std::string(40, 'x'), "");
    EXPECT_EQ(r[37], 'x');
    EXPECT_EQ(r[38], 0);
}

TEST(SnMac, WritesMacAndSn) {
    DeviceRecord r = filledWith(0x5A);
    ASSERT_TRUE(writeSnMac(r, "00:1a:2B:3c:4d:5e", "202612150001"));
    const std::uint8_t mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(0, std::memcmp(r.data() + 7, mac, 6));
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 13), "202612150001");
    // The SN takes 12 of its 20 bytes, 13 to 24, and the rest up to byte 32 must be cleared.
    EXPECT_TRUE(allZero(r, 25, 33));
    EXPECT_EQ(r[33], 0x5A);

    DeviceRecord untouched = filledWith(0x5A);
    // A MAC that does not parse must be refused before anything is written, so the caller's record
    // keeps its first payload byte.
    EXPECT_FALSE(writeSnMac(untouched, "00:1a:2B", "1"));
    EXPECT_EQ(untouched[7], 0x5A);
}

TEST(ModeSettings, SdkFieldsAndZeroing) {
    DeviceRecord r = filledWith(0x5A);
    writeModeSettings(r, {DeviceMode::Sdk, 0x1F90, "sdk.example.net", "223.5.5.5"});
    EXPECT_EQ(r[7], 2);
    // The port goes high byte first, 0x1F then 0x90. The server name has bytes 10 to 109 and the
    // DNS 110 to 159.
    EXPECT_EQ(r[8], 0x1F);
    EXPECT_EQ(r[9], 0x90);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 10), "sdk.example.net");
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 110), "223.5.5.5");
    EXPECT_EQ(r[159], 0);
    EXPECT_EQ(r[160], 0x5A);

    // Port and texts are given but must not be sent in LAN mode. The record still holds the SDK
    // values from above, so they have to be cleared.
    writeModeSettings(r, {DeviceMode::Lan, 80, "ignored", "ignored"});
    EXPECT_EQ(r[7], 3);
    EXPECT_TRUE(allZero(r, 8, 160));
}

TEST(ReplyReaders, NetworkTestAndLocalControl) {
    // The two results differ only in their first byte: 0 there passes, 1 does not.
    const std::uint8_t lanOnly[3] = {0, 1, 0};
    const std::uint8_t internet[3] = {1, 1, 0};
    EXPECT_TRUE(readNetworkTestResult(lanOnly).passed());
    EXPECT_FALSE(readNetworkTestResult(internet).passed());

    // Port 0x1F90 is 8080, high byte first. The code takes the next five bytes, then come one flag
    // each for the TF card and USB. The trailing nines must not affect the result.
    const std::uint8_t info[12] = {0x1F, 0x90, 'A', 'B', 'C', 'D', 'E', 1, 0, 9, 9, 9};
    const LocalControlInfo lc = readLocalControlInfo(info);
    EXPECT_EQ(lc.port, 8080);
    EXPECT_EQ(lc.code, "ABCDE");  // five bytes, no terminator: stops at the field
    EXPECT_TRUE(lc.tfCardOk);
    EXPECT_FALSE(lc.usbOk);
    const std::uint8_t none[12] = {};
    EXPECT_FALSE(readLocalControlInfo(none).available());
}

// Builds a scan list the way an appliance lays it out.
std::vector<std::uint8_t> scanList(WifiListForm form, std::uint8_t count, std::size_t entries) {
    // An entry is 34 bytes in the short form and 42 in the long one: BSSID, name from byte 6, then
    // secured flag, security type and signal in the last three bytes. The count byte is set apart
    // from the number of entries written, so a list can claim more than it holds.
    const bool shortForm = form == WifiListForm::Short;
    const std::size_t entrySize = shortForm ? 34 : 42;
    std::vector<std::uint8_t> list(wifiListSize(form), 0);
    list[0] = count;
    for (std::size_t i = 0; i < entries; ++i) {
        std::uint8_t* e = list.data() + 1 + entrySize * i;
        e[0] = static_cast<std::uint8_t>(i);
        std::snprintf(reinterpret_cast<char*>(e + 6), shortForm ? 25 : 32, "net%zu", i);
        e[shortForm ? 31 : 39] = 1;
        e[shortForm ? 32 : 40] = 3;
        // The signal is a signed byte: -74 for entry 34 is stored as 182, and the reader must turn
        // it back.
        e[shortForm ? 33 : 41] = static_cast<std::uint8_t>(-40 - static_cast<int>(i));
    }
    return list;
}

TEST(WifiList, EntriesCapsAndConnection) {
    struct Case {
        WifiListForm form;
        std::uint8_t count;
        std::size_t expected;
    } cases[] = {
        {WifiListForm::Short, 0, 0},  {WifiListForm::Short, 3, 3},  {WifiListForm::Short, 35, 35},
        {WifiListForm::Short, 36, 35}, {WifiListForm::Short, 255, 35}, {WifiListForm::Long, 30, 30},
        {WifiListForm::Long, 31, 30},  {WifiListForm::Long, 200, 30},
    };
    for (const Case& c : cases) {
        // The count byte keeps the claimed number, but only as many entries are built as fit. A
        // 36th short entry would start at byte 1191 and run into the connection fields at 1192.
        const auto list = scanList(c.form, c.count, std::min<std::size_t>(c.count, wifiListCapacity(c.form)));
        const WifiList w = readWifiList(list.data(), list.size(), c.form);
        ASSERT_EQ(w.entries.size(), c.expected) << int(c.count);
        // An empty list has no last entry, and calling back() on it would be undefined.
        if (c.expected) {
            const WifiEntry& last = w.entries.back();
            EXPECT_EQ(last.ssid, "net" + std::to_string(c.expected - 1));
            EXPECT_EQ(last.bssid[0], c.expected - 1);
            EXPECT_TRUE(last.secured);
            EXPECT_EQ(last.securityType, 3);
            EXPECT_EQ(last.rssi, -40 - static_cast<int>(c.expected - 1));
        }
    }
}

TEST(WifiList, ConnectedNetworkAtItsOffsets) {
    // Datagram offsets 1199.. (short form) and 1269.. (long form), less 7.
    auto s = scanList(WifiListForm::Short, 0, 0);
    // Datagram offset 1199 less 7 is 1192, the connected flag. The BSSID follows at 1193 and the
    // name at 1199; the signal stands apart at 1299.
    s[1192] = 1;
    s[1193] = 0xB1;
    std::memcpy(s.data() + 1199, "Home", 5);
    s[1299] = static_cast<std::uint8_t>(-55);
    const WifiList ws = readWifiList(s.data(), s.size(), WifiListForm::Short);
    EXPECT_TRUE(ws.connected);
    EXPECT_EQ(ws.connectedBssid[0], 0xB1);
    EXPECT_EQ(ws.connectedSsid, "Home");
    EXPECT_EQ(ws.connectedRssi, -55);

    auto l = scanList(WifiListForm::Long, 0, 0);
    l[1262] = 1;
    l[1263] = 0xC1;
    std::memset(l.data() + 1269, 'z', 32);  // no terminator: 32 bytes at most
    // Non-zero right behind the full name, so a reader that ran past 32 bytes would pick up an
    // extra character.
    l[1301] = 9;
    l[1302] = static_cast<std::uint8_t>(-70);
    const WifiList wl = readWifiList(l.data(), l.size(), WifiListForm::Long);
    EXPECT_TRUE(wl.connected);
    EXPECT_EQ(wl.connectedBssid[0], 0xC1);
    EXPECT_EQ(wl.connectedSsid, std::string(32, 'z'));
    EXPECT_EQ(wl.connectedExtra, 9);
    EXPECT_EQ(wl.connectedRssi, -70);

    // A short buffer reads as zeros beyond its end.
    const WifiList partial = readWifiList(s.data(), 10, WifiListForm::Short);
    EXPECT_FALSE(partial.connected);
}

TEST(WifiList, FormFollowsTheDeviceType) {
    EXPECT_EQ(wifiListFormOf(VpnRouter), WifiListForm::Long);
    // Of the types checked here, only the router uses the long form; reading a list in the wrong
    // form would misplace each entry after the first.
    for (DeviceType t : {DdnsStick, PowerStick, Kvm, KvmHdmi, DdnsBox}) EXPECT_EQ(wifiListFormOf(t), WifiListForm::Short);
}

}  // namespace
