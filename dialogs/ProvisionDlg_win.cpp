#include "dialogs/ProvisionDlg.h"

#include <windows.h>
#include "shell/AppTexts.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/ProvisionForm.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/UserState.h"
#include "shell/App.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorButtonCommon.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorButton;
using QuorUI::CQuorUIBase;

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 450;
constexpr int kCmdManual = provision::kManual.Command();

// The MAC an identity write gives its box.
MacAddress NewMacOf(const ExchangeRequest& write) {
    MacAddress mac{};
    std::copy_n(write.datagram.data() + request_field::NewMac, kMacSize, mac.begin());
    return mac;
}

std::string& ListPathStore() {
    static std::string path;  // UTF-8
    return path;
}

// The pairs this program run has written, typed or from a list: none goes to a second box.
WrittenPairs& WrittenThisRun() {
    static WrittenPairs written;
    return written;
}

// The first repeat of a list in the user's language, for the status line.
std::wstring RepeatStatus(const std::vector<ListRepeat>& repeats) {
    return repeats.empty() ? Tr(kListReadFailed) : QuorUI::Utf8ToWide(RepeatText(repeats.front()));
}

}  // namespace

const std::string& CProvisionDlg::ListPath() {
    return ListPathStore();
}

BOOL CProvisionDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT&) {
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wparam) == IDCANCEL) RequestClose();
    // The mouse acts on the press (OnPress); Space, Enter and access keys
    // come as the command, which a click also posts on its release.
    if (lparam == QuorUI::kCommandFromKey) {
        for (CQuorUIBase* c : {ui_.write, ui_.setMode, ui_.browse, static_cast<CQuorUIBase*>(ui_.standard),
                               static_cast<CQuorUIBase*>(ui_.sdk), static_cast<CQuorUIBase*>(ui_.lan)}) {
            if (c != nullptr && (c->GetId() & 0xFFFF) == LOWORD(wparam)) OnPress(c, 0, {});
        }
    }
    // The manual box ticks when the button comes up over it (a press dragged
    // off changes nothing): the edits follow its tick then.
    if (LOWORD(wparam) == kCmdManual) {
        const bool manual = ui_.manual != nullptr && ui_.manual->IsChecked();
        SetEnabledIf(ui_.sn, manual);
        SetEnabledIf(ui_.mac, manual);
    }
    return TRUE;
}

SIZE CProvisionDlg::OpeningSize() const {
    return SIZE{kWidth, kHeight};
}

bool CProvisionDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    SetWindowTextW(window, Tr(kProvisionTitle).c_str());
    QuorUI::CControlBinder bind(&root, L"pwdwin");
    ui_ = Controls{};
    ui_.sn = bind.Get(provision::kSn.name);
    ui_.mac = bind.Get(provision::kMac.name);
    ui_.listPath = bind.Get(provision::kListPath.name);
    ui_.status = bind.Get(provision::kStatus.name);
    ui_.write = bind.Get(provision::kWrite.name);
    ui_.browse = bind.Get(provision::kBrowse.name);
    ui_.manual = bind.Get<CQuorButton>(provision::kManual.name);
    ui_.standard = bind.Get<CQuorButton>(provision::kStandard.name);
    ui_.sdk = bind.Get<CQuorButton>(provision::kSdk.name);
    ui_.lan = bind.Get<CQuorButton>(provision::kLan.name);
    ui_.sdkHost = bind.Get(provision::kSdkHost.name);
    ui_.sdkPort = bind.Get(provision::kSdkPort.name);
    ui_.sdkDns = bind.Get(provision::kSdkDns.name);
    ui_.setMode = bind.Get(provision::kSetMode.name);
    if (!bind.Complete()) return false;
    for (CQuorUIBase* c : {ui_.write, ui_.setMode, ui_.browse, static_cast<CQuorUIBase*>(ui_.manual),
                           static_cast<CQuorUIBase*>(ui_.standard), static_cast<CQuorUIBase*>(ui_.sdk),
                           static_cast<CQuorUIBase*>(ui_.lan)}) {
        if (c != nullptr) c->sigLButtonDown.Connect(this, &CProvisionDlg::OnPress);
    }
    if (ui_.sn != nullptr) ui_.sn->SetFocus();

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);

    run_ = RunState{};
    Show();
    if (!ListPath().empty()) {
        if (ui_.listPath != nullptr) ui_.listPath->SetText(QuorUI::Utf8ToWide(ListPath()));
        LoadNextEntry();
    }
    return true;
}

