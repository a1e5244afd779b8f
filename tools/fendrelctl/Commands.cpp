#include "tools/fendrelctl/Commands.h"

#include "device/Adapters.h"
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "device/ExchangeEngine.h"
#include "device/HostProbe.h"
#include "device/LocalAddress.h"
#include "device/ProvisionList.h"
#include "device/ops/NetworkBatch.h"
#include "device/ops/Operations.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Console.h"
#include "runtime/Csv.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/Discovery.h"
#include "tools/fendrelctl/OutsideText.h"
#include "tools/fendrelctl/TextTable.h"
#include "tools/fendrelctl/Watch.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace {

constexpr int kExitDone = 0, kExitRefused = 1, kExitUsage = 2;

// The pause between two WiFi connection polls, as the settings dialog waits.
constexpr int kWifiPollPauseMs = 2000;

void printJson(const Json::Value& v) {
    std::cout << jsonText(v) << "\n";
    std::cout.flush();
}

int usage(const std::string& message) {
    std::cerr << "fendrelctl: " << message << "\n";
    return kExitUsage;
}

// How a command ended: {"result": ...} for scripts, a line of text for people.
void printOutcome(const CommonOptions& o, const char* result, const std::string& text) {
    if (o.json) {
        Json::Value v;
        v["result"] = result;
        printJson(v);
    } else {
        std::cout << text << "\n" << std::flush;
    }
}

void say(const CommonOptions& o, const std::string& line) {
    if (!o.json) std::cout << line << "\n" << std::flush;
}

// A listing's header and rows, as a table for people or as CSV.
void printListing(const CommonOptions& o, const std::vector<std::string>& header,
                  const std::vector<std::vector<std::string>>& rows) {
    if (o.csv) {
        std::vector<std::vector<std::string>> all{header};
        all.insert(all.end(), rows.begin(), rows.end());
        std::cout << csvText(all);
    } else {
        TextTable table(header);
        for (const auto& row : rows) table.addRow(row);
        std::cout << table.render();
    }
    std::cout.flush();
}

Json::Value deviceJson(const DeviceRecord& r) {
    Json::Value d;
    d["type"] = deviceTypeName(r);
    d["typeCode"] = static_cast<int>(deviceTypeOf(r));
    d["sn"] = maskedSn(r);
    d["state"] = stateText(r);
    d["stateCode"] = stateCode(r);
    d["typeId"] = typeCode(r);
    d["online"] = r.stateFlag();
    d["ip"] = ipText(r);
    d["mac"] = macText(r);
    d["version"] = sys::systemTextToUtf8(r.version());
    d["dhcp"] = r.isDhcp();
    return d;
}

// One exchange through the chosen adapter's engine, waited for.
ExchangeResult exchange(const ExchangeRequest& request) {
    return exchangeAndWait(exchangeEngineFor(localAddress()), request);
}

// A request that could not be sent (the port held by another program, say)
// is a failed exchange, never an appliance's answer: its reason goes to
// standard error and the command ends with exit code 2.
bool notSent(const ExchangeResult& r) {
    if (r.outcome != ExchangeOutcome::SendFailed) return false;
    std::cerr << "fendrelctl: " << r.failure << "\n" << std::flush;
    return true;
}

// Adapters left out go to standard error, whatever the output format.
bool reportRound(const DiscoveryRound& round) {
    for (const AdapterProblem& p : round.problems) std::cerr << problemText(p);
    if (!round.ok && !round.failure.empty()) std::cerr << "fendrelctl: " << round.failure << "\n";
    std::cerr.flush();
    return round.ok;
}

// One discovery through the chosen adapter, each appliance once.
std::optional<std::vector<DeviceRecord>> discover(const CommonOptions& o) {
    const DiscoveryRound round = discoverRound(o);
    if (!reportRound(round)) return std::nullopt;
    std::vector<DeviceRecord> records;
    for (const FoundAppliance& f : round.found) records.push_back(f.record);
    return records;
}

Json::Value foundJson(const FoundAppliance& f) {
    Json::Value d = deviceJson(f.record);
    if (f.adapters.empty()) return d;
    d["adapter"] = f.adapters.front();
    Json::Value all(Json::arrayValue);
    for (const std::string& a : f.adapters) all.append(a);
    d["adapters"] = all;
    return d;
}

// The appliance named by --mac or --sn, found by a discovery. Prints why
// when there is none.
std::optional<DeviceRecord> findTarget(const CommonOptions& o, int& exitCode) {
    const auto list = discover(o);
    if (!list) {
        exitCode = kExitUsage;
        return std::nullopt;
    }
    MacAddress mac{};
    const bool byMac = !o.mac.empty() && parseMacText(o.mac, mac);
    for (const DeviceRecord& r : *list) {
        if (byMac && (r.shownMac() == mac || r.mac() == mac)) return r;
        if (!o.sn.empty() && r.sn() == o.sn) return r;
    }
    std::cerr << "fendrelctl: no appliance with " << (byMac ? "MAC " + o.mac : "SN " + o.sn) << " answered\n";
    exitCode = kExitRefused;
    return std::nullopt;
}

bool checkTargetOptions(const CommonOptions& o, std::string& problem) {
    if (o.mac.empty() == o.sn.empty()) {
        problem = "name the appliance with exactly one of --mac and --sn";
        return false;
    }
    MacAddress mac;
    if (!o.mac.empty() && !parseMacText(o.mac, mac)) {
        problem = "--mac must look like 00:11:22:33:44:55";
        return false;
    }
    return true;
}

bool isKvm(DeviceType t) {
    return t == Kvm || t == KvmHdmi;
}

