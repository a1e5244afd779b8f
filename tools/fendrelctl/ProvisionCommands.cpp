// fendrelctl write-sn-mac, set-mode and provision: a KVM box's identity and
// mode, one box at a time or from a provisioning list.
#include "tools/fendrelctl/Commands.h"

#include "device/DevicePresentation.h"
#include "device/ProvisionList.h"
#include "device/ops/Operations.h"
#include "runtime/Console.h"
#include "runtime/SysFile.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/AuditReport.h"
#include "tools/fendrelctl/CommandSupport.h"
#include "tools/fendrelctl/OutsideText.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>

using namespace ctl;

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
        problem = texts::tr("ctl_mode_form");
        return false;
    }
    if (input.mode != ops::Mode::Sdk && !(m.host.empty() && m.port.empty() && m.dns.empty())) {
        problem = texts::tr("ctl_mode_server");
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
        const std::string hint = check.refusedInput == 0   ? texts::tr("ctl_hint_new_mac")
                                 : check.refusedInput == 1 ? texts::tr("ctl_hint_new_sn")
                                                           : std::string();
        return usage(check.refusal + hint);
    }
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (!isKvm(deviceTypeOf(*target))) return usage(typeProblem(*target, "write-sn-mac"));

    const ExchangeResult r = exchange(ops::WriteSnMac(*target, newMac, newSn).request);
    if (notSent(r)) return kExitUsage;
    const ops::SetOutcome outcome = ops::ReadWriteSnMac(r);
    if (outcome == ops::SetOutcome::NoAnswer) return printNoAnswer(o);
    const bool ok = outcome == ops::SetOutcome::Accepted;
    std::string text = texts::tr("ctl_not_written");
    if (ok) text = texts::format("ctl_written", {{"mac", newMac}, {"sn", newSn}});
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
    const ops::SetOutcome outcome = ops::ReadSetMode(r);
    if (outcome == ops::SetOutcome::NoAnswer) return printNoAnswer(o);
    const bool ok = outcome == ops::SetOutcome::Accepted;
    std::string text = texts::tr("ctl_mode_refused");
    if (ok) text = texts::format("ctl_mode_set", {{"mode", m.mode}});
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

CsvReport provisionReport(const CommonOptions& o, const std::string& path) {
    return CsvReport(o, path, kProvisionHeader,
                     {"time", "adapter", "oldMac", "newMac", "newSn", "mode", "result", "readBack"},
                     [](const std::vector<std::string>& c) {
                         // The read-back is what the box said, the entry what the list file holds.
                         std::string line = c[0] + "  " + c[2] + "  " + c[3] + "  " + c[4] + "  " + c[6];
                         if (!c[7].empty()) line += "  " + texts::format("ctl_read_back", {{"text", c[7]}});
                         return line;
                     });
}

// Why a pair that passed the operation's checks may not go to a box.
std::string pairProblem(fendrel::PairCheck use) {
    switch (use) {
        case fendrel::PairCheck::MacOnLan:
            return "the MAC answers on the LAN";
        case fendrel::PairCheck::MacWritten:
            return "the MAC was written in this run";
        case fendrel::PairCheck::SnWritten:
            return "the SN was written in this run";
        case fendrel::PairCheck::Free:
            break;
    }
    return {};
}

// A repeat of the list and the value its lines share.
std::string repeatLine(const fendrel::ListRepeat& r) {
    return fendrel::RepeatText(r) + " (" + sys::systemTextToUtf8(r.value) + ")";
}

// The repeats of the list, one line each on standard error; false when there are none.
bool sayRepeats(const std::vector<fendrel::ListRepeat>& repeats) {
    for (const fendrel::ListRepeat& r : repeats) std::cerr << "fendrelctl: " << repeatLine(r) << "\n";
    return !repeats.empty();
}

}  // namespace

