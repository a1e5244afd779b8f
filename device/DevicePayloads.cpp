#include "device/DevicePayloads.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies text into a fixed field, always leaving room for the terminator.
void putText(DeviceRecord& r, std::size_t offset, std::size_t size, std::string_view text) {
    // Clearing the whole field removes the rest of a longer earlier text and supplies the
    // terminator, as at most size - 1 bytes are copied. The size must be at least 1.
    std::memset(r.data() + offset, 0, size);
    std::memcpy(r.data() + offset, text.data(), std::min(text.size(), size - 1));
}

// A field filled to its last byte has no terminator; the view then covers the full size instead of
// running on. It points into the caller's bytes and must not outlive them.
std::string_view textIn(const std::uint8_t* bytes, std::size_t size) {
    const char* s = reinterpret_cast<const char*>(bytes);
    const void* nul = std::memchr(s, '\0', size);
    return {s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : size};
}

namespace wifi_request {
constexpr std::size_t Bssid = 7, Ssid = 13, SsidSize = kWifiSsidField, Secured = 38, Security = 39, Password = 40,
                      PasswordSize = 20, End = 60;
}

}  // namespace

void writeWiredSettings(DeviceRecord& r, const WiredSettings& s) {
    using namespace request_field;
    // Cleared before the DHCP test, so that old static addresses do not stay behind the flag.
    std::memset(r.data() + WiredDhcp, 0, WiredEnd - WiredDhcp);
    r[WiredDhcp] = s.dhcp ? 1 : 0;
    if (s.dhcp) return;
    putText(r, WiredIp, WiredAddressSize, s.ip);
    putText(r, WiredMask, WiredAddressSize, s.mask);
    putText(r, WiredGateway, WiredAddressSize, s.gateway);
    putText(r, WiredDns, WiredAddressSize, s.dns);
}

namespace {
// Reads the Secured byte from the record, so the caller must set that first. An open network gets
// an all-zero password even if one was passed. putText is not used because it would give up the
// last byte to a terminator.
void writeWifiPassword(DeviceRecord& r, std::string_view password) {
    using namespace wifi_request;
    // All twenty bytes may carry the password; a longer one is cut there.
    std::memset(r.data() + Password, 0, PasswordSize);
    if (r[Secured] == 1) std::memcpy(r.data() + Password, password.data(), std::min(password.size(), PasswordSize));
}
}  // namespace

void writeWifiChoice(DeviceRecord& r, const WifiEntry& chosen, std::string_view password) {
    using namespace wifi_request;
    std::memset(r.data() + Bssid, 0, End - Bssid);
    std::memcpy(r.data() + Bssid, chosen.bssid.data(), kMacSize);
    // The entry's SSID bytes go back as they came, all 25 of them.
    std::memcpy(r.data() + Ssid, chosen.ssid.data(), std::min(chosen.ssid.size(), SsidSize));
    r[Secured] = chosen.secured ? 1 : 0;
    r[Security] = chosen.securityType;
    writeWifiPassword(r, password);
}

// For a network entered by hand: BSSID and security type stay zero, and a non-empty password is
// what marks it as secured.
void writeWifiTyped(DeviceRecord& r, std::string_view ssidUtf8, std::string_view password) {
    using namespace wifi_request;
    std::memset(r.data() + Bssid, 0, End - Bssid);
    std::memcpy(r.data() + Ssid, ssidUtf8.data(), std::min(ssidUtf8.size(), SsidSize));
    r[Secured] = password.empty() ? 0 : 1;
    writeWifiPassword(r, password);
}

// The MAC is parsed before anything is written, so on false the record is unchanged.
bool writeSnMac(DeviceRecord& r, std::string_view macText, std::string_view sn) {
    MacAddress mac;
    if (!parseMacText(macText, mac)) return false;
    std::memcpy(r.data() + request_field::NewMac, mac.data(), kMacSize);
    putText(r, request_field::NewSn, request_field::NewSnSize, sn);
    return true;
}

