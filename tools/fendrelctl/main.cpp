// fendrelctl: the command-line front end of Fendrel. It runs the same device
// operations as the program's windows, through the same exchange engines.
#include "device/LocalAddress.h"
#include "device/UdpExchange.h"
#include "device/ops/Operations.h"
#include "runtime/Console.h"
#include "runtime/Log.h"
#include "runtime/Texts.h"
#include "runtime/UdpSocket.h"
#include "tools/fendrelctl/Commands.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ctrl+C (and a polite kill) ends `watch` after the round in progress,
// `provision` after the box in flight and a batch `set-network` after the
// appliance in flight.
std::atomic<bool> g_stop{false};
// The handler below writes this flag, and a signal handler may touch only an atomic that takes no
// lock: with one, a signal arriving while the interrupted thread held it could hang the program. A
// platform without a lock-free bool fails to build here.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only raises the flag; the commands that are handed g_stop do the stopping. Nothing that
// allocates, prints or locks belongs here, since the signal may have interrupted just such a call
// halfway.
extern "C" void onStopSignal(int) {
    g_stop = true;
}

// Message sink for runs whose standard output must hold nothing but the command's own output.
// fputs does no formatting, so a percent sign in a message is printed as it is, and no line end is
// added.
void printToStderr(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
}

// Every subcommand that calls this gets its own pair of options, all bound to the same two fields
// of `o`, which works because one run takes one subcommand. The options keep references, so `o`
// must outlive the parse. set-network does not call it, because its --mac fills a list.
void addTarget(CLI::App* cmd, CommonOptions& o) {
    cmd->add_option("--mac", o.mac, "the appliance's MAC address (aa:bb:cc:dd:ee:ff or aa-bb-...)");
    cmd->add_option("--sn", o.sn, "the appliance's full serial number");
}

}  // namespace

