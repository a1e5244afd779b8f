// The subcommands of fendrelctl. Each returns the process exit code:
// 0 done, 1 the appliance said no (or none answered), 2 bad arguments or a
// failed exchange.
#pragma once

#include <atomic>
#include <string>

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
};

struct WifiOptions {
    std::string ssid, password;  // UTF-8, as typed
    bool passwordStdin = false;  // the password is standard input's first line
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
