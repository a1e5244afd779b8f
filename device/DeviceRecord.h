// The device datagram: every exchange with an appliance is one 1331-byte UDP
// datagram each way, and the same shape is kept as an appliance's record.
//
//   byte 0       command code
//   bytes 1-6    MAC address of the appliance the request is for
//   bytes 7-     payload, laid out per command
//
// A record is a plain value: copied whole, never shared, never allocating.
// Text fields are NUL-terminated byte strings inside their field; readers
// never look past the field (or the datagram) even when the terminator is
// missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kDatagramSize = 1331;
inline constexpr std::size_t kMacSize = 6;
inline constexpr std::size_t kPayloadOffset = 7;

enum DeviceCommand : std::uint8_t {
    CmdDiscover = 1,
    CmdDiagnose = 2,
    CmdSetNetwork = 3,
    CmdFactoryReset = 4,
    CmdWriteSnMac = 5,
    CmdRestartNetwork = 6,
    CmdNetworkTest = 9,
    CmdWifiScan = 11,
    CmdSetWifi = 12,
    CmdLocalControlInfo = 13,
    CmdSetMode = 15,
    CmdWifiScanExt = 19,
};

enum DeviceType : int {
    DdnsStick = 0,
    PowerStick = 1,
    Kvm = 2,
    KvmHdmi = 3,
    DdnsBox = 4,
    VpnRouter = 5,
};

using MacAddress = std::array<std::uint8_t, kMacSize>;

// Offsets and sizes of the fields of a discovery reply.
namespace record_field {
inline constexpr std::size_t Mac = 1;
inline constexpr std::size_t Sn = 7, SnSize = 17;
inline constexpr std::size_t SnLastFour = 15;  // characters 9-12 of the SN
inline constexpr std::size_t Family = 24, FamilySize = 3;
inline constexpr std::size_t State = 27;
inline constexpr std::size_t Version = 28, VersionSize = 20;
inline constexpr std::size_t ShownMac = 48;
inline constexpr std::size_t Dhcp = 74;
inline constexpr std::size_t Ip = 75, Mask = 95, Gateway = 115, Dns = 135, AddressSize = 20;
inline constexpr std::size_t KvmId = 178;  // up to the end of the datagram
}  // namespace record_field

struct DeviceRecord {
    std::array<std::uint8_t, kDatagramSize> bytes{};

    std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }

    static DeviceRecord fromBytes(const std::uint8_t* bytes, std::size_t size);

    // A text field: the bytes from `offset` up to the first NUL, but never
    // more than `size` bytes and never past the datagram.
    std::string_view textAt(std::size_t offset, std::size_t size) const;

    MacAddress mac() const;        // bytes 1-6: how requests address it
    MacAddress shownMac() const;   // bytes 48-53: what the user is shown
    std::string_view sn() const { return textAt(record_field::Sn, record_field::SnSize); }
    bool hasNoSn() const;          // "no sn" anywhere in the SN field
    std::string_view snLastFour() const;  // characters 9-12, up to four
    bool stateFlag() const { return bytes[record_field::State] != 0; }
    std::string_view version() const { return textAt(record_field::Version, record_field::VersionSize); }
    bool isDhcp() const { return bytes[record_field::Dhcp] != 0; }
    std::string_view ip() const { return textAt(record_field::Ip, record_field::AddressSize); }
    std::string_view mask() const { return textAt(record_field::Mask, record_field::AddressSize); }
    std::string_view gateway() const { return textAt(record_field::Gateway, record_field::AddressSize); }
    std::string_view dns() const { return textAt(record_field::Dns, record_field::AddressSize); }
    // KVM types: the remote-control identifier text ("k" and the identifier).
    std::string_view kvmIdentifier() const { return textAt(record_field::KvmId, kDatagramSize); }
};

static_assert(sizeof(DeviceRecord) == kDatagramSize, "a record is exactly one datagram");

// The device type, from the family code in bytes 24-26.
DeviceType deviceTypeOf(const DeviceRecord& record);

// "00:11:22:33:44:55" (also with '-'), hexadecimal, either case.
bool parseMacText(std::string_view text, MacAddress& mac);
