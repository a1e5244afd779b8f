#include "dialogs/BatchDlg.h"

#include <memory>

#include "device/DeviceJobs.h"
#include "device/DevicePresentation.h"
#include "device/HostProbe.h"
#include "dialogs/BatchForm.h"
#include "dialogs/DialogControls.h"
#include "runtime/Log.h"
#include "runtime/win/PostedJob.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorListView.h"
#include "ui/controls/QuorProgress.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorButton;
using QuorUI::CQuorUIBase;
using QuorUI::Utf8ToWide;

namespace {

constexpr int kWidth = 660;
constexpr int kHeight = 560;
enum : int {
    kCmdStatic = batch::kStatic.Command(),
    kCmdDhcp = batch::kDhcp.Command(),
    kCmdStopFirst = batch::kStopFirst.Command(),
    kCmdStart = batch::kStart.Command(),
    kCmdClose = batch::kClose.Command(),
};
// The order must match batch::kCells, because SetCell uses one number both for the row's control
// and for the cell name inside it.
enum Column : std::size_t { kDevice, kSn, kMac, kIp, kPlanned, kState };

// What the host check hands back to the window that asked.
struct ProbeDone {
    // The value of probeGeneration_ when the check began; OnProbeDone drops the answer if the
    // dialog has moved on since.
    unsigned generation = 0;
    HostProbe probe;
};

// UpdatePlan rewrites every row after each edit, so texts that stayed the same are not set again.
// A null control is accepted because SetCell passes on whatever its lookup found.
void SetTextIfNew(CQuorUIBase* control, const std::wstring& text) {
    if (control != nullptr && control->GetText() != text) control->SetText(text);
}

}  // namespace

CBatchDlg::CBatchDlg() = default;
CBatchDlg::~CBatchDlg() = default;

int CBatchDlg::Run(HWND owner, std::vector<DeviceRecord> targets, std::vector<DeviceRecord> lan, std::string adapter) {
    if (targets.empty()) return IDCANCEL;
    // A fresh run: nothing of the last selection's plan or run is left.
    RunState run;
    run.targets = std::move(targets);
    run.lan = std::move(lan);
    run.adapter = adapter.empty() ? "0.0.0.0" : std::move(adapter);
    run.checks = ops::LocalChecks();
    run_ = std::move(run);
    ++probeGeneration_;
    return CDeviceDialog::Run(owner, run_.targets.front());
}

SIZE CBatchDlg::OpeningSize() const {
    return SIZE{kWidth, kHeight};
}

bool CBatchDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    SetWindowTextW(window, Tr("batch_title").c_str());
    QuorUI::CControlBinder bind(&root, batch::kWindow);
    ui_ = Controls{};
    ui_.staticIp = bind.Get<CQuorButton>(batch::kStatic.name);
    ui_.dhcp = bind.Get<CQuorButton>(batch::kDhcp.name);
    ui_.stopFirst = bind.Get<CQuorButton>(batch::kStopFirst.name);
    ui_.planLine = bind.Get(batch::kPlanLine.name);
    ui_.view = bind.Get<QuorUI::CQuorListView>(batch::kView.name);
    ui_.runLine = bind.Get(batch::kRunLine.name);
    ui_.progress = bind.Get<QuorUI::CQuorProgress>(batch::kProgress.name);
    ui_.start = bind.Get(batch::kStart.name);
    ui_.close = bind.Get(batch::kClose.name);
    const bool editors = editors_.Bind(&root, batch::kWindow, batch::kGroupPanels, batch::kAddressEdits);
    if (!bind.Complete() || !editors) return false;
    editors_.SetChanged([this] {
        run_.checks.probe = {};
        Replan();
    });

    // The first appliance's mask, gateway and DNS are the likely ones; the
    // start address is the technician's to give.
    const DeviceRecord& first = run_.targets.front();
    editors_.Fill(1, first.mask());
    editors_.Fill(2, first.gateway());
    editors_.Fill(3, first.dns());
    ui_.staticIp->SetChecked(true);
    ui_.dhcp->SetChecked(false);
    ui_.stopFirst->SetChecked(false);

    ui_.view->SetBatch(true);
    ui_.view->RemoveAllItems();
    for (const DeviceRecord& target : run_.targets) {
        const int row = ui_.view->InsertItem(nullptr, std::wstring(), 0);
        const std::size_t at = static_cast<std::size_t>(row);
        SetCell(at, kDevice, Utf8ToWide(deviceTypeName(target)));
        SetCell(at, kSn, Utf8ToWide(maskedSn(target)));
        SetCell(at, kMac, Utf8ToWide(macText(target)));
        SetCell(at, kIp, Utf8ToWide(ipText(target)));
    }
    ui_.view->SetBatch(false);

    Replan();
    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);
    editors_.Focus(0);
    return true;
}

