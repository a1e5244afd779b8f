#include "tools/fendrelctl/Commands.h"

#include "device/Adapters.h"
#include "device/DeviceCommands.h"
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/ProvisionList.h"
#include "device/ServerManager.h"
#include "device/Validators.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Console.h"
#include "runtime/SysFile.h"
#include "tools/fendrelctl/Csv.h"
#include "tools/fendrelctl/Discovery.h"
#include "tools/fendrelctl/JobRunner.h"
#include "tools/fendrelctl/TextTable.h"
#include "tools/fendrelctl/Watch.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <thread>

namespace {

constexpr int kExitDone = 0, kExitRefused = 1, kExitUsage = 2;

// Longest a job can take: its exchange's time-out and its waits, with room.
constexpr int kJobTimeoutMs = 120000;

void printJson(const Json::Value& v) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    writer["emitUTF8"] = true;
    std::cout << Json::writeString(writer, v) << "\n";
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
    d["online"] = r.stateFlag();
    d["ip"] = ipText(r);
    d["mac"] = macText(r);
    d["version"] = sys::systemTextToUtf8(r.version());
    d["dhcp"] = r.isDhcp();
    return d;
}

// One discovery through the worker, each appliance once.
std::optional<std::vector<DeviceRecord>> discover() {
    const JobResult r = runDeviceJob(JobDiscover, DeviceRecord{}, kJobTimeoutMs);
    if (!r.reported || !r.value) return std::nullopt;
    return uniqueReplies(r.bytes.data(), r.count);
}

// Adapters left out go to standard error, whatever the output format.
bool reportRound(const DiscoveryRound& round) {
    for (const AdapterProblem& p : round.problems) std::cerr << problemText(p);
    if (!round.ok && !round.failure.empty()) std::cerr << "fendrelctl: " << round.failure << "\n";
    std::cerr.flush();
    return round.ok;
}

