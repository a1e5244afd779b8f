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
    // How many tests answer with the LAN result before the internet result
    // (selector 1) comes; -1: the configured selector for good.
    int internetAfter = -1;
    int seen = 0;  // tests answered so far
};

struct Behaviour {
    bool silent = false;           // never answers
    std::set<int> silentCommands;  // answers all but these
    std::set<int> lostReplies;     // carried out, but their replies never arrive
    double delayMs = 0;            // reply delay, all commands
    std::map<int, double> delayByCommand;
    std::map<int, std::uint8_t> status;   // overrides reply byte 7
    int restartPolls = 0;                 // "not yet" answers after a set-network
    int wifiConnectPolls = 0;             // "not connected" WiFi checks after a set-WiFi
    bool ignoreSnMac = false;             // answers a MAC and SN write but keeps its identity
    // New wired settings show only once the restart after a set-network is
    // over (the restart poll that reports the network up).
    bool applyAfterRestart = false;
    // Once that restart is over the appliance never answers again.
    bool vanishAfterRestart = false;
    std::map<int, std::size_t> truncate;  // reply length cap per command; key -1: every other command
    // A restart: after answering `restartAfter` discoveries the appliance
    // ignores everything while `restartSilent` more discoveries go by, then
    // answers again, with `restartIp` as its address when one is given.
    bool restarts = false;
    int restartAfter = 0, restartSilent = 0;
    std::string restartIp;
    std::map<int, std::size_t> oversize;  // reply padded to this length per command
    // Not an appliance but another machine on the LAN: it answers only a
    // discovery broadcast, with a datagram that is no device record, sent
    // from a port of its own.
    bool stray = false;

    bool answers(int command) const { return !silent && !silentCommands.contains(command); }
    double delayFor(int command) const;
};

// How an appliance's RPC diagnosis service (TCP 16062 at its own address)
// misbehaves for tests. The defaults answer every request properly.
enum class RpcFault {
    None,
    Silent,       // reads the request, never replies
    CloseEarly,   // sends part of the reply, then closes
    InvalidJson,  // the reply envelope is not JSON
    NoData,       // the call result has no "data" member
};

enum class RpcFaultOn { Call, Services, All };

struct RpcBehaviour {
    bool refuse = false;  // nothing listens at the appliance's address
    RpcFault fault = RpcFault::None;
    RpcFaultOn faultOn = RpcFaultOn::Call;
    std::size_t closeAfter = 0;            // bytes sent before a close-early cut; 0: the middle of the body
    std::size_t chunkBytes = 0;            // chunked body in chunks of this size; 0: Content-Length
    std::size_t pieceBytes = 0;            // slow replies: bytes per piece; 0: all at once
    double pieceDelayMs = 0;               // pause between two pieces
    double delayMs = 0;                    // pause before the first byte
    std::optional<std::string> diagnosis;  // replaces the appliance's findings; no datagram size cap
    std::optional<Json::Value> result;     // replaces the whole call result
    std::optional<Json::Value> services;   // replaces the service table

    bool faultApplies(bool serviceTable) const {
        return fault != RpcFault::None &&
               (faultOn == RpcFaultOn::All || (faultOn == RpcFaultOn::Services) == serviceTable);
    }
};

struct Appliance {
    std::string name;
    Mac mac{};
    Mac shownMac{};
    std::string sn;
    std::array<std::uint8_t, 3> family{};
    std::uint8_t stateFlag = 1;
    std::string version;
    std::string kvmId;    // without the leading "k"; written only for the KVM types
    std::string kvmText;  // when set: the text at byte 178 as it stands, in place of "k" + kvmId
    LocalControl localControl;
    NetworkTestResult networkTest;
    std::string diagnosis;  // text of the diagnosis reply
    std::vector<WifiNetwork> networks;
    Behaviour behaviour;
    RpcBehaviour rpc;

    Settings settings;
    Settings factory;  // the fleet file's settings

    // Pending counters started by set commands.
    int restartPending = 0;
    bool restarting = false;                     // a set-network's restart is not over yet
    std::optional<WiredSettings> pendingWired;  // apply_after_restart: taken when it is
    bool vanished = false;                      // vanish_after_restart: gone for good
    int wifiConnectPending = 0;
    int discoveriesHeard = 0;  // broadcast discoveries received, for `restart`
    // Taken off the LAN while the sim runs (--unplugged): it hears nothing.
    bool unplugged = false;

    bool isKvm() const;
};

using Fleet = std::vector<Appliance>;

// Family codes by type name, as the fleet file spells them.
std::optional<std::array<std::uint8_t, 3>> familyOfType(const std::string& type);

// Builds the fleet from a parsed fleet document. On a mistake returns
// nothing and puts a message naming the entry and key into `error`.
std::optional<Fleet> parseFleet(const Json::Value& doc, std::string& error);
std::optional<Fleet> loadFleetFile(const std::string& path, std::string& error);

// Takes off the LAN the appliances that `listText` names, one a line (by
// name, or by MAC in either spelling), and puts every other one back.
// Blank lines and lines starting with '#' name nobody.
void applyUnplugged(Fleet& fleet, const std::string& listText);

// Helpers shared with the reply side and the tests.
std::string macText(const Mac& mac);
std::optional<Mac> parseMac(const std::string& text);

}  // namespace fendrel::sim