void CProvisionDlg::RequestClose() {
    if (run_.step == Step::None || run_.step == Step::Check) {
        // Nothing sent to the box yet (and nothing reserved): the check goes with the dialog.
        run_.writtenEntry.reset();
        CloseDialog(-1);
        return;
    }
    if (run_.closing) return;
    run_.closing = true;
    theLogger.Print(LogLevel::Info, "provisioning: closed while a step runs; it is finished first");
    SetStatus(Tr(kProvisionClosing));
}

void CProvisionDlg::Await(RequestId id, Step step) {
    run_.awaited = id;
    run_.step = id != 0 ? step : Step::None;
    Show();
}

void CProvisionDlg::SetStatus(const std::wstring& text) {
    run_.status = text;
    Show();
}

void CProvisionDlg::Show() {
    if (ui_.status != nullptr && ui_.status->GetText() != run_.status) ui_.status->SetText(run_.status);
    const bool usable = run_.step == Step::None;
    if (usable != ui_.drawnUsable) {
        ui_.drawnUsable = usable;
        for (CQuorUIBase* c : {ui_.write, ui_.setMode, ui_.browse}) SetEnabledIf(c, usable);
    }
    // One pair a run: once written, 写入 is gone.
    SetShown(ui_.write, !run_.written);
}

std::string CProvisionDlg::AnsiText(CQuorUIBase* edit) const {
    return edit != nullptr ? ToAnsi(edit->GetText()) : std::string();
}

void CProvisionDlg::OnPress(CQuorUIBase* control, unsigned, QuorUI::UIPoint) {
    // A second press while a request is on its way would change what its
    // result is applied to.
    if (Busy() && (control == ui_.write || control == ui_.setMode || control == ui_.browse)) return;
    if (control == ui_.write) {
        WriteIdentity();
    } else if (control == ui_.setMode) {
        SetMode();
    } else if (control == ui_.browse) {
        ChooseListFile();
    } else {
        OnCheckPressed(control);
    }
}

void CProvisionDlg::ChooseListFile() {
    wchar_t file[200] = {};
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    // Owned by the dialog, and the current folder stays where it was: the
    // list's folder may be a USB stick or a share.
    open.hwndOwner = Window();
    // A filter is pairs of NUL-ended texts, and one more NUL.
    const std::wstring filter = Tr("list_file_filter") + std::wstring(L"\0*.csv;*.txt\0", 14) + Tr("all_files_filter") +
                                std::wstring(L"\0*.*\0", 5);
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = file;
    open.nMaxFile = static_cast<DWORD>(std::size(file));
    // The folder of the last list chosen, in this run or an earlier one.
    const std::wstring folder = QuorUI::Utf8ToWide(UserState::Load().Text("PROVISION", "LIST_FOLDER"));
    open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    bool chosen = false;
    {
        // The file dialog's own loop: the user's browsing is no stall.
        QuorUI::CStallMeter::LoopScope fileDialog;
        chosen = GetOpenFileNameW(&open) != FALSE;
    }
    if (!chosen) {
        SetStatus(Tr(kListLoadFailed));
        return;
    }
    if (ui_.listPath != nullptr) ui_.listPath->SetText(file);
    ListPathStore() = QuorUI::WideToUtf8(file);
    RememberUserState("PROVISION", "LIST_FOLDER", sys::folderOf(ListPathStore()));
    LoadNextEntry();
}

