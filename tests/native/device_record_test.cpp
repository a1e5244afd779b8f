/*
 * Pins the byte layout of an appliance's reply record and the accessors that read it: the family
 * code that decides the type, the text fields, the two hardware addresses and the flags. The tests
 * set bytes by number and read them back through the accessors, so a moved offset shows up as a
 * wrong value. A separate test covers the parser that turns a typed hardware address into bytes.
 */
#include "device/DeviceRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Takes single bytes and not a string, because some of the codes tested contain a zero or 0xF2.
DeviceRecord withFamily(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t state = 0) {
    DeviceRecord r;
    r[24] = a;
    r[25] = b;
    r[26] = c;
    r[27] = state;
    return r;
}

struct TypeCase {
    const char* name;
    DeviceRecord record;
    DeviceType expected;
};

// A power stick is known by bytes 25 and 26 alone, whatever byte 24 holds. The other codes need
// all three bytes in lower case, and whatever matches nothing, even an all-zero record, falls back
// to DdnsStick.
TEST(DeviceTypeOf, FamilyCodeTable) {
    const TypeCase cases[] = {
        {"kvm", withFamily('k', 'v', 'm'), Kvm},
        {"kvm with state byte set", withFamily('k', 'v', 'm', 1), Kvm},
        {"ka2", withFamily('k', 'a', '2'), KvmHdmi},
        {"qxb", withFamily('q', 'x', 'b'), DdnsBox},
        {"rtz", withFamily('r', 't', 'z'), VpnRouter},
        {"power stick, byte 24 'k'", withFamily('k', 0xF2, '_'), PowerStick},
        {"power stick, byte 24 zero", withFamily(0, 0xF2, '_'), PowerStick},
        {"power stick, byte 24 anything", withFamily(0xAB, 0xF2, '_'), PowerStick},
        {"all zero", DeviceRecord{}, DdnsStick},
        {"unknown code", withFamily('x', 'y', 'z'), DdnsStick},
        {"kv then NUL", withFamily('k', 'v', 0), DdnsStick},
        {"upper case KVM", withFamily('K', 'V', 'M'), DdnsStick},
        {"0xF2 without '_'", withFamily('p', 0xF2, '-'), DdnsStick},
    };
    for (const TypeCase& c : cases) EXPECT_EQ(deviceTypeOf(c.record), c.expected) << c.name;
}

TEST(DeviceRecordText, FieldsStopAtTheirTerminatorOrEnd) {
    DeviceRecord r;
    // Thirteen bytes are copied so that the terminator of the literal goes along with the twelve
    // digits.
    std::memcpy(r.data() + 7, "123456789012", 13);
    EXPECT_EQ(r.sn(), "123456789012");
    EXPECT_EQ(r.snLastFour(), "9012");

    // No terminator: the field ends at its size, not in the next field.
    std::memset(r.data() + 7, 'A', 17);
    // Puts a non-zero byte right behind the 17-byte field, so a read that ran on would return 18
    // characters.
    r[24] = 'k';
    EXPECT_EQ(r.sn(), std::string(17, 'A'));

    // A field that runs to the end of the datagram stays inside it.
    std::memset(r.data() + 178, 'k', kDatagramSize - 178);
    EXPECT_EQ(r.kvmIdentifier().size(), kDatagramSize - 178);
    // A start at the very end gives an empty text, and a start two bytes before it gives two
    // characters although ten are asked for.
    EXPECT_TRUE(r.textAt(kDatagramSize, 10).empty());
    EXPECT_EQ(r.textAt(kDatagramSize - 2, 10).size(), 2u);
}

// The match is case-sensitive, and an empty serial number does not count as "no sn".
TEST(DeviceRecordText, NoSnIsASubstringTest) {
    const struct {
        const char* sn;
        bool noSn;
    } cases[] = {{"no sn", true}, {"ABCno sn", true}, {"123456789012", false}, {"NO SN", false}, {"", false}};
    for (const auto& c : cases) {
        DeviceRecord r;
        std::memcpy(r.data() + 7, c.sn, std::strlen(c.sn));
        EXPECT_EQ(r.hasNoSn(), c.noSn) << c.sn;
    }
}

TEST(DeviceRecordFields, AddressesAndFlags) {
    DeviceRecord r;
    const std::uint8_t mac[] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t shown[] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    // The record holds two hardware addresses, at 1 and at 48. They get different values so that a
    // mix-up of mac() and shownMac() would fail.
    std::memcpy(r.data() + 1, mac, 6);
    std::memcpy(r.data() + 48, shown, 6);
    std::memcpy(r.data() + 75, "10.0.0.9", 8);
    std::memcpy(r.data() + 95, "255.255.0.0", 11);
    std::memcpy(r.data() + 115, "10.0.0.1", 8);
    std::memcpy(r.data() + 135, "8.8.8.8", 7);
    std::memcpy(r.data() + 28, "V1.0#TR-600#x", 13);
    r[74] = 1;
    // 7 has to count as set too, so the flag is not a comparison with 1.
    r[27] = 7;
    EXPECT_EQ(r.mac(), (MacAddress{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.shownMac(), (MacAddress{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_EQ(r.ip(), "10.0.0.9");
    EXPECT_EQ(r.mask(), "255.255.0.0");
    EXPECT_EQ(r.gateway(), "10.0.0.1");
    EXPECT_EQ(r.dns(), "8.8.8.8");
    EXPECT_EQ(r.version(), "V1.0#TR-600#x");
    EXPECT_TRUE(r.isDhcp());
    EXPECT_TRUE(r.stateFlag());
}

TEST(MacText, ParsesSixHexPairs) {
    MacAddress m{};
    EXPECT_TRUE(parseMacText("00:11:22:aa:BB:ff", m));
    EXPECT_EQ(m, (MacAddress{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xFF}));
    EXPECT_TRUE(parseMacText("00-11-22-33-44-55", m));
    // The bad texts are, in order: empty, five pairs, a digit that is not hexadecimal, seven
    // pairs, and a missing first separator.
    for (const char* bad : {"", "00:11:22:33:44", "00:11:22:33:44:5G", "00:11:22:33:44:55:66", "0011:22:33:44:55"})
        EXPECT_FALSE(parseMacText(bad, m)) << bad;
}

}  // namespace
