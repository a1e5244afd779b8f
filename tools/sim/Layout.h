// Byte layout of the appliance datagram, as seen from the appliance side.
//
// Kept deliberately apart from the host-side definitions in device/: the
// stand-in fleet is written from the layout tables on its own, so that a
// wrong offset on either side shows up as a disagreement in the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fendrel::sim {

inline constexpr std::size_t kDatagramSize = 1331;

using Datagram = std::array<std::uint8_t, kDatagramSize>;
using Mac = std::array<std::uint8_t, 6>;

// Command codes (byte 0 of every datagram).
enum Command : int {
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

namespace layout {

// Header common to requests and replies.
inline constexpr std::size_t kCommand = 0;
inline constexpr std::size_t kMac = 1;
inline constexpr std::size_t kPayload = 7;
inline constexpr std::size_t kStatus = 7;  // status byte of most replies

// Discovery reply (the device record).
inline constexpr std::size_t kSn = 7, kSnSize = 17;
inline constexpr std::size_t kFamily = 24;
inline constexpr std::size_t kStateFlag = 27;
inline constexpr std::size_t kVersion = 28, kVersionSize = 20;
inline constexpr std::size_t kShownMac = 48;
inline constexpr std::size_t kDhcp = 74;
inline constexpr std::size_t kIp = 75, kMask = 95, kGateway = 115, kDns = 135;
inline constexpr std::size_t kAddrSize = 20;
inline constexpr std::size_t kKvmId = 178;
inline constexpr std::size_t kKvmIdSize = 40;  // room we give the identifier text

// Diagnosis reply: NUL-terminated text.
inline constexpr std::size_t kDiagText = 7, kDiagTextSize = 1252;

// Set-network request.
inline constexpr std::size_t kNetDhcp = 7, kNetIp = 8, kNetMask = 28, kNetGateway = 48, kNetDns = 68;
inline constexpr std::size_t kNetEnd = 88;

// Write-MAC-and-SN request.
inline constexpr std::size_t kNewMac = 7, kNewSn = 13, kNewSnSize = 20, kSnMacEnd = 33;

// Network test: request selector, reply result.
inline constexpr std::size_t kTestSelector = 7, kTestLan = 8, kTestInternet = 9;
inline constexpr std::uint8_t kSelectorWifiCheck = 2;

// Set-WiFi request.
inline constexpr std::size_t kWifiBssid = 7, kWifiSsid = 13, kWifiSsidSize = 25;
inline constexpr std::size_t kWifiSecured = 38, kWifiSecurity = 39;
inline constexpr std::size_t kWifiPassword = 40, kWifiPasswordSize = 20, kWifiEnd = 60;

// Local control info reply.
inline constexpr std::size_t kLcPort = 7, kLcCode = 9, kLcCodeSize = 5, kLcTf = 14, kLcUsb = 15;

// Set-mode request.
inline constexpr std::size_t kModeMode = 7, kModePort = 8, kModeServer = 10, kModeServerSize = 100;
inline constexpr std::size_t kModeDns = 110, kModeDnsSize = 50, kModeEnd = 160;

// WiFi scan lists. The two commands share the shape but not the sizes.
struct WifiListLayout {
    std::size_t entrySize;
    std::size_t capacity;   // entries that fit before the connection block
    std::size_t ssidSize;   // SSID field inside an entry
    std::size_t extraByte;  // entry byte not read by the host (0 = none)
    std::size_t securedByte;
    std::size_t securityByte;
    std::size_t rssiByte;
    std::size_t connected;  // datagram offsets of the connection block
    std::size_t connBssid;
    std::size_t connSsid;
    std::size_t connSsidSize;
    std::size_t connExtra;  // 0 = none
    std::size_t connRssi;
};
inline constexpr std::size_t kWifiCount = 7;
inline constexpr std::size_t kWifiEntries = 8;
inline constexpr WifiListLayout kScanList{34, 35, 25, 0, 31, 32, 33, 1199, 1200, 1206, 100, 0, 1306};
inline constexpr WifiListLayout kScanListExt{42, 30, 32, 38, 39, 40, 41, 1269, 1270, 1276, 32, 1308, 1309};

}  // namespace layout
}  // namespace fendrel::sim
