// Request payloads that the system writes into a copy of a record, and the
// reply payloads it reads back. Offsets are datagram offsets unless a name
// says otherwise.
#pragma once

#include "device/DeviceRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- requests ---------------------------------------------------------------

// Request fields by name (datagram offsets).
namespace request_field {
// Wired settings (command 3).
inline constexpr std::size_t WiredDhcp = 7, WiredIp = 8, WiredMask = 28, WiredGateway = 48, WiredDns = 68,
                             WiredAddressSize = 20, WiredEnd = 88;
// MAC and SN (command 5).
inline constexpr std::size_t NewMac = 7, NewSn = 13, NewSnSize = 20;
// Network test (command 9).
inline constexpr std::size_t TestSelector = 7;
// Operating mode (command 15).
inline constexpr std::size_t Mode = 7, ModeSdkPort = 8, ModeSdkServer = 10, ModeSdkServerSize = 100,
                             ModeSdkDns = 110, ModeSdkDnsSize = 50, ModeEnd = 160;
}  // namespace request_field

// Wired settings (command 3), bytes 7-87. With DHCP only byte 7 (= 1) is set
// and the addresses are zeroed.
struct WiredSettings {
    bool dhcp = true;
    std::string_view ip, mask, gateway, dns;
};
void writeWiredSettings(DeviceRecord& request, const WiredSettings& settings);

struct WifiEntry;

// WiFi settings (command 12), bytes 7-59: either a network from a scan list,
// or a name typed by hand. The password travels in the system code page and
// only for a secured network, in a 20-byte field (a longer one is cut).
inline constexpr std::size_t kWifiPasswordField = 20;
// The set-WiFi request's name field, in UTF-8 bytes.
inline constexpr std::size_t kWifiSsidField = 25;
inline constexpr std::size_t kWifiPasswordMin = 8;
void writeWifiChoice(DeviceRecord& request, const WifiEntry& chosen, std::string_view password);
void writeWifiTyped(DeviceRecord& request, std::string_view ssidUtf8, std::string_view password);

// MAC and SN (command 5): bytes 7-12 the new MAC, 13-32 the SN text.
// Fails (and writes nothing) when the MAC text is not six hex pairs.
bool writeSnMac(DeviceRecord& request, std::string_view macText, std::string_view sn);

// Operating mode (command 15), bytes 7-159, zeroed first.
enum class DeviceMode : std::uint8_t { Standard = 1, Sdk = 2, Lan = 3 };
struct ModeSettings {
    DeviceMode mode = DeviceMode::Standard;
    std::uint16_t sdkPort = 0;      // mode Sdk only
    std::string_view sdkServer;     // domain name or IPv4 text, mode Sdk only
    std::string_view sdkDns;        // mode Sdk only
};
void writeModeSettings(DeviceRecord& request, const ModeSettings& settings);

// Network test (command 9): byte 7 selects the test. The WiFi connection
// check sends this selector; the plain network test sends the record as is.
inline constexpr std::uint8_t kWifiConnectionCheck = 2;
void writeNetworkTestSelector(DeviceRecord& request, std::uint8_t selector);

// ---- replies ----------------------------------------------------------------

inline constexpr std::size_t kDiagnosisTextSize = 1252;  // bytes 7-1258

// Network test result: the three bytes 7-9 of the reply.
struct NetworkTestResult {
    std::uint8_t selector = 0;  // 0: the LAN result applies, else the Internet one
    bool lanPassed = false;     // for the WiFi check: connected
    bool internetPassed = false;
    bool passed() const { return selector == 0 ? lanPassed : internetPassed; }
};
inline constexpr std::size_t kNetworkTestResultSize = 3;
NetworkTestResult readNetworkTestResult(const std::uint8_t (&bytes)[kNetworkTestResultSize]);

// Local control information: the twelve bytes 7-18 of the reply.
inline constexpr std::size_t kLocalControlInfoSize = 12;
struct LocalControlInfo {
    std::uint16_t port = 0;  // 0: not available
    std::string code;        // connection code
    bool tfCardOk = false;
    bool usbOk = false;
    bool available() const { return port != 0; }
};
LocalControlInfo readLocalControlInfo(const std::uint8_t (&bytes)[kLocalControlInfoSize]);

// WiFi scan lists. The worker hands over the reply from byte 7 on; list
// offsets are datagram offsets less 7.
enum class WifiListForm {
    Short,  // command 11: 34-byte entries, at most 35, 1300 bytes
    Long,   // command 19: 42-byte entries, at most 30, 1324 bytes
};
inline constexpr std::size_t kWifiListSize = 1300;
inline constexpr std::size_t kWifiListExtSize = 1324;

struct WifiEntry {
    MacAddress bssid{};
    std::string ssid;  // UTF-8
    bool secured = false;
    std::uint8_t securityType = 0;
    std::int8_t rssi = 0;  // dBm
};

struct WifiList {
    std::vector<WifiEntry> entries;
    bool connected = false;
    MacAddress connectedBssid{};
    std::string connectedSsid;
    std::int8_t connectedRssi = 0;
    std::uint8_t connectedExtra = 0;  // long form only: byte given to the connected entry when added by hand
};

std::size_t wifiListSize(WifiListForm form);
std::size_t wifiListCapacity(WifiListForm form);
// Reads a list of wifiListSize(form) bytes; a shorter buffer reads as if the
// missing bytes were zero.
WifiList readWifiList(const std::uint8_t* list, std::size_t size, WifiListForm form);
// The form a device type's WiFi page uses.
WifiListForm wifiListFormOf(DeviceType type);