void CProvisionDlg::LoadNextEntry() {
    ProvisionEntry entry;
    std::vector<ListRepeat> repeats;
    const ListRead read = ReadNextEntry(ListPath(), entry, &repeats);
    run_.haveEntry = read == ListRead::Found;
    if (read == ListRead::Unreadable) SetStatus(Tr(kListReadFailed));
    // A list that would give two boxes one identity hands out nothing.
    if (read == ListRead::Repeats) SetStatus(RepeatStatus(repeats));
    // Every entry used: said now, not as a malformed MAC at the write.
    if (read == ListRead::None) SetStatus(Tr(kListExhausted));
    run_.entry = run_.haveEntry ? entry : ProvisionEntry{};
    if (ui_.sn != nullptr) ui_.sn->SetText(FromAnsi(run_.entry.sn));
    if (ui_.mac != nullptr) ui_.mac->SetText(FromAnsi(run_.entry.mac));
}

void CProvisionDlg::OnCheckPressed(CQuorUIBase* box) {
    // A box changes its tick when the button goes up: here it still shows
    // the state from before the press.
    auto untick = [](CQuorButton* b) {
        if (b != nullptr) b->SetChecked(false);
    };
    auto enableSdk = [this](bool on) {
        for (CQuorUIBase* e : {ui_.sdkHost, ui_.sdkPort, ui_.sdkDns}) SetEnabledIf(e, on);
    };
    if (box == ui_.standard) {
        untick(ui_.sdk);
        untick(ui_.lan);
        enableSdk(false);
    } else if (box == ui_.sdk) {
        untick(ui_.standard);
        untick(ui_.lan);
        enableSdk(true);
    } else if (box == ui_.lan) {
        untick(ui_.standard);
        untick(ui_.sdk);
        enableSdk(false);
    }
}

void CProvisionDlg::WriteIdentity() {
    // The box's tick as it is now decides: a list entry is written as the
    // list has it (and stamped), a typed pair as typed (and stamps nothing).
    const bool manual = ui_.manual != nullptr && ui_.manual->IsChecked();
    const bool fromList = !manual && run_.haveEntry;
    if (!manual && !run_.haveEntry && !ListPath().empty()) {
        // A list is loaded and has nothing left to write.
        SetStatus(Tr(kListExhausted));
        return;
    }
    const ops::Plan plan = fromList ? ops::WriteSnMac(record_, run_.entry.mac, run_.entry.sn)
                                    : ops::WriteSnMac(record_, AnsiText(ui_.mac), AnsiText(ui_.sn));
    if (!plan.sends()) {
        SetStatus(QuorUI::Utf8ToWide(plan.refusal));
        return;
    }
    run_.write = plan.request;
    run_.writtenEntry = fromList ? std::optional<ProvisionEntry>(run_.entry) : std::nullopt;
    // First a look at the LAN: a MAC that answers there already is taken.
    if (!SendStep(ops::Discover(), Step::Check)) {
        SetStatus(Tr(kProvisionFailed));
        return;
    }
    SetStatus(Tr(kProvisionBusy));
}

bool CProvisionDlg::SendStep(const ExchangeRequest& request, Step step) {
    const RequestId id = Send(request);
    if (id != 0) Await(id, step);
    return id != 0;
}

