#include "tools/fendrelctl/CommandSupport.h"

#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/UdpExchange.h"
#include "runtime/Console.h"
#include "runtime/Csv.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/OutsideText.h"
#include "tools/fendrelctl/TextTable.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>

namespace ctl {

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

int printNoAnswer(const CommonOptions& o) {
    printOutcome(o, "no-answer", texts::tr("no_answer"));
    return kExitRefused;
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
        std::cout << csvOutput(std::move(all), sys::standardOutputIsTerminal());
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
    if (round.unlisted > 0)
        std::cerr << "fendrelctl: "
                  << texts::format("ctl_unlisted", {{"n", std::to_string(round.unlisted)},
                                                    {"bound", std::to_string(kMaxDiscoveryReplies)}})
                  << "\n";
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
    std::cerr << "fendrelctl: "
              << (byMac ? texts::format("ctl_no_mac_answered", {{"mac", o.mac}})
                        : texts::format("ctl_no_sn_answered", {{"sn", o.sn}}))
              << "\n";
    exitCode = kExitRefused;
    return std::nullopt;
}

bool checkTargetOptions(const CommonOptions& o, std::string& problem) {
    if (o.mac.empty() == o.sn.empty()) {
        problem = texts::tr("ctl_name_one");
        return false;
    }
    MacAddress mac;
    if (!o.mac.empty() && !parseMacText(o.mac, mac)) {
        problem = texts::tr("ctl_mac_form");
        return false;
    }
    return true;
}

bool isKvm(DeviceType t) {
    return t == Kvm || t == KvmHdmi;
}

std::string typeProblem(const DeviceRecord& r, const char* what) {
    return texts::format("ctl_not_for_type", {{"what", what}, {"type", deviceTypeName(r)}});
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    // One thread asks, the command's own: localtime's result is shared.
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

bool byShownMac(const DeviceRecord& a, const DeviceRecord& b) {
    return a.shownMac() < b.shownMac();
}

}  // namespace ctl