std::vector<std::string> deviceCells(const DeviceRecord& r) {
    return {deviceTypeName(r), maskedSn(r), stateText(r), ipText(r), macText(r), sys::systemTextToUtf8(r.version())};
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : separator) + p;
    return text;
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
    const auto list = discover();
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
        std::vector<std::string> header{"TYPE", "SN", "STATE", "IP", "MAC", "VERSION"};
        if (o.allAdapters) header.push_back("ADAPTER");
        std::vector<std::vector<std::string>> rows;
        for (const FoundAppliance& f : list) {
            rows.push_back(deviceCells(f.record));
            if (o.allAdapters) rows.back().push_back(joined(f.adapters, " "));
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
    const DeviceRecord& r = e.appliance.record;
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
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        writer["emitUTF8"] = true;
        std::cout << Json::writeString(writer, v) << "\n";
    } else {
        std::string line = timeStamp() + "  " + watchEventName(e.kind) + "  " + joined(deviceCells(r), "  ");
        if (!e.appliance.adapters.empty()) line += "  on " + joined(e.appliance.adapters, " ");
        if (e.kind == WatchEvent::Changed) {
            if (e.oldState != stateText(r)) line += "  (state was " + e.oldState + ")";
            if (e.oldIp != ipText(r)) line += "  (IP was " + (e.oldIp.empty() ? std::string("none") : e.oldIp) + ")";
        }
        std::cout << line << "\n";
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

    say(o, diagnosis::kRunningText);
    std::string resultText, error;
    bool ok = false;
    if (type == VpnRouter) {
        const JobResult r = runDeviceJob(JobDiagnose, *target, kJobTimeoutMs);
        if (r.reported && r.value) {
            resultText.assign(reinterpret_cast<const char*>(r.bytes.data()),
                              strnlen(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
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
            v["text"] = diagnosis::kFailedText;
            v["reason"] = error;
            printJson(v);
        } else {
            std::cout << diagnosis::kFailedText << "\n";
            std::cerr << "fendrelctl: " << error << "\n";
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
        const std::string running = std::string(diagnosis::kRunningText) + "\n";
        if (text.rfind(running, 0) == 0) text.erase(0, running.size());
        std::cout << text;
        if (!text.empty() && text.back() != '\n') std::cout << "\n";
    }
    return kExitDone;
}

// ---- set-network -------------------------------------------------------------

int cmdSetNetwork(const CommonOptions& o, const WiredOptions& w) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (!w.dhcp) {
        const struct {
            const std::string& text;
            const char* message;
        } checks[] = {{w.ip, "IP地址不合法！"},
                      {w.mask, "子网掩码不合法！"},
                      {w.gateway, "网关不合法！"},
                      {w.dns, "DNS不合法！"}};
        for (const auto& c : checks)
            if (!IsDottedQuad(c.text)) return usage(c.message);
    }
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;

    DeviceRecord job = *target;
    job[7] = w.dhcp ? 1 : 0;
    if (!w.dhcp) writeWiredSettings(job, {false, w.ip, w.mask, w.gateway, w.dns});
    // Unchanged settings are not sent.
    const bool sameMode = (job[7] != 0) == target->isDhcp();
    if (sameMode && job.textAt(8, 20) == target->ip() && job.textAt(28, 20) == target->mask() &&
        job.textAt(48, 20) == target->gateway() && job.textAt(68, 20) == target->dns()) {
        printOutcome(o, "unchanged", "No change: the appliance already has these settings.");
        return kExitDone;
    }

    say(o, "正在保存...");
    const JobResult set = runDeviceJob(JobSetNetwork, job, kJobTimeoutMs);
    if (!set.reported || !set.value || set.bytes.empty() || set.bytes[0] != 0) {
        printOutcome(o, "failed", "保存失败！");
        return kExitRefused;
    }
    say(o, "正在重启...");
    int polls = 0;
    std::uint8_t status = 0xFF;
    do {
        const JobResult poll = runDeviceJob(JobRestartNetwork, *target, kJobTimeoutMs);
        status = poll.bytes.empty() ? 0xFF : poll.bytes[0];
        ++polls;
    } while (status != 0 && polls <= 20);
    if (o.json) {
        Json::Value v;
        v["result"] = status == 0 ? "done" : "not-confirmed";
        v["polls"] = polls;
        printJson(v);
    } else if (status == 0) {
        std::cout << "Saved; the appliance's network is up (" << polls << (polls == 1 ? " poll).\n" : " polls).\n");
    } else {
        std::cout << "Saved, but the appliance did not report its network up after " << polls << " polls.\n";
    }
    return status == 0 ? kExitDone : kExitRefused;
}

// ---- reset ---------------------------------------------------------------------

int cmdReset(const CommonOptions& o, const std::string& confirmSn) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (confirmSn.empty()) return usage("设备SN码不能为空！ (--confirm-sn with the appliance's full SN)");
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (confirmSn != target->sn()) return usage("设备SN码错误！ (--confirm-sn does not match the appliance)");

    say(o, "Resetting; the appliance restarts, which takes about a minute...");
    const JobResult r = runDeviceJob(JobFactoryReset, *target, kJobTimeoutMs);
    const bool ok = r.reported && r.value;
    std::string text = "重置失败！";
    if (ok) text = std::string("设备").append(target->sn()).append("重置成功！");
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

    // The record goes as it is: its byte 7 selects the test.
    const JobResult r = runDeviceJob(JobNetworkTest, *target, kJobTimeoutMs);
    std::uint8_t bytes[kNetworkTestResultSize] = {};
    if (r.bytes.size() == kNetworkTestResultSize) std::memcpy(bytes, r.bytes.data(), sizeof bytes);
    const NetworkTestResult t = readNetworkTestResult(bytes);
    const char* ok = "连接成功";
    const char* failed = "连接失败";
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
        std::cout << "局域网: " << (t.lanPassed ? ok : failed) << "\n";
    } else {
        std::cout << "互联网: " << (t.internetPassed ? ok : failed) << "\n";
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

    const JobResult r = runDeviceJob(JobLocalControlInfo, *target, kJobTimeoutMs);
    std::uint8_t bytes[kLocalControlInfoSize] = {};
    if (r.bytes.size() == kLocalControlInfoSize) std::memcpy(bytes, r.bytes.data(), sizeof bytes);
    const LocalControlInfo info = readLocalControlInfo(bytes);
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
        std::cout << "port " << info.port << ", code " << info.code << ", TF card " << (info.tfCardOk ? "ok" : "fault")
                  << ", USB " << (info.usbOk ? "ok" : "fault") << ", identifier " << target->kvmIdentifier() << "\n";
    }
    return info.available() ? kExitDone : kExitRefused;
}

