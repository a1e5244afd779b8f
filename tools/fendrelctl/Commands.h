// The subcommands of fendrelctl. Each returns the process exit code:
// 0 done, 1 the appliance said no (or none answered), 2 bad arguments or a
// failed exchange. main.cpp parses the options and calls one; they live one
// file per group (DiscoverCommands.cpp, NetworkCommands.cpp,
// ProvisionCommands.cpp, ServiceCommands.cpp, WifiCommands.cpp) on what
// CommandSupport.h and AuditReport.h share.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "runtime/Secret.h"

struct CommonOptions {
    std::string adapter = "0.0.0.0";
    bool allAdapters = false;  // discover, watch: through every IPv4 adapter at once
    bool json = false;
    bool csv = false;  // listings: CSV for spreadsheets
    std::string mac;   // the appliance, by MAC ...
    std::string sn;    // ... or by SN
};

struct WiredOptions {
    bool dhcp = false;
    std::string ip, mask, gateway, dns;
    // Many appliances at once: --range START (or --dhcp) over repeated --mac,
    // --type or --all.
    std::vector<std::string> macs;  // in the order given
    std::string range, type;
    bool all = false;
    bool dryRun = false;
    bool stopAtFirstFailure = false;
    std::string report;  // the CSV report, or empty
    // More than one appliance (or a whole type, or all) is named.
    bool batch() const { return !range.empty() || !type.empty() || all || macs.size() > 1; }
};

struct WifiOptions {
    std::string ssid;              // UTF-8, as typed
    std::string passwordArgument;  // what the parse put there; wiped once `password` holds it
    sys::Secret password;          // --password, UTF-8
    bool passwordStdin = false;    // the password is standard input's first line
};

struct ModeOptions {
    std::string mode;  // standard | sdk | lan
    std::string host, port, dns;
};

struct ProvisionOptions {
    std::string list;    // the provisioning list file
    ModeOptions mode;    // mode.mode empty: the mode is left as it is
    std::string report;  // the CSV audit report, or empty
    bool dryRun = false;
};

int cmdDiscover(const CommonOptions& o);
int cmdAdapters(const CommonOptions& o);
// Discovers every `intervalSeconds` (from one start to the next) until
// `stop` turns true, printing each change as one time-stamped line.
int cmdWatch(const CommonOptions& o, double intervalSeconds, const std::atomic<bool>& stop);
int cmdDiagnose(const CommonOptions& o);
int cmdSetNetwork(const CommonOptions& o, const WiredOptions& w);
// The batch: each appliance gets the next address from the start (or DHCP),
// after the plan's checks; one appliance at a time, each read back. Ctrl+C
// (`stop`) finishes the appliance in flight, then stops.
int cmdSetNetworkBatch(const CommonOptions& o, const WiredOptions& w, const std::atomic<bool>& stop);
int cmdReset(const CommonOptions& o, const std::string& confirmSn);
int cmdNetTest(const CommonOptions& o);
int cmdLocalControl(const CommonOptions& o);
int cmdWifiScan(const CommonOptions& o);
int cmdSetWifi(const CommonOptions& o, const WifiOptions& w);
int cmdWriteSnMac(const CommonOptions& o, const std::string& newMac, const std::string& newSn);
int cmdSetMode(const CommonOptions& o, const ModeOptions& m);
// Writes the next unused pair of a provisioning list into every KVM box without an SN, stamps
// the list, reads each box back, and keeps an audit report.
// Ctrl+C (`stop`) finishes the box in flight, marks its list entry and writes its report row,
// then stops.
int cmdProvision(const CommonOptions& o, const ProvisionOptions& p, const std::atomic<bool>& stop);