void writeModeSettings(DeviceRecord& r, const ModeSettings& s) {
    using namespace request_field;
    std::memset(r.data() + Mode, 0, ModeEnd - Mode);
    r[Mode] = static_cast<std::uint8_t>(s.mode);
    // Other modes carry no parameters; the bytes after the mode stay zero.
    if (s.mode != DeviceMode::Sdk) return;
    // The port goes high byte first: 8000 is 0x1F40, stored as 0x1F, 0x40.
    r[ModeSdkPort] = static_cast<std::uint8_t>(s.sdkPort >> 8);
    r[ModeSdkPort + 1] = static_cast<std::uint8_t>(s.sdkPort & 0xFF);
    putText(r, ModeSdkServer, ModeSdkServerSize, s.sdkServer);
    putText(r, ModeSdkDns, ModeSdkDnsSize, s.sdkDns);
}

void writeNetworkTestSelector(DeviceRecord& r, std::uint8_t selector) { r[7] = selector; }

NetworkTestResult readNetworkTestResult(const std::uint8_t (&b)[kNetworkTestResultSize]) {
    return {b[0], b[1] != 0, b[2] != 0};
}

LocalControlInfo readLocalControlInfo(const std::uint8_t (&b)[kLocalControlInfoSize]) {
    LocalControlInfo info;
    // High byte first, as in writeModeSettings.
    info.port = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    info.code = std::string(textIn(b + 2, 5));
    info.tfCardOk = b[7] == 1;
    info.usbOk = b[8] == 1;
    return info;
}

namespace {

// The offsets secured, security and rssi count from the start of an entry; the connected ones
// count from the start of the list.
struct WifiLayout {
    std::size_t size, capacity, entrySize, ssidSize, secured, security, rssi;
    std::size_t connected, connectedBssid, connectedSsid, connectedSsidSize, connectedExtra, connectedRssi;
};

// List offsets (datagram offset less 7).
constexpr WifiLayout kShort{1300, 35, 34, 25, 31, 32, 33, 1192, 1193, 1199, 100, 0, 1299};
// Entries begin after the count byte, so 30 of 42 bytes end at 1261, just below the connected flag
// at 1262.
constexpr WifiLayout kLong{1324, 30, 42, 32, 39, 40, 41, 1262, 1263, 1269, 32, 1301, 1302};

const WifiLayout& layoutOf(WifiListForm form) { return form == WifiListForm::Short ? kShort : kLong; }

}  // namespace

std::size_t wifiListSize(WifiListForm form) { return layoutOf(form).size; }
std::size_t wifiListCapacity(WifiListForm form) { return layoutOf(form).capacity; }

WifiList readWifiList(const std::uint8_t* list, std::size_t size, WifiListForm form) {
    const WifiLayout& L = layoutOf(form);
    // Work on a full-size copy so that a short buffer reads as zeros.
    std::uint8_t buf[kWifiListExtSize] = {};
    std::memcpy(buf, list, std::min(size, L.size));

    WifiList out;
    // The count comes from the device and is capped to the layout: 200 in a short list reads as
    // 35, keeping the entries clear of the connected fields.
    const std::size_t count = std::min<std::size_t>(buf[0], L.capacity);
    out.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = buf + 1 + L.entrySize * i;
        WifiEntry entry;
        std::memcpy(entry.bssid.data(), e, kMacSize);
        entry.ssid = std::string(textIn(e + 6, L.ssidSize));
        entry.secured = e[L.secured] == 1;
        entry.securityType = e[L.security];
        // Signal strength is a signed byte: 0xC4 reads as -60.
        entry.rssi = static_cast<std::int8_t>(e[L.rssi]);
        out.entries.push_back(std::move(entry));
    }
    out.connected = buf[L.connected] == 1;
    std::memcpy(out.connectedBssid.data(), buf + L.connectedBssid, kMacSize);
    out.connectedSsid = std::string(textIn(buf + L.connectedSsid, L.connectedSsidSize));
    out.connectedRssi = static_cast<std::int8_t>(buf[L.connectedRssi]);
    // The short layout has no such field; its offset 0 would give the entry count.
    if (form == WifiListForm::Long) out.connectedExtra = buf[L.connectedExtra];
    return out;
}

WifiListForm wifiListFormOf(DeviceType type) { return type == VpnRouter ? WifiListForm::Long : WifiListForm::Short; }