std::string typeProblem(const DeviceRecord& r, const char* what) {
    return std::string(what) + " is not available for " + deviceTypeName(r);
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

// ---- discover ----------------------------------------------------------------

int cmdDiscover(const CommonOptions& o) {
    const DiscoveryRound round = discoverRound(o);
    if (!reportRound(round)) return kExitUsage;
    const std::vector<FoundAppliance>& list = round.found;
    if (o.json) {
        Json::Value arr(Json::arrayValue);
        for (const FoundAppliance& f : list) arr.append(foundJson(f));
        printJson(arr);
    } else if (list.empty() && !o.csv) {
        std::cout << "No appliance answered.\n";
    } else {
        std::vector<std::string> header = kApplianceHeader;
        if (o.allAdapters) header.push_back("ADAPTER");
        // For scripts, the code words beside the texts, which follow the language.
        if (o.csv) header.insert(header.end(), {"STATE_CODE", "TYPE_ID"});
        std::vector<std::vector<std::string>> rows;
        for (const FoundAppliance& f : list) {
            rows.push_back(applianceCells(f.record));
            if (o.allAdapters) rows.back().push_back(adapterText(f));
            if (o.csv) rows.back().insert(rows.back().end(), {stateCode(f.record), typeCode(f.record)});
        }
        printListing(o, header, rows);
    }
    std::cout.flush();
    return list.empty() ? kExitRefused : kExitDone;
}

// ---- adapters ------------------------------------------------------------------

int cmdAdapters(const CommonOptions& o) {
    const auto raw = fendrel::QuerySystemAdapters();
    if (!raw) {
        std::cerr << "fendrelctl: cannot list the network adapters\n";
        return kExitUsage;
    }
    const std::vector<fendrel::AdapterInfo> list = fendrel::BuildAdapterList(*raw);
    if (o.json) {
        Json::Value arr(Json::arrayValue);
        for (const fendrel::AdapterInfo& a : list) {
            Json::Value v;
            v["name"] = sys::systemTextToUtf8(a.name);
            v["description"] = sys::systemTextToUtf8(a.description);
            v["address"] = a.ipv4;
            v["mac"] = a.mac;
            arr.append(v);
        }
        printJson(arr);
    } else if (list.empty() && !o.csv) {
        std::cout << "No network adapter with an IPv4 address.\n";
    } else {
        std::vector<std::vector<std::string>> rows;
        for (const fendrel::AdapterInfo& a : list)
            rows.push_back({sys::systemTextToUtf8(a.name), sys::systemTextToUtf8(a.description), a.ipv4, a.mac});
        printListing(o, {"NAME", "DESCRIPTION", "ADDRESS", "MAC"}, rows);
    }
    return list.empty() ? kExitRefused : kExitDone;
}

// ---- watch -----------------------------------------------------------------------

namespace {

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    // Only the watch loop's thread asks.
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

void printEvent(const CommonOptions& o, const WatchEvent& e) {
    if (o.json) {
        Json::Value v = foundJson(e.appliance);
        v["time"] = timeStamp();
        v["event"] = watchEventName(e.kind);
        if (e.kind == WatchEvent::Changed) {
            Json::Value was;
            was["state"] = e.oldState;
            was["ip"] = e.oldIp;
            v["was"] = was;
        }
        std::cout << jsonText(v, /*oneLine=*/true) << "\n";
    } else {
        std::cout << watchLine(e, timeStamp()) << "\n";
    }
    std::cout.flush();
}

}  // namespace

int cmdWatch(const CommonOptions& o, double intervalSeconds, const std::atomic<bool>& stop) {
    if (intervalSeconds < 0) return usage("--interval is a number of seconds, 0 or more");
    WatchChanges changes;
    using Clock = std::chrono::steady_clock;
    while (!stop) {
        const Clock::time_point next =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds));
        const DiscoveryRound round = discoverRound(o);
        // A round that could not run is reported and changes nothing.
        reportRound(round);
        if (stop) break;
        for (const WatchEvent& e : changes.update(round)) printEvent(o, e);
        while (!stop && Clock::now() < next) sleepMs(50);
    }
    return kExitDone;
}

// ---- diagnose ----------------------------------------------------------------

int cmdDiagnose(const CommonOptions& o) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    const DeviceType type = deviceTypeOf(*target);
    if (type != DdnsStick && type != DdnsBox && type != VpnRouter) return usage(typeProblem(*target, "diagnose"));

    say(o, texts::tr(diagnosis::kRunningText));
    std::string resultText, error;
    bool ok = false;
    if (type == VpnRouter) {
        const ExchangeResult r = exchange(ops::Diagnose(*target));
        const std::optional<std::string> text = ops::ReadDiagnose(r);
        if (notSent(r)) return kExitUsage;
        if (text) {
            resultText = *text;
            ok = true;
        } else {
            error = "the router did not answer";
        }
    } else {
        const std::string host = diagnosis::HostFromAddressText(std::string(target->ip()));
        ok = diagnosis::CallDiagnosisService(host, resultText, &error);
    }

    if (!ok) {
        if (o.json) {
            Json::Value v;
            v["result"] = "failed";
            v["text"] = texts::tr(diagnosis::kFailedText);
            v["reason"] = error;
            printJson(v);
        } else {
            std::cout << texts::tr(diagnosis::kFailedText) << "\n";
            // It may quote the appliance's RPC answer.
            std::cerr << "fendrelctl: " << terminalText(error) << "\n";
        }
        return kExitRefused;
    }
    diagnosis::DiagnosisView view = diagnosis::RenderDiagnosisResult(resultText);
    if (view.kind == diagnosis::ViewKind::Verbatim) view.text = sys::systemTextToUtf8(view.text);
    if (o.json) {
        Json::Value v;
        v["result"] = view.kind == diagnosis::ViewKind::Findings   ? "findings"
                      : view.kind == diagnosis::ViewKind::NoFaults ? "no-faults"
                                                                   : "text";
        v["text"] = view.text;
        Json::Value findings(Json::arrayValue);
        for (const auto& f : view.findings) {
            Json::Value j;
            j["cause"] = f.cause;
            j["link"] = f.link;
            findings.append(j);
        }
        v["findings"] = findings;
        printJson(v);
    } else {
        std::string text = view.text;
        // The dialog's "\r\n" line ends, as the terminal wants them.
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
        // The progress line was shown already.
        const std::string running = texts::tr(diagnosis::kRunningText) + "\n";
        if (text.rfind(running, 0) == 0) text.erase(0, running.size());
        // The findings are the appliance's words: lines, but nothing that drives the terminal.
        text = terminalText(text, /*keepLineFeeds=*/true);
        std::cout << text;
        if (!text.empty() && text.back() != '\n') std::cout << "\n";
    }
    return kExitDone;
}

