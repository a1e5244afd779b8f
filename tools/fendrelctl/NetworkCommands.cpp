// fendrelctl set-network: one appliance's wired settings, or a batch of them
// (an address range or DHCP over many appliances) with its audit report.
#include "tools/fendrelctl/Commands.h"

#include "device/DevicePresentation.h"
#include "device/HostProbe.h"
#include "device/ops/NetworkBatch.h"
#include "device/ops/Operations.h"
#include "runtime/Console.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/AuditReport.h"
#include "tools/fendrelctl/CommandSupport.h"
#include "tools/fendrelctl/OutsideText.h"
#include "tools/fendrelctl/TextTable.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

using namespace ctl;

// ---- set-network -------------------------------------------------------------

int cmdSetNetwork(const CommonOptions& o, const WiredOptions& w) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (w.dryRun || w.stopAtFirstFailure || !w.report.empty()) return usage(texts::tr("ctl_single_options"));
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
        printOutcome(o, "unchanged", texts::tr("ctl_unchanged"));
        return kExitDone;
    }

    say(o, texts::tr("setting_save_wait"));
    const ExchangeResult set = exchange(plan.request);
    const ops::SetOutcome saved = ops::ReadSetNetwork(set);
    if (notSent(set)) return kExitUsage;
    if (saved == ops::SetOutcome::NoAnswer) {
        // No answer says nothing of the appliance: a discovery tells whether it took.
        const ExchangeResult found = exchange(ops::Discover());
        if (notSent(found)) return kExitUsage;
        const ops::SaveReadBack back = ops::ReadBackSave(ops::ReadDiscovery(found).devices, plan.request);
        if (back.outcome == ops::ReadBack::NotSeen) return printNoAnswer(o);
        const bool applied = back.outcome == ops::ReadBack::Applied;
        if (o.json) {
            Json::Value v;
            v["result"] = applied ? "applied" : "not-applied";
            v["ip"] = back.ip;
            printJson(v);
        } else {
            std::cout << (applied ? texts::format("save_applied", {{"ip", back.ip}}) : texts::tr("save_not_applied"))
                      << "\n";
        }
        return applied ? kExitDone : kExitRefused;
    }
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
        std::cout << (polls == 1 ? texts::tr("ctl_network_up_one")
                                 : texts::format("ctl_network_up", {{"n", std::to_string(polls)}}))
                  << "\n";
    } else {
        std::cout << texts::format("ctl_network_not_up", {{"n", std::to_string(polls)}}) << "\n";
    }
    return up ? kExitDone : kExitRefused;
}

// ---- set-network over many appliances ------------------------------------------------------

namespace {

// The column order is shared by three places: batchCells fills it, batchLine picks from it by
// index, and the JSON key list given to CsvReport runs parallel to it. Change them together.
const std::vector<std::string> kBatchHeader{"TIME",   "ADAPTER", "MAC",    "TYPE",     "SN",
                                            "OLD IP", "PLANNED", "RESULT", "READ-BACK"};

// --type takes the type names of the fleet files and of the code.
std::optional<DeviceType> parseTypeName(std::string name) {
    // Lowercased so that Kvm, KVM and kvm all match. The cast to unsigned char is needed because
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII input.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, DeviceType> names[] = {
        {"ddnsstick", DdnsStick}, {"powerstick", PowerStick}, {"kvm", Kvm},
        {"kvmhdmi", KvmHdmi},     {"ddnsbox", DdnsBox},       {"vpnrouter", VpnRouter}};
    for (const auto& [text, type] : names)
        if (name == text) return type;
    return std::nullopt;
}

// Builds one report row in the order of kBatchHeader. The result text is a parameter because
// refused, unsent and dry-run entries have no run state to derive it from.
std::vector<std::string> batchCells(const CommonOptions& o, const ops::BatchRow& row, std::string result) {
    const DeviceRecord& r = row.device;
    return {timeStamp(),         o.adapter,   macText(r),        deviceTypeName(r), sys::systemTextToUtf8(r.sn()),
            std::string(r.ip()), row.planned, std::move(result), row.readBack};
}

std::string batchLine(const std::vector<std::string>& c) {
    std::string line = c[0] + "  " + c[2] + "  " + c[5] + " -> " + c[6] + "  " + c[7];
    if (!c[8].empty()) line += "  " + texts::format("ctl_read_back", {{"text", c[8]}});
    return line;
}

// The states after which a row no longer changes. Each such row goes into the report; every other
// state is only progress.
bool settled(ops::BatchState s) {
    return s == ops::BatchState::Back || s == ops::BatchState::Unchanged || s == ops::BatchState::Failed ||
           s == ops::BatchState::NotAttempted;
}

}  // namespace