void CProvisionDlg::OnChecked(const ExchangeResult& result) {
    const ops::Discovery lan = ops::ReadDiscovery(result);
    if (!lan.ok) {
        SetStatus(Tr(kProvisionFailed));
        return;
    }
    for (;;) {
        const PairCheck use = CheckPair(lan.devices, WrittenThisRun(), run_.write);
        if (use != PairCheck::Free) {
            theLogger.Print(LogLevel::Warning, use == PairCheck::MacOnLan
                                                   ? "provisioning: the MAC to write already answers on the LAN"
                                                   : "provisioning: the MAC or SN was written in this run already");
            SetStatus(Tr(use == PairCheck::MacOnLan ? kProvisionMacInUse : kProvisionPairWritten));
            run_.writtenEntry.reset();
            return;
        }
        if (!run_.writtenEntry) break;
        // The entry is reserved before its pair goes out: whatever happens
        // next, it is never handed out again without the technician's say.
        const Reservation reserved = ReserveEntry(ListPath(), *run_.writtenEntry, ProvisionStamp(std::time(nullptr)));
        if (reserved == Reservation::Reserved) break;
        theLogger.Print(LogLevel::Warning, "provisioning list: the entry could not be reserved");
        if (reserved == Reservation::NotWritable) {
            SetStatus(Tr(kListWriteFailed));
            run_.writtenEntry.reset();
            return;
        }
        // Another program took the line since it was shown: the next unused entry goes instead
        // (checked as the first was). A list that repeats a pair now hands out nothing.
        LoadNextEntry();
        if (reserved == Reservation::Repeats || !run_.haveEntry) {
            if (reserved == Reservation::Taken && !run_.haveEntry) SetStatus(Tr(kListExhausted));
            run_.writtenEntry.reset();
            return;
        }
        const ops::Plan plan = ops::WriteSnMac(record_, run_.entry.mac, run_.entry.sn);
        if (!plan.sends()) {
            SetStatus(QuorUI::Utf8ToWide(plan.refusal));
            run_.writtenEntry.reset();
            return;
        }
        run_.write = plan.request;
        run_.writtenEntry = run_.entry;
    }
    if (!SendStep(run_.write, Step::Write)) EndWrite(ops::SetOutcome::SendFailed);
}

void CProvisionDlg::OnWritten(const ExchangeResult& result) {
    const ops::SetOutcome outcome = ops::ReadWriteSnMac(result);
    if (outcome != ops::SetOutcome::NoAnswer) {
        EndWrite(outcome);
        return;
    }
    // No answer says nothing of the box: look for it at its new MAC.
    if (!SendStep(ops::Discover(), Step::ReadBack)) EndWrite(ops::SetOutcome::NoAnswer);
}

void CProvisionDlg::OnReadBack(const ExchangeResult& result) {
    const ops::Discovery lan = ops::ReadDiscovery(result);
    const DeviceRecord written = DeviceRecord::fromBytes(run_.write.datagram.data(), kDatagramSize);
    // The box that was written, with the new SN.
    const DeviceRecord* box = ops::FindWrittenBox(lan.devices, record_, NewMacOf(run_.write));
    const bool found = box != nullptr && box->sn() == written.textAt(request_field::NewSn, request_field::NewSnSize);
    EndWrite(found ? ops::SetOutcome::Accepted : ops::SetOutcome::NoAnswer);
}