BOOL CBatchDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT&) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_HOST_PROBE_DONE:
            OnProbeDone(lparam);
            return TRUE;
        case WM_DESTROY:
            // A host check that ended while the window went is freed here.
            sys::win::DropPosted<ProbeDone>(Window(), WM_HOST_PROBE_DONE);
            return FALSE;
        default:
            return FALSE;
    }
}

void CBatchDlg::OnCommand(int id) {
    switch (id) {
        case IDOK:
        case kCmdStart:
            if (run_.phase == Phase::Editing) Start();
            break;
        case IDCANCEL:
        case kCmdClose:
            if (run_.phase == Phase::Running) {
                Cancel();
            } else {
                // A host check still out is ignored when it comes back.
                ++probeGeneration_;
                CloseDialog(run_.phase == Phase::Done ? IDOK : IDCANCEL);
            }
            break;
        case kCmdStatic:
        case kCmdDhcp:
            if (run_.phase != Phase::Editing) break;
            run_.checks.probe = {};
            Replan();
            break;
        default:
            break;
    }
}

// With DHCP the four addresses stay empty. Otherwise an address with an empty part comes back as
// "", which UpdatePlan takes as not filled in yet.
ops::BatchInput CBatchDlg::Input() const {
    ops::BatchInput input;
    input.dhcp = ui_.dhcp->IsChecked();
    if (input.dhcp) return input;
    input.start = editors_.Text(0);
    input.mask = editors_.Text(1);
    input.gateway = editors_.Text(2);
    input.dns = editors_.Text(3);
    return input;
}

// A row or column that does not exist is skipped without a message. A null colour leaves the
// cell's present colour as it is.
void CBatchDlg::SetCell(std::size_t row, std::size_t column, const std::wstring& text, const wchar_t* colour) {
    const QuorUI::CQuorListView::Row* item = ui_.view->GetItem(static_cast<int>(row));
    if (item == nullptr || column >= item->controls.size()) return;
    CQuorUIBase* cell = QuorUI::FindDescendant(item->controls[column], batch::kCells[column]);
    SetTextIfNew(cell, text);
    if (cell != nullptr && colour != nullptr) cell->SetTextColour(batch::kCellText, colour);
    // A cell too narrow for its text shows the whole of it on hover.
    if (cell != nullptr && column == kState) cell->SetToolTip(text);
}

void CBatchDlg::Show() {
    const Phase phase = run_.phase;
    const bool editing = phase == Phase::Editing;
    const bool first = !ui_.drawnPhase.has_value();
    if (phase != ui_.drawnPhase) {
        ui_.drawnPhase = phase;
        for (CQuorUIBase* c : {ui_.staticIp, ui_.dhcp, ui_.stopFirst}) SetEnabledIf(c, editing);
        SetShown(ui_.start, phase != Phase::Done);
        // While the run goes on, closing is cancelling: nothing more is
        // written, and the appliances written are finished first.
        SetTextIfNew(ui_.close, Tr(phase == Phase::Running ? "cancel_btn" : "close_btn"));
        SetShown(ui_.progress, phase == Phase::Running || phase == Phase::Done);
    }
    // The editors change only what changes themselves.
    editors_.Enable(editing && !run_.input.dhcp);
    const bool startUsable = editing && CanStart(run_.plan);
    if (first || startUsable != ui_.drawnStart) {
        ui_.drawnStart = startUsable;
        SetEnabledIf(ui_.start, startUsable);
    }

    SetTextIfNew(ui_.planLine, run_.planLine.text);
    ui_.planLine->SetTextColour(batch::kPlanText, ToneColour(run_.planLine.tone));
    SetTextIfNew(ui_.runLine, run_.runLine.text);
    ui_.runLine->SetTextColour(batch::kRunText, ToneColour(run_.runLine.tone));
    const int percent = phase == Phase::Done ? 100 : run_.batch != nullptr ? PercentDone(run_.batch->Rows()) : 0;
    if (percent != ui_.drawnPercent) {
        ui_.drawnPercent = percent;
        ui_.progress->SetPercent(percent);
    }
}

