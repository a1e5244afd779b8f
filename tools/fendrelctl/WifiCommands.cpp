// fendrelctl wifi-scan and set-wifi: the networks an appliance sees, and
// joining one, waited for as the settings dialog waits.
#include "tools/fendrelctl/Commands.h"

#include "device/DevicePayloads.h"
#include "device/ops/Operations.h"
#include "runtime/Console.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/CommandSupport.h"

#include <json/json.h>

#include <cstdio>
#include <iostream>
#include <optional>

using namespace ctl;

namespace {

// Nothing when the scan was not sent (said on standard error).
std::optional<WifiList> scanWifi(const DeviceRecord& target) {
    const ExchangeResult r = exchange(ops::WifiScan(target));
    if (notSent(r)) return std::nullopt;
    return ops::ReadWifiScan(target, r);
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
        std::cout << texts::tr("ctl_no_wifi") << "\n";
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
    if (w.ssid.empty()) return usage(texts::tr("ctl_ssid_needed"));
    sys::Secret password(w.password.view());
    // An empty line would join a typed name as an open network: a pipe that
    // delivered nothing must not do that.
    if (w.passwordStdin && (!sys::readSecretLine(std::cin, password) || password.empty()))
        return usage(texts::tr("ctl_stdin_no_password"));
    // The appliance reads the password in the system code page, as the settings
    // dialog sends it, and takes twenty bytes of it: converted first, then
    // measured, before anything is sent. A character the code page lacks would
    // go out as '?', a longer password cut: neither could ever work.
    sys::Secret systemPassword;
    if (!sys::utf8ToSystemText(password.view(), systemPassword) || systemPassword.size() > kWifiPasswordField)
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
    input.password = std::move(systemPassword);
    // The minimum counts characters, as the settings dialog does.
    for (unsigned char c : password.view()) input.passwordChars += (c & 0xC0) != 0x80;
    password.clear();
    const ops::Plan plan = ops::SetWifi(*target, input);
    if (!plan.refusal.empty()) return usage(plan.refusal);

    say(o, texts::tr("wifi_applying"));
    const ExchangeResult set = exchange(plan.request);
    if (notSent(set)) return kExitUsage;
    const ops::SetOutcome joined = ops::ReadSetWifi(set);
    if (joined == ops::SetOutcome::NoAnswer) return printNoAnswer(o);
    if (joined != ops::SetOutcome::Accepted) {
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
        sleepMs(static_cast<int>(ops::WifiPollPauseMs()));
    }
    printOutcome(o, connected ? "connected" : "not-connected",
                 texts::tr(connected ? "wifi_connected" : "wifi_join_failed"));
    return connected ? kExitDone : kExitRefused;
}