int cmdProvision(const CommonOptions& o, const ProvisionOptions& p, const std::atomic<bool>& stop) {
    ops::ModeInput modeInput;
    std::string problem;
    const bool setMode = !p.mode.mode.empty();
    if (setMode && !parseMode(p.mode, modeInput, problem)) return usage(problem);
    if (!setMode && !(p.mode.host.empty() && p.mode.port.empty() && p.mode.dns.empty()))
        return usage(texts::tr("ctl_sdk_options"));
    const std::string listFile = sys::pathFromAnsiOrUtf8(p.list);
    std::string text;
    if (!fendrel::ReadList(p.list, text)) return usage(texts::format("ctl_list_unreadable", {{"file", p.list}}));
    // A list that would give two boxes one identity is refused before anything is sent or made.
    if (sayRepeats(fendrel::FindRepeats(text))) return usage(texts::format("ctl_list_repeats", {{"file", p.list}}));

    const std::string reportFile = p.report.empty() ? std::string() : sys::pathFromAnsiOrUtf8(p.report);
    CsvReport report = provisionReport(o, p.dryRun ? std::string() : reportFile);
    if (const auto rc = startReport(report, p.report, reportFile, listFile)) return *rc;
    if (p.dryRun && !o.csv) say(o, texts::tr("ctl_provision_dry_run"));

    const auto found = discover(o);
    if (!found) return kExitUsage;
    std::vector<DeviceRecord> boxes;
    for (const DeviceRecord& r : *found)
        if (isKvm(deviceTypeOf(r)) && r.hasNoSn()) boxes.push_back(r);
    std::sort(boxes.begin(), boxes.end(), byShownMac);
    if (boxes.empty()) {
        if (o.csv || o.json) report.printFinal();
        std::cerr << "fendrelctl: " << texts::tr("ctl_no_blank_kvm") << "\n";
        return kExitRefused;
    }

    const std::string mode = provisionModeText(p.mode);
    int rc = kExitDone;
    bool stopped = false, exhausted = false;
    std::uint64_t from = 0;  // entries before this offset were used or skipped in this run
    std::string stopReason;
    // A report row that could not be written stops the batch before another box is sent
    // anything (the box in flight is finished): what happened to it would be in no report.
    bool reportStopped = false;
    const auto stopForReport = [&] {
        if (stopped || exhausted || !report.failed()) return false;
        stopped = reportStopped = true;
        rc = kExitUsage;
        stopReason = texts::format("ctl_report_unwritten", {{"file", p.report}});
        return true;
    };
    // The latest discovery (the first, or an unanswered write's) and the pairs written so far: a
    // pair goes to a box only when its MAC answers on neither and neither half was written before.
    std::vector<DeviceRecord> lan = *found;
    fendrel::WrittenPairs written;
    // A box whose pair went out and was stamped: read back from a discovery made after its write.
    struct Written {
        std::size_t reportRow = 0;
        ProvisionRow row;
        DeviceRecord box;
        MacAddress want{};
        std::string sn;
    };
    // Its row says provisioned only when the discovery lists it at the new MAC with the new SN.
    const auto readBack = [&](Written& w, const std::optional<std::vector<DeviceRecord>>& again) {
        const DeviceRecord* seen = nullptr;
        if (again) {
            seen = ops::FindWrittenBox(*again, w.box, w.want);
            if (!seen)
                for (const DeviceRecord& r : *again)
                    if (r.mac() == w.box.mac()) seen = &r;
        }
        w.row.readBack = seen ? readBackText(*seen) : "not seen";
        const bool ok = seen && seen->mac() == w.want && seen->shownMac() == w.want && seen->sn() == w.sn;
        w.row.result = ok ? "provisioned" : "read-back failed";
        return ok;
    };
    // The boxes written whose read-back is to come: their waits overlap, and one discovery after
    // the last write reads them all back.
    std::vector<Written> toReadBack;
    std::vector<std::string> readBackFailures;
    enum class Next { Entry, None, Unreadable };
    // An entry passed over is reported and left as it is.
    const auto skipEntry = [&](const ProvisionRow& row, const fendrel::ProvisionEntry& entry, const std::string& why) {
        ProvisionRow skipped = row;
        skipped.newMac = sys::systemTextToUtf8(entry.mac);
        skipped.newSn = sys::systemTextToUtf8(entry.sn);
        skipped.result = "entry skipped: " + why;
        report.add(skipped.cells());
    };
    // The next entry that passes the checks; those that fail are reported and left unstamped.
    const auto nextEntry = [&](const ProvisionRow& row, const DeviceRecord& box, fendrel::ProvisionEntry& entry,
                               ops::Plan& write) {
        for (;;) {
            if (!p.dryRun && !fendrel::ReadList(p.list, text)) return Next::Unreadable;
            if (fendrel::FindNextEntry(text, entry, from) != fendrel::ListRead::Found) return Next::None;
            from = entry.lineEnd;
            write = ops::WriteSnMac(box, entry.mac, entry.sn);
            const fendrel::PairCheck use =
                write.refusal.empty() ? fendrel::CheckPair(lan, written, write.request) : fendrel::PairCheck::Free;
            if (write.refusal.empty() && use == fendrel::PairCheck::Free) return Next::Entry;
            skipEntry(row, entry, write.refusal.empty() ? pairProblem(use) : write.refusal);
        }
    };
    for (const DeviceRecord& box : boxes) {
        ProvisionRow row{fendrel::ProvisionStamp(std::time(nullptr)), o.adapter, macText(box), "", "", mode, "", ""};
        stopForReport();
        // Ctrl+C: the box in flight was sent what it gets; no other is started (those
        // written are read back after the loop).
        if (stop && !stopped && !exhausted) {
            stopped = true;
            rc = kExitRefused;
            stopReason = texts::tr("ctl_stop_interrupted");
        }
        if (stopped || exhausted) {
            row.result = stopped ? "not attempted" : "list exhausted";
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
                row.result = outcome == ops::SetOutcome::NoAnswer ? "no answer" : refused;
                stopReason = std::move(why);
                rc = kExitRefused;
            }
            return false;
        };
        // This box's row ends the batch.
        const auto stopAt = [&](const char* result, std::string why, int code) {
            row.result = result;
            stopReason = std::move(why);
            stopped = true;
            rc = code;
            report.add(row.cells());
        };
        // The entry is reserved before its pair goes out: whatever happens next, it is never
        // handed out again without the technician's say (docs/fendrelctl.md). A line another
        // program reserved since the read is passed over for the next unused one.
        fendrel::ProvisionEntry entry;
        ops::Plan write;  // the entry's write into this box, once an entry passes its checks
        bool modeSet = !setMode, ended = false;
        fendrel::Reservation reserved = fendrel::Reservation::Taken;
        while (!ended && reserved == fendrel::Reservation::Taken) {
            const Next next = nextEntry(row, box, entry, write);
            if (next == Next::Unreadable) {
                row.result = "list unreadable";
                stopReason = texts::format("ctl_stop_list_unreadable", {{"file", p.list}});
                stopped = true;
                rc = kExitUsage;
                report.add(row.cells());
                ended = true;
            } else if (next == Next::None) {
                exhausted = true;
                rc = kExitRefused;
                row.result = "list exhausted";
                report.add(row.cells());
                ended = true;
            } else if (stopForReport()) {  // at a skipped entry's row: this box was sent nothing yet
                row.result = "not attempted";
                report.add(row.cells());
                ended = true;
            } else {
                row.newMac = entry.mac;
                row.newSn = entry.sn;
                if (p.dryRun) {
                    row.result = "planned";
                    report.add(row.cells());
                    ended = true;
                } else if (!modeSet) {
                    const ExchangeResult r = exchange(ops::SetMode(box, modeInput).request);
                    modeSet = refusedOrStop(r, ops::ReadSetMode(r), "mode refused",
                                            texts::format("ctl_stop_mode", {{"box", row.oldMac}}));
                    if (!modeSet) {
                        stopped = true;
                        report.add(row.cells());
                        ended = true;
                    }
                }
                if (!ended) {
                    reserved = fendrel::ReserveEntry(p.list, entry, fendrel::ProvisionStamp(std::time(nullptr)));
                    if (reserved == fendrel::Reservation::Taken) skipEntry(row, entry, "taken by another program");
                }
            }
        }
        if (ended) continue;
        if (reserved == fendrel::Reservation::Repeats) {
            std::string repeats;
            if (fendrel::ReadList(p.list, text))
                for (const fendrel::ListRepeat& r : fendrel::FindRepeats(text)) repeats += "; " + repeatLine(r);
            stopAt("not sent: list repeats a pair",
                   texts::format("ctl_stop_list_repeats", {{"file", p.list}}) + repeats, kExitUsage);
            continue;
        }
        if (reserved != fendrel::Reservation::Reserved) {
            stopAt("not sent: list not writable",
                   texts::format("ctl_stop_unmarked", {{"mac", entry.mac}, {"sn", entry.sn}}), kExitUsage);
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
                   texts::format("ctl_stop_unanswered", {{"box", row.oldMac}, {"mac", entry.mac}, {"sn", entry.sn}}),
                   kExitRefused);
            continue;
        }
        if (!refusedOrStop(
                w, outcome, "write refused",
                texts::format("ctl_stop_unwritten", {{"box", row.oldMac}, {"mac", entry.mac}, {"sn", entry.sn}}))) {
            // Certainly not written: the pair may go out again.
            if (!fendrel::ReleaseEntry(p.list, entry)) row.result += ", entry left reserved";
            stopped = true;
            report.add(row.cells());
            continue;
        }
        written.Add(write.request);
        // The pair is in a box now: stamped before the read-back, so that it is never used twice.
        row.time = fendrel::ProvisionStamp(std::time(nullptr));
        if (!fendrel::MarkEntryUsed(p.list, entry, row.time)) {
            stopAt("written, list not stamped (entry reserved)",
                   texts::format("ctl_stop_unstamped", {{"mac", entry.mac}, {"sn", entry.sn}}), kExitUsage);
            continue;
        }
        Written sent{report.size(), row, box, want, entry.sn};
        if (!again) {
            // Read back with the others, after the last write.
            sent.row.result = "written, reading back";
            report.add(sent.row.cells());
            toReadBack.push_back(std::move(sent));
            continue;
        }
        // The unanswered write's discovery found the box: it is read back from that one.
        if (!readBack(sent, again)) {
            stopped = true;
            rc = kExitRefused;
            stopReason = texts::format("ctl_stop_read_back", {{"box", row.oldMac}, {"read", sent.row.readBack}});
        }
        report.add(sent.row.cells());
        lan = std::move(*again);
    }
    if (!toReadBack.empty()) {
        const auto again = discover(o);
        for (Written& w : toReadBack) {
            if (!readBack(w, again)) {
                // A read-back discovery that could not be sent is a failed exchange.
                rc = std::max(rc, again ? kExitRefused : kExitUsage);
                readBackFailures.push_back(
                    texts::format("ctl_stop_read_back", {{"box", w.row.oldMac}, {"read", w.row.readBack}}));
            }
            report.set(w.reportRow, w.row.cells());
        }
    }

    report.printFinal();
    // The reason may hold what a box read back: shown as the terminal shows appliance text.
    if (!stopReason.empty())
        std::cerr << "fendrelctl: " << terminalText(texts::format("ctl_batch_stopped", {{"reason", stopReason}}))
                  << "\n";
    for (const std::string& failure : readBackFailures) std::cerr << "fendrelctl: " << terminalText(failure) << "\n";
    if (exhausted) std::cerr << "fendrelctl: " << texts::tr("ctl_list_ran_out") << "\n";
    if (report.failed()) {
        if (!reportStopped)
            std::cerr << "fendrelctl: " << texts::format("ctl_report_unwritten", {{"file", p.report}}) << "\n";
        rc = kExitUsage;
    }
    std::cerr.flush();
    return rc;
}