// ---- wifi-scan, set-wifi --------------------------------------------------------------

namespace {

std::optional<WifiList> scanWifi(const DeviceRecord& target) {
    const WifiListForm form = wifiListFormOf(deviceTypeOf(target));
    const JobResult r = runDeviceJob(form == WifiListForm::Long ? JobWifiScanExt : JobWifiScan, target, kJobTimeoutMs);
    if (!r.reported) return std::nullopt;
    return readWifiList(r.bytes.data(), r.bytes.size(), form);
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
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;

    DeviceRecord job = *target;
    const auto list = scanWifi(*target);
    const WifiEntry* chosen = nullptr;
    if (list)
        for (const WifiEntry& e : list->entries)
            if (e.ssid == w.ssid) chosen = &e;
    // Only a secured network takes the password, so only then is it checked:
    // a listed network says whether it is; a typed name is secured exactly
    // when a password is given.
    if (chosen ? chosen->secured : !w.password.empty()) {
        // The length counts characters, as the settings dialog does.
        std::size_t chars = 0;
        for (unsigned char c : w.password) chars += (c & 0xC0) != 0x80;
        if (chars < kWifiPasswordMin) return usage("WiFi密码长度至少8位");
        // The appliance takes twenty bytes; a longer password, cut, could never work.
        if (w.password.size() > kWifiPasswordField) return usage("the WiFi password must fit in 20 bytes");
    }
    if (chosen)
        writeWifiChoice(job, *chosen, w.password);
    else
        writeWifiTyped(job, w.ssid, w.password);

    say(o, "正在设置WiFi信息...");
    const JobResult set = runDeviceJob(JobSetWifi, job, kJobTimeoutMs);
    if (!set.reported || set.value != 0) {
        printOutcome(o, "failed", "WiFi设置失败");
        return kExitRefused;
    }
    say(o, "等待连接完成...");
    DeviceRecord check = *target;
    writeNetworkTestSelector(check, kWifiConnectionCheck);
    bool connected = false;
    for (int polls = 1;; ++polls) {
        const JobResult r = runDeviceJob(JobNetworkTest, check, kJobTimeoutMs);
        connected = r.bytes.size() == kNetworkTestResultSize && r.bytes[1] != 0;
        if (connected || polls > 20) break;
        sleepMs(2000);
    }
    printOutcome(o, connected ? "connected" : "not-connected", connected ? "连接成功！" : "连接失败，请重试");
    return connected ? kExitDone : kExitRefused;
}

// ---- write-sn-mac, set-mode ---------------------------------------------------------------

namespace {

// The mode and its SDK server, checked as the provisioning dialog checks them.
bool parseMode(const ModeOptions& m, ModeSettings& settings, std::string& problem) {
    problem.clear();
    if (m.mode == "standard") {
        settings.mode = DeviceMode::Standard;
    } else if (m.mode == "lan") {
        settings.mode = DeviceMode::Lan;
    } else if (m.mode == "sdk") {
        settings.mode = DeviceMode::Sdk;
        if (!IsHostOrIp(m.host))
            problem = "SDK域名或者IP格式错误！";
        else if (!IsPortNumber(m.port))
            problem = "SDK端口错误！";
        else if (!m.dns.empty() && !IsHostOrIp(m.dns))
            problem = "DNS格式错误！";
        else if (m.host.size() > 99 || m.dns.size() > 49)
            problem = "the SDK server or DNS name is too long";
        if (!problem.empty()) return false;
        settings.sdkPort = static_cast<std::uint16_t>(std::stoul(m.port));
        settings.sdkServer = m.host;
        settings.sdkDns = m.dns;
    } else {
        problem = "the mode is standard, sdk HOST PORT [DNS], or lan";
        return false;
    }
    if (settings.mode != DeviceMode::Sdk && !(m.host.empty() && m.port.empty() && m.dns.empty())) {
        problem = "only the sdk mode takes a server";
        return false;
    }
    return true;
}

}  // namespace

int cmdWriteSnMac(const CommonOptions& o, const std::string& newMac, const std::string& newSn) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (!IsMacAddress(newMac)) return usage("MAC格式有误！ (--new-mac like 00:11:22:33:44:55)");
    if (!IsSerialNumber(newSn)) return usage("SN格式有误！ (--new-sn of twelve digits)");
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "write-sn-mac"));

    DeviceRecord job = *target;
    writeSnMac(job, newMac, newSn);
    const JobResult r = runDeviceJob(JobWriteSnMac, job, kJobTimeoutMs);
    const bool ok = r.reported && r.value == 1;
    std::string text = "The appliance did not write them.";
    if (ok) text = std::string("Written: MAC ").append(newMac).append(", SN ").append(newSn);
    printOutcome(o, ok ? "written" : "failed", text);
    return ok ? kExitDone : kExitRefused;
}