int cmdSetNetworkBatch(const CommonOptions& o, const WiredOptions& w, const std::atomic<bool>& stop) {
    // What is chosen: the MACs in the order given, a type, or all, never all by default.
    const int ways = (w.macs.empty() ? 0 : 1) + (w.type.empty() ? 0 : 1) + (w.all ? 1 : 0);
    if (ways != 1 || !o.sn.empty()) return usage(texts::tr("ctl_choose_batch"));
    std::vector<MacAddress> macs;
    for (const std::string& text : w.macs) {
        MacAddress mac{};
        if (!parseMacText(text, mac)) return usage(texts::tr("ctl_mac_form"));
        macs.push_back(mac);
    }
    std::optional<DeviceType> type;
    if (!w.type.empty() && !(type = parseTypeName(w.type))) return usage(texts::tr("ctl_type_names"));
    if (!w.ip.empty()) return usage(texts::tr("ctl_batch_ip"));
    if (w.dhcp == !w.range.empty()) return usage(texts::tr("ctl_batch_range"));
    if (w.dhcp && !(w.mask.empty() && w.gateway.empty() && w.dns.empty())) return usage(texts::tr("ctl_batch_dhcp"));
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
                std::cerr << "fendrelctl: " << texts::format("ctl_no_mac_nothing_sent", {{"mac", w.macs[i]}}) << "\n";
                return kExitRefused;
            }
            targets.push_back(*it);
        }
    } else {
        for (const DeviceRecord& r : *lan)
            if (w.all || deviceTypeOf(r) == *type) targets.push_back(r);
        std::sort(targets.begin(), targets.end(), byShownMac);
        if (targets.empty()) {
            std::cerr << "fendrelctl: "
                      << (w.all ? texts::tr("ctl_nobody_answered")
                                : texts::format("ctl_none_of_type", {{"type", w.type}}))
                      << "\n";
            return kExitRefused;
        }
    }

    ops::BatchChecks checks = ops::LocalChecks();
    ops::BatchPlan plan = ops::PlanBatch(targets, *lan, input, checks);
    if (!plan.refusal.empty()) return usage(plan.refusal);
    // Another host answering at a planned address: asked before anything is sent.
    if (const std::vector<std::string> probe = ops::AddressesToProbe(plan); !probe.empty()) {
        checks.probe = fendrel::ProbeHosts(probe, o.adapter);
        theLogger.Print(LogLevel::Info, "host probe (%s): %d of %d answering, %d not asked%s%s",
                        checks.probe.method.c_str(), static_cast<int>(checks.probe.answering.size()),
                        static_cast<int>(probe.size()), static_cast<int>(checks.probe.unprobed.size()),
                        checks.probe.failure.empty() ? "" : ": ", checks.probe.failure.c_str());
        plan = ops::PlanBatch(targets, *lan, input, checks);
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
        if (!plan.checkFailure.empty())
            std::cerr << "fendrelctl: "
                      << texts::format("ctl_plan_unchecked", {{"reason", terminalText(plan.checkFailure)}}) << "\n";
        std::cerr << "fendrelctl: " << texts::tr("ctl_plan_refused") << "\n" << std::flush;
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
        say(o, texts::tr("ctl_batch_dry_run"));
        return kExitDone;
    }

    ops::CBatchRun run(plan, input, w.stopAtFirstFailure);
    run.SetProgress([&](std::size_t, const ops::BatchRow& row) {
        if (settled(row.state)) {
            report.add(batchCells(o, row, ops::BatchResultText(row)));
            // A row that cannot be written: the appliances written are finished, nothing more written.
            if (report.failed()) run.Cancel();
        } else if (!o.csv && !o.json) {
            std::cout << terminalText(timeStamp() + "  " + macText(row.device) + "  " + row.planned + "  " +
                                      ops::BatchResultText(row) + "...")
                      << "\n"
                      << std::flush;
        }
    });
    while (const std::optional<ExchangeRequest> request = run.Next()) {
        // Ctrl+C: the appliances written are finished (polled, read back); nothing more is written.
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
    std::cerr << "fendrelctl: "
              << texts::format(run.Cancelled() && stop ? "ctl_batch_summary_stopped" : "ctl_batch_summary",
                               {{"back", std::to_string(back)}, {"n", std::to_string(run.Rows().size())}})
              << "\n";
    if (report.failed())
        std::cerr << "fendrelctl: " << texts::format("ctl_report_unwritten", {{"file", w.report}}) << "\n";
    std::cerr.flush();
    if (report.failed() || run.SendFailed()) return kExitUsage;
    return run.AllBack() ? kExitDone : kExitRefused;
}