// ---- set-network -------------------------------------------------------------

int cmdSetNetwork(const CommonOptions& o, const WiredOptions& w) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (w.dryRun || w.stopAtFirstFailure || !w.report.empty())
        return usage(
            "--dry-run, --stop-at-first-failure and --report are for several appliances (--range or --dhcp "
            "over repeated --mac, --type or --all)");
    const ops::WiredInput input{w.dhcp, w.ip, w.mask, w.gateway, w.dns};
    // The addresses' refusals do not depend on the appliance: they come
    // before the discovery, so that a bad one sends nothing at all.
    if (const ops::Plan check = ops::SetNetwork(DeviceRecord{}, input); !check.refusal.empty())
        return usage(check.refusal);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;

    const ops::Plan plan = ops::SetNetwork(*target, input);
    if (plan.unchanged) {
        printOutcome(o, "unchanged", "No change: the appliance already has these settings.");
        return kExitDone;
    }

    say(o, texts::tr("setting_save_wait"));
    const ExchangeResult set = exchange(plan.request);
    const ops::SetOutcome saved = ops::ReadSetNetwork(set);
    if (notSent(set)) return kExitUsage;
    if (saved != ops::SetOutcome::Accepted) {
        printOutcome(o, "failed", texts::tr("save_failed"));
        return kExitRefused;
    }
    say(o, texts::tr("setting_save_reset"));
    int polls = 0;
    bool up = false;
    do {
        const ExchangeResult poll = exchange(ops::RestartPoll(*target));
        up = ops::ReadRestartPoll(poll);
        if (notSent(poll)) return kExitUsage;
        ++polls;
    } while (ops::RestartPollAgain(up, polls));
    if (o.json) {
        Json::Value v;
        v["result"] = up ? "done" : "not-confirmed";
        v["polls"] = polls;
        printJson(v);
    } else if (up) {
        std::cout << "Saved; the appliance's network is up (" << polls << (polls == 1 ? " poll).\n" : " polls).\n");
    } else {
        std::cout << "Saved, but the appliance did not report its network up after " << polls << " polls.\n";
    }
    return up ? kExitDone : kExitRefused;
}

// ---- reset ---------------------------------------------------------------------

int cmdReset(const CommonOptions& o, const std::string& confirmSn) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (confirmSn.empty()) return usage(texts::tr("sn_empty") + " (--confirm-sn with the appliance's full SN)");
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (confirmSn != target->sn()) return usage(texts::tr("sn_wrong") + " (--confirm-sn does not match the appliance)");

    say(o, "Resetting; the appliance restarts, which takes about a minute...");
    const ExchangeResult r = exchange(ops::FactoryReset(*target));
    const bool ok = ops::ReadFactoryReset(r);
    if (notSent(r)) return kExitUsage;
    std::string text = texts::tr("reset_failed_short");
    if (ok) text = texts::format("reset_done", {{"sn", target->sn()}});
    printOutcome(o, ok ? "done" : "failed", text);
    return ok ? kExitDone : kExitRefused;
}

// ---- nettest ---------------------------------------------------------------------

int cmdNetTest(const CommonOptions& o) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "nettest"));

    const ExchangeResult r = exchange(ops::NetworkTest(*target));
    if (notSent(r)) return kExitUsage;
    const NetworkTestResult t = ops::ReadNetworkTest(r);
    const std::string ok = texts::tr("connect_ok");
    const std::string failed = texts::tr("connect_failed");
    if (o.json) {
        Json::Value v;
        v["selector"] = t.selector;
        if (t.selector == 0)
            v["lan"] = t.lanPassed;
        else
            v["internet"] = t.internetPassed;
        v["passed"] = t.passed();
        printJson(v);
    } else if (t.selector == 0) {
        std::cout << texts::tr("nettest_lan") << ": " << (t.lanPassed ? ok : failed) << "\n";
    } else {
        std::cout << texts::tr("nettest_internet") << ": " << (t.internetPassed ? ok : failed) << "\n";
    }
    return t.passed() ? kExitDone : kExitRefused;
}

// ---- local-control -----------------------------------------------------------------

int cmdLocalControl(const CommonOptions& o) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "local-control"));

    const ExchangeResult r = exchange(ops::LocalControl(*target));
    if (notSent(r)) return kExitUsage;
    const LocalControlInfo info = ops::ReadLocalControl(r);
    if (o.json) {
        Json::Value v;
        v["available"] = info.available();
        v["port"] = info.port;
        v["code"] = info.code;
        v["tfCardOk"] = info.tfCardOk;
        v["usbOk"] = info.usbOk;
        v["identifier"] = std::string(target->kvmIdentifier());
        printJson(v);
    } else if (!info.available()) {
        std::cout << "Local control information is not available.\n";
    } else {
        // The code and the identifier are the box's texts.
        std::cout << terminalText("port " + std::to_string(info.port) + ", code " + info.code + ", TF card " +
                                  (info.tfCardOk ? "ok" : "fault") + ", USB " + (info.usbOk ? "ok" : "fault") +
                                  ", identifier " + std::string(target->kvmIdentifier()))
                  << "\n";
    }
    return info.available() ? kExitDone : kExitRefused;
}

// ---- wifi-scan, set-wifi --------------------------------------------------------------

namespace {

// Nothing when the scan was not sent (said on standard error).
std::optional<WifiList> scanWifi(const DeviceRecord& target) {
    const ExchangeResult r = exchange(ops::WifiScan(target));
    if (notSent(r)) return std::nullopt;
    return ops::ReadWifiScan(target, r);
}

// Standard input's first line, without its line end (and without the byte
// order mark an editor may put before it). False when there is none.
bool readPasswordLine(std::istream& in, std::string& password) {
    if (!std::getline(in, password)) return false;
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.rfind(kUtf8Bom, 0) == 0) password.erase(0, kUtf8Bom.size());
    return true;
}