int cmdSetMode(const CommonOptions& o, const ModeOptions& m) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    ModeSettings settings;
    if (!parseMode(m, settings, problem)) return usage(problem);
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "set-mode"));

    DeviceRecord job = *target;
    writeModeSettings(job, settings);
    const JobResult r = runDeviceJob(JobSetMode, job, kJobTimeoutMs);
    const bool ok = r.reported && r.value == 1;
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

class ProvisionReport {
public:
    ProvisionReport(const CommonOptions& o, const std::string& path) : o_(o), path_(path) {}

    // The report file with its header only; false when it cannot be written.
    bool start() { return path_.empty() || write(); }

    void add(ProvisionRow row) {
        if (!o_.csv && !o_.json) {
            std::string line = row.time + "  " + row.oldMac + "  " + row.newMac + "  " + row.newSn + "  " + row.result;
            if (!row.readBack.empty()) line += "  (read back: " + row.readBack + ")";
            std::cout << line << "\n" << std::flush;
        }
        rows_.push_back(std::move(row));
        // Written again after every row: a batch that ends midway leaves its report so far.
        if (!path_.empty() && !write()) failed_ = true;
    }

    bool failed() const { return failed_; }

    void printFinal() const {
        if (o_.csv) {
            std::vector<std::vector<std::string>> all{kProvisionHeader};
            for (const ProvisionRow& r : rows_) all.push_back(r.cells());
            std::cout << csvText(all);
        } else if (o_.json) {
            Json::Value arr(Json::arrayValue);
            for (const ProvisionRow& r : rows_) {
                Json::Value v;
                const std::vector<std::string> cells = r.cells();
                for (std::size_t i = 0; i < cells.size(); ++i) v[kJsonKeys[i]] = cells[i];
                arr.append(v);
            }
            printJson(arr);
        }
        std::cout.flush();
    }

private:
    static constexpr const char* kJsonKeys[] = {"time",  "adapter", "oldMac", "newMac",
                                                "newSn", "mode",    "result", "readBack"};

    bool write() const {
        std::vector<std::vector<std::string>> all{kProvisionHeader};
        for (const ProvisionRow& r : rows_) all.push_back(r.cells());
        return sys::replaceFile(sys::pathFromAnsiOrUtf8(path_), csvText(all));
    }

    const CommonOptions& o_;
    std::string path_;
    std::vector<ProvisionRow> rows_;
    bool failed_ = false;
};

}  // namespace

