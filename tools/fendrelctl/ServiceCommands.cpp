// fendrelctl diagnose, reset, nettest and local-control: one appliance, one
// question or one order.
#include "tools/fendrelctl/Commands.h"

#include "device/DevicePresentation.h"
#include "device/ops/Operations.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Console.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/CommandSupport.h"
#include "tools/fendrelctl/OutsideText.h"

#include <json/json.h>

#include <iostream>

using namespace ctl;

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
            error = texts::tr("ctl_router_silent");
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
        // The dialog's "\r\n" line ends, as the terminal wants them.
        std::string text;
        text.reserve(view.text.size());
        for (std::size_t i = 0; i < view.text.size(); ++i) {
            if (view.text[i] == '\r' && i + 1 < view.text.size() && view.text[i + 1] == '\n') continue;
            text += view.text[i];
        }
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

// ---- reset ---------------------------------------------------------------------

int cmdReset(const CommonOptions& o, const std::string& confirmSn) {
    std::string problem;
    if (!checkTargetOptions(o, problem)) return usage(problem);
    if (confirmSn.empty()) return usage(texts::tr("sn_empty") + texts::tr("ctl_confirm_sn_hint"));
    int rc = 0;
    const auto target = findTarget(o, rc);
    if (!target) return rc;
    if (confirmSn != target->sn()) return usage(texts::tr("sn_wrong") + texts::tr("ctl_confirm_sn_mismatch"));

    say(o, texts::tr("ctl_resetting"));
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
        // The selector tells which of the two results counts. Selector 0 writes "lan" and leaves
        // out "internet"; any other value does the reverse, so a reader never sees a result for
        // the test that was not selected.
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
    // The exit code carries the verdict of the test: a box that answered but did not pass gives
    // kExitRefused, after the result has been printed.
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
        std::cout << texts::tr("ctl_local_control_none") << "\n";
    } else {
        // The code and the identifier are the box's texts.
        const std::string ok = texts::tr("ctl_part_ok"), fault = texts::tr("ctl_part_fault");
        std::cout << terminalText(texts::format("ctl_local_control", {{"port", std::to_string(info.port)},
                                                                      {"code", info.code},
                                                                      {"tf", info.tfCardOk ? ok : fault},
                                                                      {"usb", info.usbOk ? ok : fault},
                                                                      {"id", target->kvmIdentifier()}}))
                  << "\n";
    }
    return info.available() ? kExitDone : kExitRefused;
}
