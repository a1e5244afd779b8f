// The stand-in fleet: appliances described by a JSON fleet file, with the
// state that set commands change. No sockets here; the transports (UDP now,
// the RPC service later) sit on top of this model.
#pragma once

#include "tools/sim/Layout.h"

#include <json/value.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fendrel::sim {

struct WifiNetwork {
    Mac bssid{};
    std::string ssid;  // UTF-8
    bool secured = false;
    std::uint8_t securityType = 0;
    std::int8_t rssi = -60;
    std::uint8_t extra = 0;  // byte 38 of the long entry form
    std::string password;    // empty: any password joins
};

struct WifiConnection {
    bool connected = false;
    Mac bssid{};
    std::string ssid;
    std::int8_t rssi = 0;
    std::uint8_t extra = 0;
};

struct WiredSettings {
    bool dhcp = true;
    std::string ip, mask, gateway, dns;

    bool operator==(const WiredSettings&) const = default;
};

struct SdkMode {
    int mode = 1;  // 1 standard, 2 SDK, 3 LAN
    std::uint16_t port = 0;
    std::string server, dns;
};

// Everything a factory reset puts back.
struct Settings {
    WiredSettings wired;
    WifiConnection wifi;
    SdkMode mode;
};

struct LocalControl {
    std::uint16_t port = 0;
    std::string code;  // at most 5 bytes; 5 leaves no terminator
    std::uint8_t tf = 1, usb = 1;
};

struct NetworkTestResult {
    std::uint8_t selector = 0, lan = 1, internet = 1;
};

struct Behaviour {
    bool silent = false;           // never answers
    std::set<int> silentCommands;  // answers all but these
    double delayMs = 0;            // reply delay, all commands
    std::map<int, double> delayByCommand;
    std::map<int, std::uint8_t> status;   // overrides reply byte 7
    int restartPolls = 0;                 // "not yet" answers after a set-network
    int wifiConnectPolls = 0;             // "not connected" WiFi checks after a set-WiFi
    std::map<int, std::size_t> truncate;  // reply length cap per command

    bool answers(int command) const { return !silent && !silentCommands.contains(command); }
    double delayFor(int command) const;
};

struct Appliance {
    std::string name;
    Mac mac{};
    Mac shownMac{};
    std::string sn;
    std::array<std::uint8_t, 3> family{};
    std::uint8_t stateFlag = 1;
    std::string version;
    std::string kvmId;  // without the leading "k"; written only for the KVM types
    LocalControl localControl;
    NetworkTestResult networkTest;
    std::string diagnosis;  // text of the diagnosis reply
    std::vector<WifiNetwork> networks;
    Behaviour behaviour;

    Settings settings;
    Settings factory;  // the fleet file's settings

    // Pending counters started by set commands.
    int restartPending = 0;
    int wifiConnectPending = 0;

    bool isKvm() const;
};

using Fleet = std::vector<Appliance>;

// Family codes by type name, as the fleet file spells them.
std::optional<std::array<std::uint8_t, 3>> familyOfType(const std::string& type);

// Builds the fleet from a parsed fleet document. On a mistake returns
// nothing and puts a message naming the entry and key into `error`.
std::optional<Fleet> parseFleet(const Json::Value& doc, std::string& error);
std::optional<Fleet> loadFleetFile(const std::string& path, std::string& error);

// Helpers shared with the reply side and the tests.
std::string macText(const Mac& mac);
std::optional<Mac> parseMac(const std::string& text);

}  // namespace fendrel::sim