void CProvisionDlg::EndWrite(ops::SetOutcome outcome) {
    const bool ok = outcome == ops::SetOutcome::Accepted;
    const std::string stamp = ProvisionStamp(std::time(nullptr));
    bool listed = true;
    if (ok) WrittenThisRun().Add(run_.write);
    if (run_.writtenEntry) {
        if (ok) {
            listed = MarkEntryUsed(ListPath(), *run_.writtenEntry, stamp);
        } else if (outcome != ops::SetOutcome::NoAnswer) {
            // Certainly not written: the pair may go out again.
            listed = ReleaseEntry(ListPath(), *run_.writtenEntry);
        }
        if (!listed) theLogger.Print(LogLevel::Error, "provisioning list: the entry's mark could not be written");
    }
    if (outcome == ops::SetOutcome::NoAnswer) {
        theLogger.Print(LogLevel::Error, "provisioning: no answer to the write and the box not found at its new MAC");
        SetStatus(Tr(run_.writtenEntry ? kProvisionUnknown : kProvisionFailed));
        // The list keeps the entry from every bench until someone edits it:
        // the technician is told which one and what to look at.
        if (run_.writtenEntry) {
            const std::wstring entry = FromAnsi(run_.writtenEntry->mac + "," + run_.writtenEntry->sn);
            box_.Show(Window(), PlainMessage{Tr(kProvisionReserved, {{"entry", entry}})});
        }
    } else {
        // A pair written but not stamped would be handed out again: say so
        // rather than report plain success.
        SetStatus(Tr(!ok ? kProvisionFailed : listed ? kProvisionDone : kListWriteFailed));
        // A mark the list did not take leaves the entry reserved: named, with what the line should say.
        if (run_.writtenEntry && !listed) {
            const std::wstring entry = FromAnsi(run_.writtenEntry->mac + "," + run_.writtenEntry->sn);
            box_.Show(Window(),
                      PlainMessage{Tr(ok ? kProvisionUnmarkedUsed : kProvisionUnmarkedFree, {{"entry", entry}})});
        }
    }
    // The box answers at its new MAC from now on: a mode set afterwards must
    // be addressed there.
    if (ok) {
        const std::uint8_t* newMac = run_.write.datagram.data() + request_field::NewMac;
        std::memcpy(record_.data() + record_field::Mac, newMac, kMacSize);
        // The row shows the new identity too, until a discovery says more.
        std::memcpy(record_.data() + record_field::ShownMac, newMac, kMacSize);
        const std::string_view sn = DeviceRecord::fromBytes(run_.write.datagram.data(), kDatagramSize)
                                        .textAt(request_field::NewSn, request_field::NewSnSize);
        std::memset(record_.data() + record_field::Sn, 0, record_field::SnSize);
        std::memcpy(record_.data() + record_field::Sn, sn.data(), std::min(sn.size(), record_field::SnSize - 1));
        run_.written = record_;
    }
    run_.writtenEntry.reset();
    Show();
}

void CProvisionDlg::SetMode() {
    // The press is seen before the box under the pointer changes, but the
    // mode button is not a box: the ticks are current here.
    ops::ModeInput input;
    if (ui_.standard != nullptr && ui_.standard->IsChecked()) {
        input.mode = ops::Mode::Standard;
    } else if (ui_.sdk != nullptr && ui_.sdk->IsChecked()) {
        input.mode = ops::Mode::Sdk;
        input.host = AnsiText(ui_.sdkHost);
        input.port = AnsiText(ui_.sdkPort);
        input.dns = AnsiText(ui_.sdkDns);
    } else if (ui_.lan != nullptr && ui_.lan->IsChecked()) {
        input.mode = ops::Mode::Lan;
    } else {
        return;  // no mode chosen: nothing to send
    }
    const ops::Plan plan = ops::SetMode(record_, input);
    if (!plan.sends()) {
        SetStatus(QuorUI::Utf8ToWide(plan.refusal));
        return;
    }
    if (!SendStep(plan.request, Step::Mode)) {
        SetStatus(Tr(kProvisionFailed));
        return;
    }
    SetStatus(Tr(kProvisionBusy));
}

void CProvisionDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.awaited || run_.step == Step::None) return;
    const Step step = run_.step;
    Await(0, Step::None);
    switch (step) {
        case Step::Check:
            OnChecked(result);
            break;
        case Step::Write:
            OnWritten(result);
            break;
        case Step::ReadBack:
            OnReadBack(result);
            break;
        case Step::Mode: {
            const bool ok = ops::ReadSetMode(result) == ops::SetOutcome::Accepted;
            // The mode is no identity: the write stays as the write left it.
            SetStatus(Tr(ok ? kProvisionDone : kProvisionFailed));
            break;
        }
        case Step::None:
            break;
    }
    // Closed meanwhile: once nothing is on its way any more, the dialog goes.
    if (run_.closing && run_.step == Step::None) CloseDialog(-1);
}

}  // namespace fendrel