std::string bssidText(const MacAddress& m) {
    char t[18];
    std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return t;
}

}  // namespace

int cmdWifiScan(const CommonOptions& o) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    const auto list = scanWifi(*target);
    if (!list) return kExitUsage;
    if (o.json) {
        Json::Value v;
        Json::Value nets(Json::arrayValue);
        for (const WifiEntry& e : list->entries) {
            Json::Value n;
            n["ssid"] = e.ssid;
            n["bssid"] = bssidText(e.bssid);
            n["secured"] = e.secured;
            n["rssi"] = e.rssi;
            n["connected"] = list->connected && e.bssid == list->connectedBssid;
            nets.append(n);
        }
        v["networks"] = nets;
        v["connected"] = list->connected;
        if (list->connected) v["connectedSsid"] = list->connectedSsid;
        printJson(v);
    } else if (list->entries.empty() && !o.csv) {
        std::cout << "No WiFi network seen.\n";
    } else {
        std::vector<std::vector<std::string>> rows;
        for (const WifiEntry& e : list->entries)
            rows.push_back({list->connected && e.bssid == list->connectedBssid ? "*" : "", e.ssid,
                            std::to_string(e.rssi) + " dBm", e.secured ? "yes" : "no", bssidText(e.bssid)});
        // A spreadsheet's column needs a name.
        printListing(o, {o.csv ? "CONNECTED" : "", "SSID", "SIGNAL", "SECURED", "BSSID"}, rows);
    }
    return list->entries.empty() ? kExitRefused : kExitDone;
}

int cmdSetWifi(const CommonOptions& o, const WifiOptions& w) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (w.ssid.empty()) return usage("--ssid names the network");
    std::string password = w.password;
    // An empty line would join a typed name as an open network: a pipe that
    // delivered nothing must not do that.
    if (w.passwordStdin && (!readPasswordLine(std::cin, password) || password.empty()))
        return usage("--password-stdin: standard input holds no password");
    // The appliance reads the password in the system code page, as the settings
    // dialog sends it, and takes twenty bytes of it: converted first, then
    // measured, before anything is sent. A character the code page lacks would
    // go out as '?', a longer password cut: neither could ever work.
    std::string systemPassword;
    if (!sys::utf8ToSystemText(password, systemPassword) || systemPassword.size() > kWifiPasswordField)
        return usage(texts::tr(ops::kWifiPasswordUnfit));
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;

    const auto list = scanWifi(*target);
    if (!list) return kExitUsage;
    ops::WifiInput input;
    for (const WifiEntry& e : list->entries)
        if (e.ssid == w.ssid) input.chosen = &e;
    if (!input.chosen) input.typedSsid = w.ssid;
    input.password = systemPassword;
    // The minimum counts characters, as the settings dialog does.
    for (unsigned char c : password) input.passwordChars += (c & 0xC0) != 0x80;
    const ops::Plan plan = ops::SetWifi(*target, input);
    if (!plan.refusal.empty()) return usage(plan.refusal);

    say(o, texts::tr("wifi_applying"));
    const ExchangeResult set = exchange(plan.request);
    if (notSent(set)) return kExitUsage;
    if (ops::ReadSetWifi(set) != ops::SetOutcome::Accepted) {
        printOutcome(o, "failed", texts::tr("wifi_apply_failed"));
        return kExitRefused;
    }
    say(o, texts::tr("wifi_waiting"));
    bool connected = false;
    for (int polls = 1;; ++polls) {
        const ExchangeResult r = exchange(ops::WifiConnectionPoll(*target));
        if (notSent(r)) return kExitUsage;
        connected = ops::ReadWifiConnected(r);
        if (!ops::WifiPollAgain(connected, polls)) break;
        sleepMs(kWifiPollPauseMs);
    }
    printOutcome(o, connected ? "connected" : "not-connected",
                 texts::tr(connected ? "wifi_connected" : "wifi_join_failed"));
    return connected ? kExitDone : kExitRefused;
}

// ---- write-sn-mac, set-mode ---------------------------------------------------------------

namespace {

// The mode word and its SDK server. The server's checks are the operation's
// (as the provisioning dialog checks them); they do not depend on the box,
// so they run before anything is sent.
bool parseMode(const ModeOptions& m, ops::ModeInput& input, std::string& problem) {
    if (m.mode == "standard") {
        input.mode = ops::Mode::Standard;
    } else if (m.mode == "lan") {
        input.mode = ops::Mode::Lan;
    } else if (m.mode == "sdk") {
        input.mode = ops::Mode::Sdk;
        input.host = m.host;
        input.port = m.port;
        input.dns = m.dns;
    } else {
        problem = "the mode is standard, sdk HOST PORT [DNS], or lan";
        return false;
    }
    if (input.mode != ops::Mode::Sdk && !(m.host.empty() && m.port.empty() && m.dns.empty())) {
        problem = "only the sdk mode takes a server";
        return false;
    }
    problem = ops::SetMode(DeviceRecord{}, input).refusal;
    return problem.empty();
}

}  // namespace

int cmdWriteSnMac(const CommonOptions& o, const std::string& newMac, const std::string& newSn) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    // The operation's refusals do not depend on the box: checked before the discovery.
    if (const ops::Plan check = ops::WriteSnMac(DeviceRecord{}, newMac, newSn); !check.refusal.empty()) {
        const char* hint = check.refusedInput == 0   ? " (--new-mac like 00:11:22:33:44:55)"
                           : check.refusedInput == 1 ? " (--new-sn of twelve digits)"
                                                     : "";
        return usage(check.refusal + hint);
    }
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "write-sn-mac"));

    const ExchangeResult r = exchange(ops::WriteSnMac(*target, newMac, newSn).request);
    if (notSent(r)) return kExitUsage;
    const bool ok = ops::ReadWriteSnMac(r) == ops::SetOutcome::Accepted;
    std::string text = "The appliance did not write them.";
    if (ok) text = std::string("Written: MAC ").append(newMac).append(", SN ").append(newSn);
    printOutcome(o, ok ? "written" : "failed", text);
    return ok ? kExitDone : kExitRefused;
}