void CBatchDlg::Replan() {
    if (run_.phase != Phase::Editing && run_.phase != Phase::Probing) return;
    run_.input = Input();
    const ops::BatchInput& input = run_.input;
    const bool incomplete =
        !input.dhcp && (input.start.empty() || input.mask.empty() || input.gateway.empty() || input.dns.empty());
    run_.plan = ops::PlanBatch(run_.targets, run_.lan, input, run_.checks);
    const ops::BatchPlan& plan = run_.plan;
    std::size_t refused = 0;
    for (std::size_t i = 0; i < run_.targets.size(); ++i) {
        const ops::BatchEntry* entry = i < plan.entries.size() ? &plan.entries[i] : nullptr;
        std::wstring planned = L"-";
        if (input.dhcp) {
            planned = L"DHCP";
        } else if (entry != nullptr) {
            planned = Utf8ToWide(entry->address);
        }
        SetCell(i, kPlanned, planned, ToneColour(RowTone::Normal));
        const bool conflict = entry != nullptr && entry->conflict != ops::BatchConflict::None;
        refused += conflict ? 1 : 0;
        SetCell(i, kState, conflict ? Tr(ConflictTextId(entry->conflict)) : std::wstring(),
                ToneColour(ToneOf(entry != nullptr ? entry->conflict : ops::BatchConflict::None)));
    }
    const std::wstring count = std::to_wstring(run_.targets.size());
    if (incomplete) {
        run_.planLine = {Tr("batch_fill_in"), RowTone::Muted};
    } else if (const char* problem = InputRefusalTextId(plan)) {
        run_.planLine = {Tr(problem), RowTone::Bad};
    } else if (refused > 0 && !CanStart(plan)) {
        run_.planLine = {Tr("batch_plan_refused", {{"n", std::to_wstring(refused)}}), RowTone::Bad};
    } else {
        run_.planLine = {Tr(input.dhcp ? "batch_plan_dhcp" : "batch_plan_ready", {{"n", count}}), RowTone::Normal};
    }
    Show();
}

bool CBatchDlg::ConfirmStart() {
    const std::wstring count = std::to_wstring(run_.targets.size());
    box_.confirmed = 0;
    // Its default is the safe answer: Enter does not start the run.
    const int answer =
        box_.Show(Window(), ConfirmMessage{Tr(run_.input.dhcp ? "batch_confirm_dhcp" : "batch_confirm", {{"n", count}}),
                                           Tr("batch_start"), Tr("batch_confirm_cancel"), true});
    theLogger.Print(LogLevel::Info, "batch: asked before the run of %d appliances: %s (%d)",
                    static_cast<int>(run_.targets.size()), box_.confirmed != 0 ? "start" : "not started", answer);
    return box_.confirmed != 0 && run_.phase == Phase::Editing;
}

void CBatchDlg::Start() {
    Replan();
    if (!CanStart(run_.plan)) return;
    // Every check afresh: this PC's addresses as they are now, and the host check below.
    run_.checks = ops::LocalChecks();
    Replan();
    if (!run_.plan.ok()) return;
    if (!ConfirmStart()) return;
    const std::vector<std::string> addresses = ops::AddressesToProbe(run_.plan);
    if (addresses.empty()) {
        BeginRun();
        return;
    }
    // Whether another host answers at a planned address: asked on a thread
    // of its own, since the system takes up to a second to tell.
    run_.phase = Phase::Probing;
    run_.runLine = {Tr("batch_checking"), RowTone::Busy};
    Show();
    const unsigned generation = ++probeGeneration_;
    HWND window = Window();
    const bool started = sys::win::RunJob(window, WM_HOST_PROBE_DONE, [generation, addresses, adapter = run_.adapter] {
        auto done = std::make_unique<ProbeDone>();
        done->generation = generation;
        done->probe = ProbeHosts(addresses, adapter);
        return done;
    });
    if (!started) {
        theLogger.Print(LogLevel::Error, "batch: no thread for the host check");
        run_.phase = Phase::Editing;
        run_.runLine = {Tr("batch_nothing_sent"), RowTone::Bad};
        Show();
    }
}

void CBatchDlg::OnProbeDone(LPARAM lparam) {
    const std::unique_ptr<ProbeDone> done = sys::win::TakePosted<ProbeDone>(lparam);
    if (done == nullptr || done->generation != probeGeneration_ || run_.phase != Phase::Probing) return;
    theLogger.Print(LogLevel::Info, "batch: host check (%s): %d answering, %d not asked%s%s",
                    done->probe.method.c_str(), static_cast<int>(done->probe.answering.size()),
                    static_cast<int>(done->probe.unprobed.size()), done->probe.failure.empty() ? "" : ": ",
                    done->probe.failure.c_str());
    run_.checks.probe = std::move(done->probe);
    run_.phase = Phase::Editing;
    Replan();
    if (!run_.plan.ok()) {
        // Refused before anything was sent: the rows say which and why.
        if (!run_.plan.checkFailure.empty())
            run_.runLine = {Tr("batch_check_failed", {{"reason", Utf8ToWide(run_.plan.checkFailure)}}), RowTone::Bad};
        else
            run_.runLine = {Tr("batch_nothing_sent"), RowTone::Bad};
        Show();
        return;
    }
    BeginRun();
}