int cmdProvision(const CommonOptions& o, const ProvisionOptions& p) {
    ModeSettings settings;
    std::string problem;
    const bool setMode = !p.mode.mode.empty();
    if (setMode && !parseMode(p.mode, settings, problem)) return usage(problem);
    if (!setMode && !(p.mode.host.empty() && p.mode.port.empty() && p.mode.dns.empty()))
        return usage("--sdk-server, --sdk-port and --sdk-dns go with --mode sdk");
    const std::string listFile = sys::pathFromAnsiOrUtf8(p.list);
    std::string text;
    if (!sys::readFile(listFile, text)) return usage("cannot read the list file " + p.list);

    // A dry run changes no file, the report included.
    ProvisionReport report(o, p.dryRun ? std::string() : p.report);
    if (!report.start()) return usage("cannot write the report " + p.report);
    if (p.dryRun && !o.csv) say(o, "Dry run: one discovery, nothing written, no file changed.");

    const auto found = discover();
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
    for (const DeviceRecord& box : boxes) {
        ProvisionRow row{fendrel::ProvisionStamp(std::time(nullptr)), o.adapter, macText(box), "", "", mode, "", ""};
        if (stopped || exhausted) {
            row.result = stopped ? "not attempted" : "list exhausted";
            report.add(row);
            continue;
        }
        // The next entry that passes the checks; those that fail are reported and left unstamped.
        fendrel::ProvisionEntry entry;
        bool have = false;
        while (!have) {
            if (!p.dryRun && !sys::readFile(listFile, text)) {
                unreadable = true;
                break;
            }
            if (fendrel::FindNextEntry(text, entry, from) != fendrel::ListRead::Found) break;
            from = entry.lineEnd;
            const char* bad = !IsMacAddress(entry.mac)    ? "MAC格式有误！"
                              : !IsSerialNumber(entry.sn) ? "SN格式有误！"
                                                          : nullptr;
            if (!bad) {
                have = true;
                break;
            }
            ProvisionRow skipped = row;
            skipped.newMac = sys::systemTextToUtf8(entry.mac);
            skipped.newSn = sys::systemTextToUtf8(entry.sn);
            skipped.result = std::string("entry skipped: ") + bad;
            report.add(skipped);
        }
        if (unreadable) {
            row.result = "list unreadable";
            stopReason = "the list file " + p.list + " could not be read";
            stopped = true;
            rc = kExitUsage;
            report.add(row);
            continue;
        }
        if (!have) {
            exhausted = true;
            rc = kExitRefused;
            row.result = "list exhausted";
            report.add(row);
            continue;
        }
        row.newMac = entry.mac;
        row.newSn = entry.sn;
        if (p.dryRun) {
            row.result = "planned";
            report.add(row);
            continue;
        }

        if (setMode) {
            DeviceRecord job = box;
            writeModeSettings(job, settings);
            const JobResult r = runDeviceJob(JobSetMode, job, kJobTimeoutMs);
            if (!r.reported || r.value != 1) {
                row.result = "mode refused";
                stopReason = "box " + row.oldMac + " did not accept the mode";
            }
        }
        if (row.result.empty()) {
            DeviceRecord job = box;
            writeSnMac(job, entry.mac, entry.sn);
            const JobResult r = runDeviceJob(JobWriteSnMac, job, kJobTimeoutMs);
            if (!r.reported || r.value != 1) {
                row.result = "write refused";
                stopReason = "box " + row.oldMac + " did not write " + entry.mac + " " + entry.sn;
            }
        }
        if (!row.result.empty()) {
            stopped = true;
            rc = kExitRefused;
            report.add(row);
            continue;
        }
        // The pair is in a box now: stamped before the read-back, so that it is never used twice.
        row.time = fendrel::ProvisionStamp(std::time(nullptr));
        if (!fendrel::MarkEntryUsed(p.list, entry, row.time)) {
            row.result = "written, list not stamped";
            stopReason = "the list file could not be stamped for " + entry.mac + " " + entry.sn;
            stopped = true;
            rc = kExitUsage;
            report.add(row);
            continue;
        }
        MacAddress want{};
        parseMacText(entry.mac, want);
        const auto again = discover();
        const DeviceRecord* seen = nullptr;
        if (again) {
            for (const DeviceRecord& r : *again)
                if (r.mac() == want) seen = &r;
            if (!seen)
                for (const DeviceRecord& r : *again)
                    if (r.mac() == box.mac()) seen = &r;
        }
        row.readBack = seen ? readBackText(*seen) : "not seen";
        const bool ok = seen && seen->mac() == want && seen->shownMac() == want && seen->sn() == entry.sn;
        row.result = ok ? "provisioned" : "read-back failed";
        if (!ok) {
            stopped = true;
            rc = kExitRefused;
            stopReason = "box " + row.oldMac + " failed its read-back (" + row.readBack + ")";
        }
        report.add(row);
    }

    report.printFinal();
    if (!stopReason.empty()) std::cerr << "fendrelctl: " << stopReason << "; the batch stopped\n";
    if (exhausted) std::cerr << "fendrelctl: the list ran out of unused entries\n";
    if (report.failed()) {
        std::cerr << "fendrelctl: the report " << p.report << " could not be written\n";
        rc = kExitUsage;
    }
    std::cerr.flush();
    return rc;
}