int cmdSetMode(const CommonOptions& o, const ModeOptions& m) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    ops::ModeInput input;
    if (!parseMode(m, input, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "set-mode"));

    const ExchangeResult r = exchange(ops::SetMode(*target, input).request);
    if (notSent(r)) return kExitUsage;
    const bool ok = ops::ReadSetMode(r) == ops::SetOutcome::Accepted;
    std::string text = "The appliance did not accept the mode.";
    if (ok) text = std::string("Mode set: ").append(m.mode);
    printOutcome(o, ok ? "accepted" : "failed", text);
    return ok ? kExitDone : kExitRefused;
}

// ---- provision -------------------------------------------------------------------------------

namespace {

struct ProvisionRow {
    std::string time, adapter, oldMac, newMac, newSn, mode, result, readBack;
    std::vector<std::string> cells() const { return {time, adapter, oldMac, newMac, newSn, mode, result, readBack}; }
};

const std::vector<std::string> kProvisionHeader{"TIME",   "ADAPTER", "OLD MAC", "NEW MAC",
                                                "NEW SN", "MODE",    "RESULT",  "READ-BACK"};

std::string provisionModeText(const ModeOptions& m) {
    if (m.mode.empty()) return "unchanged";
    if (m.mode != "sdk") return m.mode;
    return "sdk " + m.host + ":" + m.port + (m.dns.empty() ? "" : " dns " + m.dns);
}

// What a discovery shows of a box, for the report.
std::string readBackText(const DeviceRecord& r) {
    return "MAC " + macText(r) + " SN " + sys::systemTextToUtf8(r.sn());
}

bool byShownMac(const DeviceRecord& a, const DeviceRecord& b) {
    return a.shownMac() < b.shownMac();
}

// A file path typed in UTF-8, for std::filesystem (which would read a narrow
// string in the ANSI code page on Windows).
std::filesystem::path utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Whether two paths name the same file, by their canonical forms ("./list.csv"
// and "list.csv", a path through a symbolic link); a path that does not
// exist yet is canonical up to its last existing folder.
bool samePath(const std::string& a, const std::string& b) {
    std::error_code errorA, errorB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(utf8Path(a), errorA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(utf8Path(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

// An audit report: one row per appliance, rewritten as a whole (a new file
// renamed over the old) after every row, so that a batch that ends midway
// leaves its rows so far. Progress goes to the terminal one line a row;
// --csv and --json print the rows at the end instead.
class CsvReport {
public:
    using LineOf = std::function<std::string(const std::vector<std::string>&)>;
    // `path` empty: no report file.
    CsvReport(const CommonOptions& o, const std::string& path, std::vector<std::string> header,
              std::vector<std::string> jsonKeys, LineOf lineOf)
        : o_(o), path_(path), header_(std::move(header)), keys_(std::move(jsonKeys)), lineOf_(std::move(lineOf)) {}

    // Creates the report file, which must not exist, with its header only.
    sys::OutFile::Result start() {
        if (path_.empty()) return sys::OutFile::Result::Created;
        sys::OutFile file;
        const sys::OutFile::Result created = file.createNew(path_);
        if (created != sys::OutFile::Result::Created) return created;
        const std::string header = text();
        if (file.write(header.data(), header.size())) return created;
        file.close();
        sys::removeFile(path_);
        return sys::OutFile::Result::Failed;
    }

    void add(std::vector<std::string> cells) {
        // The cells hold what appliances and list files said.
        if (!o_.csv && !o_.json) std::cout << terminalText(lineOf_(cells)) << "\n" << std::flush;
        rows_.push_back(std::move(cells));
        if (!path_.empty() && !write()) failed_ = true;
    }

    bool failed() const { return failed_; }

    void printFinal() const {
        if (o_.csv) {
            std::cout << text();
        } else if (o_.json) {
            Json::Value arr(Json::arrayValue);
            for (const std::vector<std::string>& cells : rows_) {
                Json::Value v;
                for (std::size_t i = 0; i < cells.size() && i < keys_.size(); ++i) v[keys_[i]] = cells[i];
                arr.append(v);
            }
            printJson(arr);
        }
        std::cout.flush();
    }

private:
    std::string text() const {
        std::vector<std::vector<std::string>> all{header_};
        all.insert(all.end(), rows_.begin(), rows_.end());
        return csvText(all);
    }

    bool write() const { return sys::replaceFile(path_, text()); }

    const CommonOptions& o_;
    std::string path_;
    std::vector<std::string> header_, keys_;
    LineOf lineOf_;
    std::vector<std::vector<std::string>> rows_;
    bool failed_ = false;
};

// The report must be a new file: replacing an old one would lose the rows of
// the batch that wrote it, and a list named as the report every pair the list
// holds. Checked in a dry run too, which shows what the batch would do; but a
// dry run changes no file, the report included. Returns the exit code when
// the command must end here.
std::optional<int> startReport(CsvReport& report, const std::string& typed, const std::string& path,
                               const std::string& listFile = {}) {
    const std::string exists = "the report " + typed + " exists already; name a new file";
    if (!typed.empty() && !listFile.empty() && samePath(listFile, path))
        return usage("the report " + typed + " is the list file; name a new file");
    if (!typed.empty() && sys::fileExists(path)) return usage(exists);
    switch (report.start()) {
        case sys::OutFile::Result::Created:
            return std::nullopt;
        case sys::OutFile::Result::Exists:  // made since the check
            return usage(exists);
        case sys::OutFile::Result::Failed:
            break;
    }
    return usage("cannot write the report " + typed);
}

CsvReport provisionReport(const CommonOptions& o, const std::string& path) {
    return CsvReport(o, path, kProvisionHeader,
                     {"time", "adapter", "oldMac", "newMac", "newSn", "mode", "result", "readBack"},
                     [](const std::vector<std::string>& c) {
                         // The read-back is what the box said, the entry what the list file holds.
                         std::string line = c[0] + "  " + c[2] + "  " + c[3] + "  " + c[4] + "  " + c[6];
                         if (!c[7].empty()) line += "  (read back: " + c[7] + ")";
                         return line;
                     });
}

}  // namespace

int cmdProvision(const CommonOptions& o, const ProvisionOptions& p, const std::atomic<bool>& stop) {
    ops::ModeInput modeInput;
    std::string problem;
    const bool setMode = !p.mode.mode.empty();
    if (setMode && !parseMode(p.mode, modeInput, problem)) return usage(problem);
    if (!setMode && !(p.mode.host.empty() && p.mode.port.empty() && p.mode.dns.empty()))
        return usage("--sdk-server, --sdk-port and --sdk-dns go with --mode sdk");
    const std::string listFile = sys::pathFromAnsiOrUtf8(p.list);
    std::string text;
    if (!sys::readFile(listFile, text)) return usage("cannot read the list file " + p.list);

    const std::string reportFile = p.report.empty() ? std::string() : sys::pathFromAnsiOrUtf8(p.report);
    CsvReport report = provisionReport(o, p.dryRun ? std::string() : reportFile);
    if (const auto rc = startReport(report, p.report, reportFile, listFile)) return *rc;
    if (p.dryRun && !o.csv) say(o, "Dry run: one discovery, nothing written, no file changed.");

    const auto found = discover(o);
    if (!found) return kExitUsage;
    std::vector<DeviceRecord> boxes;
    for (const DeviceRecord& r : *found)
        if (isKvm(deviceTypeOf(r)) && r.hasNoSn()) boxes.push_back(r);
    std::sort(boxes.begin(), boxes.end(), byShownMac);
    if (boxes.empty()) {
        if (o.csv || o.json) report.printFinal();
        std::cerr << "fendrelctl: no KVM box without an SN answered\n";
        return kExitRefused;
    }

    const std::string mode = provisionModeText(p.mode);
    int rc = kExitDone;
    bool stopped = false, exhausted = false, unreadable = false;
    std::uint64_t from = 0;  // entries before this offset were used or skipped in this run
    std::string stopReason;
    // A report row that could not be written stops the batch before another box is sent
    // anything (the box in flight is finished): what happened to it would be in no report.
    bool reportStopped = false;
    const auto stopForReport = [&] {
        if (stopped || exhausted || !report.failed()) return false;
        stopped = reportStopped = true;
        rc = kExitUsage;
        stopReason = "the report " + p.report + " could not be written";
        return true;
    };
    for (const DeviceRecord& box : boxes) {
        ProvisionRow row{fendrel::ProvisionStamp(std::time(nullptr)), o.adapter, macText(box), "", "", mode, "", ""};
        stopForReport();
        // Ctrl+C: the box in flight was finished; no other is started.
        if (stop && !stopped && !exhausted) {
            stopped = true;
            rc = kExitRefused;
            stopReason = "interrupted";
        }
        if (stopped || exhausted) {
            row.result = stopped ? "not attempted" : "list exhausted";
            report.add(row.cells());
            continue;
        }
        // The next entry that passes the checks; those that fail are reported and left unstamped.
        fendrel::ProvisionEntry entry;
        ops::Plan write;  // the entry's write into this box, once an entry passes its checks
        bool have = false;
        while (!have) {
            if (!p.dryRun && !sys::readFile(listFile, text)) {
                unreadable = true;
                break;
            }
            if (fendrel::FindNextEntry(text, entry, from) != fendrel::ListRead::Found) break;
            from = entry.lineEnd;
            write = ops::WriteSnMac(box, entry.mac, entry.sn);
            // A MAC that answers on the LAN already belongs to another box.
            MacAddress entryMac{};
            const bool inUse =
                write.refusal.empty() && parseMacText(entry.mac, entryMac) && ops::MacListed(*found, entryMac);
            if (write.refusal.empty() && !inUse) {
                have = true;
                break;
            }
            ProvisionRow skipped = row;
            skipped.newMac = sys::systemTextToUtf8(entry.mac);
            skipped.newSn = sys::systemTextToUtf8(entry.sn);
            skipped.result = "entry skipped: " + (inUse ? std::string("the MAC answers on the LAN") : write.refusal);
            report.add(skipped.cells());
        }
        if (unreadable) {
            row.result = "list unreadable";
            stopReason = "the list file " + p.list + " could not be read";
            stopped = true;
            rc = kExitUsage;
            report.add(row.cells());
            continue;
        }
        if (!have) {
            exhausted = true;
            rc = kExitRefused;
            row.result = "list exhausted";
            report.add(row.cells());
            continue;
        }
        if (stopForReport()) {  // at a skipped entry's row: this box was sent nothing yet
            row.result = "not attempted";
            report.add(row.cells());
            continue;
        }
        row.newMac = entry.mac;
        row.newSn = entry.sn;
        if (p.dryRun) {
            row.result = "planned";
            report.add(row.cells());
            continue;
        }

        // A request that could not be sent stops the batch as a failed exchange (exit code 2).
        const auto refusedOrStop = [&](const ExchangeResult& r, ops::SetOutcome outcome, const char* refused,
                                       std::string why) {
            if (outcome == ops::SetOutcome::Accepted) return true;
            if (r.outcome == ExchangeOutcome::SendFailed) {
                row.result = "not sent";
                stopReason = r.failure;
                rc = kExitUsage;
            } else {
                row.result = refused;
                stopReason = std::move(why);
                rc = kExitRefused;
            }
            return false;
        };
        if (setMode) {
            const ExchangeResult r = exchange(ops::SetMode(box, modeInput).request);
            if (!refusedOrStop(r, ops::ReadSetMode(r), "mode refused",
                               "box " + row.oldMac + " did not accept the mode")) {
                stopped = true;
                report.add(row.cells());
                continue;
            }
        }
        // This box's row ends the batch.
        const auto stopAt = [&](const char* result, std::string why, int code) {
            row.result = result;
            stopReason = std::move(why);
            stopped = true;
            rc = code;
            report.add(row.cells());
        };
        // The entry is reserved before its pair goes out: whatever happens next, it is never
        // handed out again without the technician's say (docs/fendrelctl.md).
        if (!fendrel::ReserveEntry(p.list, entry, fendrel::ProvisionStamp(std::time(nullptr)))) {
            stopAt("not sent: list not writable", "the list file could not be marked for " + entry.mac + " " + entry.sn,
                   kExitUsage);
            continue;
        }
        MacAddress want{};
        parseMacText(entry.mac, want);
        const ExchangeResult w = exchange(write.request);
        ops::SetOutcome outcome = ops::ReadWriteSnMac(w);
        std::optional<std::vector<DeviceRecord>> again;
        if (outcome == ops::SetOutcome::NoAnswer) {
            // No answer says nothing of the box: look for it at its new MAC.
            again = discover(o);
            const DeviceRecord* seen = again ? ops::FindWrittenBox(*again, box, want) : nullptr;
            if (seen && seen->sn() == entry.sn) outcome = ops::SetOutcome::Accepted;
        }
        if (outcome == ops::SetOutcome::NoAnswer) {
            stopAt("no answer, entry reserved",
                   "box " + row.oldMac + " did not answer the write of " + entry.mac + " " + entry.sn +
                       " and was not found at that MAC; the entry stays reserved until its line is edited",
                   kExitRefused);
            continue;
        }
        if (!refusedOrStop(w, outcome, "write refused",
                           "box " + row.oldMac + " did not write " + entry.mac + " " + entry.sn)) {
            // Certainly not written: the pair may go out again.
            if (!fendrel::ReleaseEntry(p.list, entry)) row.result += ", entry left reserved";
            stopped = true;
            report.add(row.cells());
            continue;
        }
        // The pair is in a box now: stamped before the read-back, so that it is never used twice.
        row.time = fendrel::ProvisionStamp(std::time(nullptr));
        if (!fendrel::MarkEntryUsed(p.list, entry, row.time)) {
            stopAt("written, list not stamped (entry reserved)",
                   "the list file could not be stamped for " + entry.mac + " " + entry.sn, kExitUsage);
            continue;
        }
        if (!again) again = discover(o);
        const DeviceRecord* seen = nullptr;
        if (again) {
            seen = ops::FindWrittenBox(*again, box, want);
            if (!seen)
                for (const DeviceRecord& r : *again)
                    if (r.mac() == box.mac()) seen = &r;
        }
        row.readBack = seen ? readBackText(*seen) : "not seen";
        const bool ok = seen && seen->mac() == want && seen->shownMac() == want && seen->sn() == entry.sn;
        row.result = ok ? "provisioned" : "read-back failed";
        if (!ok) {
            stopped = true;
            // A read-back discovery that could not be sent is a failed exchange.
            rc = again ? kExitRefused : kExitUsage;
            stopReason = "box " + row.oldMac + " failed its read-back (" + row.readBack + ")";
        }
        report.add(row.cells());
    }

    report.printFinal();
    if (!stopReason.empty()) std::cerr << "fendrelctl: " << stopReason << "; the batch stopped\n";
    if (exhausted) std::cerr << "fendrelctl: the list ran out of unused entries\n";
    if (report.failed()) {
        if (!reportStopped) std::cerr << "fendrelctl: the report " << p.report << " could not be written\n";
        rc = kExitUsage;
    }
    std::cerr.flush();
    return rc;
}

// ---- set-network over many appliances ------------------------------------------------------

namespace {

const std::vector<std::string> kBatchHeader{"TIME",   "ADAPTER", "MAC",    "TYPE",     "SN",
                                            "OLD IP", "PLANNED", "RESULT", "READ-BACK"};

// --type takes the type names of the fleet files and of the code.
std::optional<DeviceType> parseTypeName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, DeviceType> names[] = {
        {"ddnsstick", DdnsStick}, {"powerstick", PowerStick}, {"kvm", Kvm},
        {"kvmhdmi", KvmHdmi},     {"ddnsbox", DdnsBox},       {"vpnrouter", VpnRouter}};
    for (const auto& [text, type] : names)
        if (name == text) return type;
    return std::nullopt;
}

std::vector<std::string> batchCells(const CommonOptions& o, const ops::BatchRow& row, std::string result) {
    const DeviceRecord& r = row.device;
    return {timeStamp(),         o.adapter,   macText(r),        deviceTypeName(r), sys::systemTextToUtf8(r.sn()),
            std::string(r.ip()), row.planned, std::move(result), row.readBack};
}

std::string batchLine(const std::vector<std::string>& c) {
    std::string line = c[0] + "  " + c[2] + "  " + c[5] + " -> " + c[6] + "  " + c[7];
    if (!c[8].empty()) line += "  (read back: " + c[8] + ")";
    return line;
}

bool settled(ops::BatchState s) {
    return s == ops::BatchState::Back || s == ops::BatchState::Unchanged || s == ops::BatchState::Failed ||
           s == ops::BatchState::NotAttempted;
}

}  // namespace

int cmdSetNetworkBatch(const CommonOptions& o, const WiredOptions& w, const std::atomic<bool>& stop) {
    // What is chosen: the MACs in the order given, a type, or all, never all by default.
    const int ways = (w.macs.empty() ? 0 : 1) + (w.type.empty() ? 0 : 1) + (w.all ? 1 : 0);
    if (ways != 1 || !o.sn.empty()) return usage("choose the appliances with repeated --mac, or --type T, or --all");
    std::vector<MacAddress> macs;
    for (const std::string& text : w.macs) {
        MacAddress mac{};
        if (!parseMacText(text, mac)) return usage("--mac must look like 00:11:22:33:44:55");
        macs.push_back(mac);
    }
    std::optional<DeviceType> type;
    if (!w.type.empty() && !(type = parseTypeName(w.type)))
        return usage("--type is DdnsStick, PowerStick, Kvm, KvmHdmi, DdnsBox or VpnRouter");
    if (!w.ip.empty()) return usage("--ip names one address; several appliances take --range START");
    if (w.dhcp == !w.range.empty())
        return usage("give the appliances --range START (with --mask, --gateway, --dns) or --dhcp");
    if (w.dhcp && !(w.mask.empty() && w.gateway.empty() && w.dns.empty()))
        return usage("--dhcp takes no --mask, --gateway or --dns");
    const ops::BatchInput input{w.dhcp, w.range, w.mask, w.gateway, w.dns};
    // The input's refusals do not depend on the appliances: before the discovery.
    if (const ops::BatchPlan check = ops::PlanBatch({DeviceRecord{}}, {}, input); !check.refusal.empty())
        return usage(check.refusal);

    const std::string reportFile = w.report.empty() ? std::string() : sys::pathFromAnsiOrUtf8(w.report);
    CsvReport report(o, w.dryRun ? std::string() : reportFile, kBatchHeader,
                     {"time", "adapter", "mac", "type", "sn", "oldIp", "planned", "result", "readBack"}, batchLine);
    if (const auto rc = startReport(report, w.report, reportFile)) return *rc;

    const auto lan = discover(o);
    if (!lan) return kExitUsage;
    std::vector<DeviceRecord> targets;
    if (!macs.empty()) {
        for (std::size_t i = 0; i < macs.size(); ++i) {
            const auto it = std::find_if(lan->begin(), lan->end(), [&](const DeviceRecord& r) {
                return r.shownMac() == macs[i] || r.mac() == macs[i];
            });
            if (it == lan->end()) {
                std::cerr << "fendrelctl: no appliance with MAC " << w.macs[i] << " answered; nothing was sent\n";
                return kExitRefused;
            }
            targets.push_back(*it);
        }
    } else {
        for (const DeviceRecord& r : *lan)
            if (w.all || deviceTypeOf(r) == *type) targets.push_back(r);
        std::sort(targets.begin(), targets.end(), byShownMac);
        if (targets.empty()) {
            std::cerr << "fendrelctl: no appliance" << (w.all ? "" : " of type " + w.type) << " answered\n";
            return kExitRefused;
        }
    }

    ops::BatchPlan plan = ops::PlanBatch(targets, *lan, input);
    if (!plan.refusal.empty()) return usage(plan.refusal);
    // Another host answering at a planned address: asked before anything is sent.
    if (const std::vector<std::string> probe = ops::AddressesToProbe(plan); !probe.empty()) {
        const fendrel::HostProbe hosts = fendrel::ProbeHosts(probe, o.adapter);
        theLogger.Print(LogLevel::Info, "host probe (%s): %d of %d answering", hosts.method.c_str(),
                        static_cast<int>(hosts.answering.size()), static_cast<int>(probe.size()));
        plan = ops::PlanBatch(targets, *lan, input, hosts.answering);
    }

    if (!o.csv && !o.json) {
        TextTable table({"MAC", "TYPE", "SN", "IP", "PLANNED", "CHECK"});
        for (const ops::BatchEntry& e : plan.entries)
            table.addRow({macText(e.device), deviceTypeName(e.device), maskedSn(e.device), std::string(e.device.ip()),
                          w.dhcp ? "DHCP" : e.address, e.refusal.empty() ? "ok" : "refused: " + e.refusal});
        std::cout << terminalText(table.render(), /*keepLineFeeds=*/true) << std::flush;
    }
    if (!plan.ok()) {
        for (const ops::BatchEntry& e : plan.entries) {
            ops::BatchRow row;
            row.device = e.device;
            row.planned = w.dhcp ? "DHCP" : e.address;
            report.add(batchCells(o, row, e.refusal.empty() ? "not sent" : "refused: " + e.refusal));
        }
        report.printFinal();
        std::cerr << "fendrelctl: the plan is refused; nothing was sent\n" << std::flush;
        return kExitUsage;
    }
    if (w.dryRun) {
        for (const ops::BatchEntry& e : plan.entries) {
            ops::BatchRow row;
            row.device = e.device;
            row.planned = w.dhcp ? "DHCP" : e.address;
            report.add(batchCells(o, row, "planned"));
        }
        report.printFinal();
        say(o, "Dry run: nothing was sent but the discovery and the address check.");
        return kExitDone;
    }

    ops::CBatchRun run(plan, input, w.stopAtFirstFailure);
    run.SetProgress([&](std::size_t, const ops::BatchRow& row) {
        if (settled(row.state)) {
            report.add(batchCells(o, row, ops::BatchResultText(row)));
            // A row that cannot be written: the appliance in flight is finished, no other started.
            if (report.failed()) run.Cancel();
        } else if (!o.csv && !o.json) {
            std::cout << terminalText(timeStamp() + "  " + macText(row.device) + "  " + row.planned + "  " +
                                      ops::BatchResultText(row) + "...")
                      << "\n"
                      << std::flush;
        }
    });
    while (const std::optional<ExchangeRequest> request = run.Next()) {
        // Ctrl+C: the appliance in flight is finished; none is started after it.
        if (stop) run.Cancel();
        run.Take(exchange(*request));
        if (stop) run.Cancel();
    }
    report.printFinal();

    int back = 0;
    for (const ops::BatchRow& r : run.Rows()) {
        if (r.state == ops::BatchState::Back || r.state == ops::BatchState::Unchanged) ++back;
        if (r.failure == ops::BatchFailure::NotSent) std::cerr << "fendrelctl: " << r.reason << "\n";
    }
    std::cerr << "fendrelctl: " << back << " of " << run.Rows().size() << " appliances at their planned settings"
              << (run.Cancelled() && stop ? "; interrupted" : "") << "\n";
    if (report.failed()) std::cerr << "fendrelctl: the report " << w.report << " could not be written\n";
    std::cerr.flush();
    if (report.failed() || run.SendFailed()) return kExitUsage;
    return run.AllBack() ? kExitDone : kExitRefused;
}
