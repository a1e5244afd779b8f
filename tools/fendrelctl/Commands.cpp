#include "tools/fendrelctl/Commands.h"

#include "device/DeviceCommands.h"
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/ServerManager.h"
#include "device/Validators.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Console.h"
#include "tools/fendrelctl/JobRunner.h"
#include "tools/fendrelctl/TextTable.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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

bool isKvm(DeviceType t) { return t == Kvm || t == KvmHdmi; }

std::string typeProblem(const DeviceRecord& r, const char* what) {
    return std::string(what) + " is not available for " + deviceTypeName(r);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// ---- discover ----------------------------------------------------------------

int cmdDiscover(const CommonOptions& o) {
    const auto list = discover();
    if (!list) return kExitUsage;
    if (o.json) {
        Json::Value arr(Json::arrayValue);
        for (const DeviceRecord& r : *list) arr.append(deviceJson(r));
        printJson(arr);
    } else if (list->empty()) {
        std::cout << "No appliance answered.\n";
    } else {
        TextTable table({"TYPE", "SN", "STATE", "IP", "MAC", "VERSION"});
        for (const DeviceRecord& r : *list)
            table.addRow({deviceTypeName(r), maskedSn(r), stateText(r), ipText(r), macText(r),
                          sys::systemTextToUtf8(r.version())});
        std::cout << table.render();
    }
    std::cout.flush();
    return list->empty() ? kExitRefused : kExitDone;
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
        } checks[] = {{w.ip, "IP地址不合法！"}, {w.mask, "子网掩码不合法！"}, {w.gateway, "网关不合法！"}, {w.dns, "DNS不合法！"}};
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
                  << ", USB " << (info.usbOk ? "ok" : "fault") << ", identifier " << target->kvmIdentifier()
                  << "\n";
    }
    return info.available() ? kExitDone : kExitRefused;
}

// ---- wifi-scan, set-wifi --------------------------------------------------------------

namespace {

std::optional<WifiList> scanWifi(const DeviceRecord& target) {
    const WifiListForm form = wifiListFormOf(deviceTypeOf(target));
    const JobResult r =
        runDeviceJob(form == WifiListForm::Long ? JobWifiScanExt : JobWifiScan, target, kJobTimeoutMs);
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
    } else if (list->entries.empty()) {
        std::cout << "No WiFi network seen.\n";
    } else {
        TextTable table({"", "SSID", "SIGNAL", "SECURED", "BSSID"});
        for (const WifiEntry& e : list->entries)
            table.addRow({list->connected && e.bssid == list->connectedBssid ? "*" : "", e.ssid,
                          std::to_string(e.rssi) + " dBm", e.secured ? "yes" : "no", bssidText(e.bssid)});
        std::cout << table.render();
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
    if (m.mode == "standard") {
        settings.mode = DeviceMode::Standard;
    } else if (m.mode == "lan") {
        settings.mode = DeviceMode::Lan;
    } else if (m.mode == "sdk") {
        settings.mode = DeviceMode::Sdk;
        if (!IsHostOrIp(m.host)) return usage("SDK域名或者IP格式错误！");
        if (!IsPortNumber(m.port)) return usage("SDK端口错误！");
        if (!m.dns.empty() && !IsHostOrIp(m.dns)) return usage("DNS格式错误！");
        if (m.host.size() > 99 || m.dns.size() > 49) return usage("the SDK server or DNS name is too long");
        settings.sdkPort = static_cast<std::uint16_t>(std::stoul(m.port));
        settings.sdkServer = m.host;
        settings.sdkDns = m.dns;
    } else {
        return usage("the mode is standard, sdk HOST PORT [DNS], or lan");
    }
    if (settings.mode != DeviceMode::Sdk && !(m.host.empty() && m.port.empty() && m.dns.empty()))
        return usage("only the sdk mode takes a server");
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
