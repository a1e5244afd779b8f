#include "dialogs/ProvisionDlg.h"

#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <ctime>

#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/ProvisionForm.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/controls/QuorButton.h"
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

std::string& ListPathStore() {
    static std::string path;  // UTF-8
    return path;
}

}  // namespace

const std::string& PwdChangeDlg::ListPath() {
    return ListPathStore();
}

BOOL PwdChangeDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wparam) == IDCANCEL) CloseDialog(-1);
    return TRUE;
}

bool PwdChangeDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    SetWindowTextW(window, kProvisionTitle);
    QuorUI::CControlBinder bind(&root, L"pwdwin");
    ui_ = Controls{};
    ui_.sn = bind.Get(provision::kSn);
    ui_.mac = bind.Get(provision::kMac);
    ui_.listPath = bind.Get(provision::kListPath);
    ui_.status = bind.Get(provision::kStatus);
    ui_.write = bind.Get(provision::kWrite);
    ui_.browse = bind.Get(provision::kBrowse);
    ui_.manual = bind.Get<CQuorButton>(provision::kManual);
    ui_.standard = bind.Get<CQuorButton>(provision::kStandard);
    ui_.sdk = bind.Get<CQuorButton>(provision::kSdk);
    ui_.lan = bind.Get<CQuorButton>(provision::kLan);
    ui_.sdkHost = bind.Get(provision::kSdkHost);
    ui_.sdkPort = bind.Get(provision::kSdkPort);
    ui_.sdkDns = bind.Get(provision::kSdkDns);
    ui_.setMode = bind.Get(provision::kSetMode);
    if (!bind.Complete()) return false;
    for (CQuorUIBase* c : {ui_.write, ui_.setMode, ui_.browse, static_cast<CQuorUIBase*>(ui_.manual),
                           static_cast<CQuorUIBase*>(ui_.standard), static_cast<CQuorUIBase*>(ui_.sdk),
                           static_cast<CQuorUIBase*>(ui_.lan)}) {
        if (c != nullptr) c->sigLButtonDown.Connect(this, &PwdChangeDlg::OnPress);
    }
    if (ui_.sn != nullptr) ui_.sn->SetFocus();

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);

    manual_ = false;
    haveEntry_ = false;
    entry_ = ProvisionEntry{};
    written_ = DeviceRecord{};
    awaited_ = 0;
    writing_ = false;
    if (!ListPath().empty()) {
        if (ui_.listPath != nullptr) ui_.listPath->SetText(QuorUI::Utf8ToWide(ListPath()));
        LoadNextEntry();
    }
    return true;
}

void PwdChangeDlg::SetBusy(RequestId awaited, bool writing) {
    awaited_ = awaited;
    writing_ = writing;
    for (CQuorUIBase* c : {ui_.write, ui_.setMode, ui_.browse}) SetEnabledIf(c, awaited == 0);
}

void PwdChangeDlg::SetStatus(const std::wstring& text) {
    if (ui_.status != nullptr) ui_.status->SetText(text);
}

std::string PwdChangeDlg::AnsiText(CQuorUIBase* edit) const {
    return edit != nullptr ? ToAnsi(edit->GetText()) : std::string();
}

void PwdChangeDlg::OnPress(CQuorUIBase* control, unsigned, QuorUI::UIPoint) {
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

void PwdChangeDlg::ChooseListFile() {
    wchar_t file[200] = {};
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = nullptr;
    open.lpstrFilter = L"文件夹\0*.*\0";
    open.lpstrFile = file;
    open.nMaxFile = static_cast<DWORD>(std::size(file));
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    bool chosen = false;
    {
        // The file dialog's own loop: the user's browsing is no stall.
        QuorUI::CStallMeter::LoopScope fileDialog;
        chosen = GetOpenFileNameW(&open) != FALSE;
    }
    if (!chosen) {
        SetStatus(kListLoadFailed);
        return;
    }
    if (ui_.listPath != nullptr) ui_.listPath->SetText(file);
    ListPathStore() = QuorUI::WideToUtf8(file);
    LoadNextEntry();
}

void PwdChangeDlg::LoadNextEntry() {
    ProvisionEntry entry;
    const ListRead read = ReadNextEntry(ListPath(), entry);
    haveEntry_ = read == ListRead::Found;
    if (read == ListRead::Unreadable) SetStatus(kListReadFailed);
    entry_ = haveEntry_ ? entry : ProvisionEntry{};
    if (ui_.sn != nullptr) ui_.sn->SetText(FromAnsi(entry_.sn));
    if (ui_.mac != nullptr) ui_.mac->SetText(FromAnsi(entry_.mac));
}

void PwdChangeDlg::OnCheckPressed(CQuorUIBase* box) {
    // A box changes its tick when the button goes up: here it still shows
    // the state from before the press.
    auto ticked = [](const CQuorButton* b) { return b != nullptr && b->IsChecked(); };
    auto untick = [](CQuorButton* b) {
        if (b != nullptr) b->SetChecked(false);
    };
    auto enableSdk = [this](bool on) {
        for (CQuorUIBase* e : {ui_.sdkHost, ui_.sdkPort, ui_.sdkDns}) SetEnabledIf(e, on);
    };
    if (box == ui_.manual) {
        manual_ = !ticked(ui_.manual);
        SetEnabledIf(ui_.sn, manual_);
        SetEnabledIf(ui_.mac, manual_);
    } else if (box == ui_.standard) {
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

void PwdChangeDlg::WriteIdentity() {
    const ops::Plan plan = ops::WriteSnMac(record_, AnsiText(ui_.mac), AnsiText(ui_.sn));
    if (!plan.sends()) {
        SetStatus(QuorUI::Utf8ToWide(plan.refusal));
        return;
    }
    const RequestId id = Send(plan.request);
    if (id == 0) {
        SetStatus(kProvisionFailed);
        return;
    }
    written_ = plan.request.datagram;
    SetBusy(id, true);
    SetStatus(kProvisionBusy);
}

void PwdChangeDlg::SetMode() {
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
    const RequestId id = Send(plan.request);
    if (id == 0) {
        SetStatus(kProvisionFailed);
        return;
    }
    SetBusy(id, false);
    SetStatus(kProvisionBusy);
}

void PwdChangeDlg::OnExchange(ExchangeResult& result) {
    if (result.id != awaited_) return;
    const bool writing = writing_;
    SetBusy(0, false);
    const bool ok = (writing ? ops::ReadWriteSnMac(result) : ops::ReadSetMode(result)) == ops::SetOutcome::Accepted;
    bool stamped = true;
    if (writing && ok && !manual_ && haveEntry_) {
        stamped = MarkEntryUsed(ListPath(), entry_, ProvisionStamp(std::time(nullptr)));
        if (!stamped) theLogger.Print(LogLevel::Error, "provisioning list: the used line could not be stamped");
    }
    // A pair written but not stamped would be handed out again: say so
    // rather than report plain success.
    SetStatus(!ok ? kProvisionFailed : stamped ? kProvisionDone : kListWriteFailed);
    // The box answers at its new MAC from now on: a mode set afterwards must
    // be addressed there.
    if (writing && ok)
        std::memcpy(record_.data() + record_field::Mac, written_.data() + request_field::NewMac, kMacSize);
    SetShown(ui_.write, !ok);
}

}  // namespace fendrel