void CBatchDlg::BeginRun() {
    run_.batch = std::make_unique<ops::CBatchRun>(run_.plan, run_.input, ui_.stopFirst->IsChecked());
    run_.batch->SetProgress([this](std::size_t index, const ops::BatchRow& row) { OnRowProgress(index, row); });
    theLogger.Print(LogLevel::Info, "batch: run of %d appliances started", static_cast<int>(run_.targets.size()));
    run_.phase = Phase::Running;
    Show();
    for (std::size_t i = 0; i < run_.batch->Rows().size(); ++i) OnRowProgress(i, run_.batch->Rows()[i]);
    Pump();
}

void CBatchDlg::Pump() {
    while (run_.batch != nullptr) {
        const std::optional<ExchangeRequest> request = run_.batch->Next();
        if (!request) {
            Finish();
            return;
        }
        run_.awaited = Send(*request);
        if (run_.awaited != 0) return;
        // Not even queued: the run records the failure and stops there.
        ExchangeResult failed;
        failed.outcome = ExchangeOutcome::SendFailed;
        failed.failure = "the request could not be queued";
        run_.batch->Take(failed);
    }
}

void CBatchDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.awaited || run_.batch == nullptr) return;
    run_.awaited = 0;
    run_.batch->Take(result);
    Pump();
}

void CBatchDlg::OnRowProgress(std::size_t index, const ops::BatchRow& row) {
    SetCell(index, kState, Tr(StateTextId(row)), ToneColour(ToneOf(row.state)));
    if (run_.batch == nullptr) return;
    if (row.state == ops::BatchState::Writing) ui_.view->EnsureRowVisible(static_cast<int>(index));
    // The run line says what the run waits on: the write going out, or the
    // appliances written that restart and wait for their read-back.
    if (run_.cancelling) {
        // It keeps saying that the run is stopping.
    } else if (row.state == ops::BatchState::Writing) {
        run_.runLine = {Tr("batch_running", {{"i", std::to_wstring(index + 1)},
                                             {"n", std::to_wstring(run_.targets.size())},
                                             {"mac", Utf8ToWide(macText(row.device))}}),
                        RowTone::Busy};
    } else if (const BatchCounts counts = CountRows(run_.batch->Rows());
               counts.restarting + counts.confirming > 0 && counts.writing == 0) {
        run_.runLine = {Tr("batch_in_flight", {{"n", std::to_wstring(counts.written)},
                                               {"restarting", std::to_wstring(counts.restarting)},
                                               {"confirming", std::to_wstring(counts.confirming)}}),
                        RowTone::Busy};
    }
    Show();
}

void CBatchDlg::Cancel() {
    if (run_.batch == nullptr || run_.cancelling) return;
    run_.cancelling = true;
    run_.batch->Cancel();
    run_.runLine = {Tr("batch_cancelling"), RowTone::Muted};
    Show();
    theLogger.Print(LogLevel::Info,
                    "batch: cancelled; nothing more is written, the appliances written are finished first");
}

void CBatchDlg::Finish() {
    const BatchCounts counts = CountRows(run_.batch->Rows());
    theLogger.Print(LogLevel::Info, "batch: run ended: %d done, %d failed, %d not attempted",
                    static_cast<int>(counts.done), static_cast<int>(counts.failed), static_cast<int>(counts.skipped));
    run_.phase = Phase::Done;
    run_.runLine = {counts.failed == 0 && counts.skipped == 0
                        ? Tr("batch_summary_all", {{"n", std::to_wstring(counts.done)}})
                        : Tr("batch_summary", {{"ok", std::to_wstring(counts.done)},
                                               {"failed", std::to_wstring(counts.failed)},
                                               {"skipped", std::to_wstring(counts.skipped)}}),
                    counts.failed > 0 ? RowTone::Bad : RowTone::Good};
    Show();
    // The list shows the appliances where they are now.
    if (HWND parent = Parent()) PostMessageW(parent, WM_REFRESH_DEVICES, 0, 0);
}

}  // namespace fendrel