int main(int argc, char** argv) {
    sys::setupConsole();
    sys::startSockets();

    CLI::App app{"fendrelctl: find and service Fendrel appliances on the LAN"};
    app.require_subcommand(1);
    app.fallthrough();

    CommonOptions o;
    std::string logDir;
    app.add_option("--adapter", o.adapter, "IPv4 address of the local network adapter to use")->capture_default_str();
    app.add_flag("--json", o.json, "print JSON instead of text");
    app.add_flag("--csv", o.csv, "print listings as CSV (UTF-8 with BOM, for spreadsheets)");
    app.add_option("--log", logDir, "write the log into this folder");
    std::string language;
    app.add_option("--lang", language, "zh or en: the language of the texts (default: the system's)")
        ->check(CLI::IsMember({"zh", "zh-CN", "en"}));

    auto* discover = app.add_subcommand("discover", "list the appliances that answer a discovery broadcast");
    discover->add_flag("--all-adapters", o.allAdapters, "discover through every IPv4 adapter at once");

    double interval = 5;
    auto* watch = app.add_subcommand("watch", "discover again and again, printing what changes");
    watch->add_option("--interval", interval, "seconds from one discovery to the next")->capture_default_str();
    watch->add_flag("--all-adapters", o.allAdapters, "discover through every IPv4 adapter at once");

    auto* adapters = app.add_subcommand("adapters", "list the network adapters a discovery can go out of");

    auto* diagnose = app.add_subcommand("diagnose", "ask a dynamic-DNS appliance or router to diagnose its network");
    addTarget(diagnose, o);

    WiredOptions wired;
    auto* setNetwork = app.add_subcommand(
        "set-network",
        "set the wired network: --dhcp, or --ip --mask --gateway --dns; for several appliances --range START");
    setNetwork->add_option("--mac", wired.macs,
                           "the appliance's MAC address (aa:bb:cc:dd:ee:ff or aa-bb-...); repeated for several");
    setNetwork->add_option("--sn", o.sn, "the appliance's full serial number");
    setNetwork->add_option("--range", wired.range, "several appliances: the first address, the next for each");
    setNetwork->add_option("--type", wired.type, "several appliances: every one of this type (DdnsStick, Kvm, ...)");
    setNetwork->add_flag("--all", wired.all, "several appliances: every one that answers");
    setNetwork->add_flag("--dry-run", wired.dryRun, "several appliances: show the plan, send nothing");
    setNetwork->add_flag("--stop-at-first-failure", wired.stopAtFirstFailure,
                         "several appliances: stop after the first that fails");
    setNetwork->add_option("--report", wired.report, "several appliances: write the CSV report into this new file");
    setNetwork->add_flag("--dhcp", wired.dhcp, "take the address by DHCP");
    setNetwork->add_option("--ip", wired.ip, "static IPv4 address");
    setNetwork->add_option("--mask", wired.mask, "subnet mask");
    setNetwork->add_option("--gateway", wired.gateway, "default gateway");
    setNetwork->add_option("--dns", wired.dns, "DNS server");

    std::string confirmSn;
    auto* reset = app.add_subcommand("reset", "reset the appliance to its factory settings");
    addTarget(reset, o);
    reset->add_option("--confirm-sn", confirmSn, "the appliance's full SN, to confirm")->required();

    auto* nettest = app.add_subcommand("nettest", "run a KVM box's network test");
    addTarget(nettest, o);
    auto* localControl = app.add_subcommand("local-control", "show a KVM box's local-control information");
    addTarget(localControl, o);
    auto* wifiScan = app.add_subcommand("wifi-scan", "list the WiFi networks the appliance sees");
    addTarget(wifiScan, o);

    WifiOptions wifi;
    auto* setWifi = app.add_subcommand("set-wifi", "join the appliance to a WiFi network");
    addTarget(setWifi, o);
    setWifi->add_option("--ssid", wifi.ssid, "network name")->required();
    auto* password =
        setWifi->add_option("--password", wifi.passwordArgument, "network password (8 characters to 20 bytes)");
    setWifi
        ->add_flag("--password-stdin", wifi.passwordStdin,
                   "read the password from the first line of standard input (kept out of process lists)")
        ->excludes(password);

    std::string newMac, newSn;
    auto* writeSnMac = app.add_subcommand("write-sn-mac", "write a KVM box's MAC address and SN");
    addTarget(writeSnMac, o);
    writeSnMac->add_option("--new-mac", newMac, "the MAC to write, aa:bb:cc:dd:ee:ff")->required();
    writeSnMac->add_option("--new-sn", newSn, "the SN to write, twelve digits")->required();

    ModeOptions mode;
    auto* setMode = app.add_subcommand("set-mode", "set a KVM box's mode: standard | sdk HOST PORT [DNS] | lan");
    addTarget(setMode, o);
    setMode->add_option("mode", mode.mode, "standard, sdk or lan")->required();
    setMode->add_option("host", mode.host, "sdk: server domain name or IPv4 address");
    setMode->add_option("port", mode.port, "sdk: server port");
    setMode->add_option("dns", mode.dns, "sdk: DNS server (optional)");

    ProvisionOptions provision;
    auto* provisionCmd =
        app.add_subcommand("provision", "write the next unused MAC and SN of a list into every KVM box without an SN");
    provisionCmd->add_option("--list", provision.list, "the provisioning list file")->required();
    provisionCmd->add_option("--mode", provision.mode.mode, "also set the mode: standard, lan or sdk");
    provisionCmd->add_option("--sdk-server", provision.mode.host, "sdk: server domain name or IPv4 address");
    provisionCmd->add_option("--sdk-port", provision.mode.port, "sdk: server port");
    provisionCmd->add_option("--sdk-dns", provision.mode.dns, "sdk: DNS server (optional)");
    provisionCmd->add_option("--report", provision.report, "write the audit report into this CSV file");
    provisionCmd->add_flag("--dry-run", provision.dryRun, "show the plan: one discovery, nothing written");

    // Every argument is UTF-8 from here on, in both builds: network names are
    // compared with the scan list's UTF-8 names, passwords converted from it.
    std::vector<std::string> args = sys::utf8Arguments(argc, argv);
    std::vector<char*> argPointers;
    for (std::string& a : args) argPointers.push_back(a.data());
    try {
        app.parse(static_cast<int>(argPointers.size()), argPointers.data());
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    // A password given on the command line lives on in a Secret only: the
    // arguments and the parser's copies are wiped.
    wifi.password.assign(wifi.passwordArgument);
    sys::secureWipe(wifi.passwordArgument);
    for (const std::string& value : password->results()) sys::secureWipe(const_cast<std::string&>(value));
    for (std::string& a : args) sys::secureWipe(a);

    // Texts in the asked-for language, else the system's (LANG, LC_MESSAGES,
    // LC_ALL natively; the user's UI language on Windows). JSON and CSV carry
    // code words beside the texts, the same in every language.
    texts::select(texts::choose(language, texts::systemLanguageIsChinese()));

    if (o.json && o.csv) {
        std::fprintf(stderr, "fendrelctl: %s\n", texts::tr("ctl_json_and_csv").c_str());
        return 2;
    }
    const bool batch = *setNetwork && wired.batch();
    if (o.csv && !(*discover || *adapters || *wifiScan || *provisionCmd || batch)) {
        std::fprintf(stderr, "fendrelctl: %s\n", texts::tr("ctl_csv_for").c_str());
        return 2;
    }

    // The log writes to standard output until it has a file: only with --log.
    if (logDir.empty()) {
        theLogger.SetEnabled(false);
    } else {
        theLogger.SetDirectory(logDir);
        if (!theLogger.Open("fendrelctl")) {
            std::fprintf(stderr, "fendrelctl: %s\n", texts::format("ctl_log_unwritable", {{"dir", logDir}}).c_str());
            return 2;
        }
    }
    // Tests shorten the wait after a factory reset and the pauses between
    // polls; users never need to.
    ops::ApplyTestTimings();
    // With JSON on standard output, and with watch, whose standard output is
    // only its change lines, exchange failures go to standard error.
    if (o.json || *watch || (o.csv && (*provisionCmd || batch))) setExchangeMessageSink(printToStderr);
    setLocalAddress(o.adapter);

    int rc = 2;
    if (*discover)
        rc = cmdDiscover(o);
    else if (*adapters)
        rc = cmdAdapters(o);
    else if (*watch) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        rc = cmdWatch(o, interval, g_stop);
    } else if (*diagnose)
        rc = cmdDiagnose(o);
    else if (batch) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        rc = cmdSetNetworkBatch(o, wired, g_stop);
    } else if (*setNetwork) {
        if (!wired.macs.empty()) o.mac = wired.macs.front();
        rc = cmdSetNetwork(o, wired);
    } else if (*reset)
        rc = cmdReset(o, confirmSn);
    else if (*nettest)
        rc = cmdNetTest(o);
    else if (*localControl)
        rc = cmdLocalControl(o);
    else if (*wifiScan)
        rc = cmdWifiScan(o);
    else if (*setWifi)
        rc = cmdSetWifi(o, wifi);
    else if (*writeSnMac)
        rc = cmdWriteSnMac(o, newMac, newSn);
    else if (*setMode)
        rc = cmdSetMode(o, mode);
    else if (*provisionCmd) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        rc = cmdProvision(o, provision, g_stop);
    }

    theLogger.Close();
    sys::stopSockets();
    return rc;
}
