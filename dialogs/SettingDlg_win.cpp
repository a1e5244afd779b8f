#include "dialogs/SettingDlg.h"

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorButton.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorButton;
using QuorUI::CQuorUIBase;

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;
enum : int {
    kCmdOk = setting::kOk.Command(),
    kCmdCancel = setting::kCancel.Command(),
    kCmdWired = setting::kNavWired.Command(),
    kCmdDhcp = setting::kDhcp.Command(),
    kCmdStatic = setting::kStatic.Command(),
    kCmdReset = setting::kNavReset.Command(),
    kCmdResetRun = setting::kResetButton.Command(),
    kCmdWifi = setting::kNavWifi.Command(),
    kCmdRescan = setting::kWifiRescan.Command(),
    kCmdTypeName = setting::kWifiManual.Command(),
};

}  // namespace

CSettingDlg::CSettingDlg() = default;
CSettingDlg::~CSettingDlg() = default;

BOOL CSettingDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_MESSAGE_BOX_CLOSED:
            // A box changes nothing of the WiFi page: a failed join keeps the
            // network, the typed name and the password for another try. The
            // list is scanned again on 重新扫描 only (a join that took ends
            // the dialog).
            return TRUE;
        default:
            return FALSE;
    }
}

SIZE CSettingDlg::OpeningSize() const {
    return SIZE{kWidth, kHeight};
}

bool CSettingDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    const DeviceType type = deviceTypeOf(record_);
    run_ = RunState{};
    wifi_.Reset();

    QuorUI::CControlBinder bind(&root, L"SettingWnd");
    ui_ = Controls{};
    ui_.navWired = bind.Get(setting::kNavWired.name);
    ui_.navReset = bind.Get(setting::kNavReset.name);
    ui_.navWifi = bind.Get(setting::kNavWifi.name);
    ui_.resetPanel = bind.Get(setting::kResetPanel.name);
    ui_.resetButton = bind.Get(setting::kResetButton.name);
    ui_.ok = bind.Get(setting::kOk.name);
    ui_.cancel = bind.Get(setting::kCancel.name);
    ui_.waitPanel = bind.Get(setting::kWaitPanel.name);
    ui_.waitText = bind.Get(setting::kWaitText.name);
    ui_.close = FrameControl(&root, L"btnSysclose");
    bool complete = bind.Complete();
    complete = wifi_.Bind(&root, L"SettingWnd", [this](const ExchangeRequest& r) { return Send(r); }) && complete;

    // Page buttons by type; without the WiFi button the reset button moves up.
    const PageButtons pages = PageButtonsFor(type);
    SetShown(ui_.navReset, pages.reset);
    SetShown(ui_.navWifi, pages.wifi);
    if (ui_.navReset != nullptr && ui_.navWifi != nullptr && pages.resetInWifiPlace) {
        const QuorUI::UIRect r = ui_.navReset->GetDesignRect();
        const int dpi = ui_.navReset->GetDpi();
        ui_.navReset->SetDesignRect({r.left, QuorUI::ScaleToDpi(98, dpi), r.right, QuorUI::ScaleToDpi(138, dpi)});
        if (CQuorUIBase* parent = ui_.navReset->GetParent()) parent->LayoutChildren();
    }

    complete = wired_.Bind(&root, L"SettingWnd") && complete;
    if (!complete) return false;
    // Made once, like this dialog: each run shows them again.
    if (!reset_) reset_ = std::make_unique<CResetDlg>();
    if (!box_) box_ = std::make_unique<CMessageBox>();

    Show();
    FillFromRecord(record_);

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);
    wired_.FollowMode();
    return true;
}

void CSettingDlg::FillFromRecord(const DeviceRecord& record) {
    record_ = record;
    SetWindowTextW(Window(),
                   TitleWithSnTail(Tr("setting_title"), FromAnsi(record_.textAt(record_field::SnLastFour, 4))).c_str());
    wired_.Fill(record_);
}

void CSettingDlg::Show() {
    const Page page = run_.page;
    SetShown(ui_.resetPanel, page == Page::Reset);
    SetShown(wired_.Panel(), page == Page::Wired);
    SetShown(wifi_.Panel(), page == Page::Wifi);
    const std::pair<CQuorUIBase*, Page> navs[] = {
        {ui_.navWired, Page::Wired}, {ui_.navReset, Page::Reset}, {ui_.navWifi, Page::Wifi}};
    for (const auto& [nav, of] : navs) {
        auto* button = dynamic_cast<CQuorButton*>(nav);
        if (button != nullptr && of == page && !button->IsChecked()) button->SetChecked(true);
    }

    const bool idle = Idle();
    if (run_.phase != ui_.drawnPhase) {
        const bool wasIdle = ui_.drawnPhase == Phase::Idle;
        ui_.drawnPhase = run_.phase;
        for (CQuorUIBase* c :
             {ui_.close, ui_.ok, ui_.cancel, ui_.navWired, ui_.navReset, ui_.navWifi, ui_.resetButton}) {
            SetEnabledIf(c, idle);
        }
        // The editors take the focus as they change: only when the dialog does.
        if (idle != wasIdle) wired_.Enable(idle);
        // The restart polls take up to 105 s: 取消 (Esc, the frame's close) stops waiting for them.
        if (run_.phase == Phase::Restarting) {
            for (CQuorUIBase* c : {ui_.cancel, ui_.close}) SetEnabledIf(c, true);
        }
    }
    SetShown(ui_.waitPanel, !idle);
    const char* wait = run_.phase == Phase::Saving        ? "setting_save_wait"
                       : run_.phase == Phase::ReadingBack ? "setting_save_check"
                       : run_.phase == Phase::Restarting  ? "setting_save_reset"
                                                          : nullptr;
    if (wait != nullptr && ui_.waitText != nullptr) ui_.waitText->SetText(Tr(wait));
}

void CSettingDlg::OnCommand(int id) {
    switch (id) {
        case IDOK:
        case kCmdOk:
            if (!Idle()) break;
            if (run_.page == Page::Wifi) {
                ApplyWifi(id);
            } else if (run_.page == Page::Reset) {
                if (reset_ != nullptr) reset_->Run(Window(), record_);
            } else {
                SaveWired(id);
            }
            break;
        case IDCANCEL:
        case kCmdCancel:
            RequestClose(id);
            break;
        case kCmdDhcp:
            wired_.ShowMode(true);
            break;
        case kCmdStatic:
            wired_.ShowMode(false);
            break;
        case kCmdWired:
        case kCmdReset:
        case kCmdResetRun:
        case kCmdWifi:
        case kCmdRescan:
        case kCmdTypeName:
            // While a save runs, the pages and their actions wait for it.
            if (Idle()) OnPageCommand(id);
            break;
        default:
            break;
    }
}

void CSettingDlg::OnPageCommand(int id) {
    switch (id) {
        case kCmdWired:
            run_.page = Page::Wired;
            Show();
            break;
        case kCmdReset:
            run_.page = Page::Reset;
            Show();
            break;
        case kCmdResetRun:
            if (reset_ != nullptr) reset_->Run(Window(), record_);
            break;
        case kCmdWifi:
            run_.page = Page::Wifi;
            Show();
            wifi_.StartScan(record_);
            break;
        case kCmdRescan:
            wifi_.StartScan(record_);
            break;
        case kCmdTypeName:
            wifi_.EnterName();
            break;
        default:
            break;
    }
}

void CSettingDlg::RequestClose(int id) {
    if (!run_.wifiOk && run_.page == Page::Wifi && box_ != nullptr) {
        box_->confirmed = 0;
        // The buttons name what they do; Enter keeps the dialog open.
        box_->Show(Window(), ConfirmMessage{Tr("wifi_close_confirm"), Tr("close_settings_confirm"),
                                            Tr("close_settings_keep"), true});
        if (box_->confirmed == 0) return;
    }
    // While the save or its read-back runs the dialog cannot be closed; the
    // restart polls can be given up.
    if (Idle()) {
        CloseDialog(id);
    } else if (run_.phase == Phase::Restarting) {
        StopWaiting();
    }
}

void CSettingDlg::ShowMessage(const std::wstring& text) {
    if (box_ == nullptr) return;
    box_->Show(Window(), PlainMessage{text});
}

void CSettingDlg::SaveWired(int id) {
    if (!Idle()) return;
    const ops::WiredInput input = wired_.Input();
    const ops::Plan plan = ops::SetNetwork(record_, input);
    if (!plan.refusal.empty()) {
        ShowMessage(QuorUI::Utf8ToWide(plan.refusal));
        wired_.Focus(plan.refusedInput);
        return;
    }
    if (plan.unchanged) {
        CloseDialog(id);
        return;
    }
    run_.phase = Phase::Saving;
    run_.savedDhcp = input.dhcp;
    run_.savedIp = input.ip;
    run_.saveRequest = plan.request;
    Show();
    run_.save = Send(plan.request);
    if (run_.save == 0) {
        ShowMessage(Tr(kSaveFailed));
        run_.phase = Phase::Idle;
        Show();
    }
}

void CSettingDlg::PostRestartPoll() {
    ++run_.restartPolls;
    run_.save = Send(ops::RestartPoll(record_));
    // No poll can run: refresh and end as after the last poll.
    if (run_.save == 0) {
        run_.restartPolls = ops::kMaxRestartPolls;
        OnRestartPoll(nullptr);
    }
}

void CSettingDlg::OnExchange(ExchangeResult& result) {
    if (wifi_.Take(result)) return;
    if (result.id != run_.save || run_.save == 0) return;
    run_.save = 0;
    switch (run_.phase) {
        case Phase::Saving:
            OnSaved(result);
            break;
        case Phase::ReadingBack:
            OnReadBack(result);
            break;
        case Phase::Restarting:
            OnRestartPoll(&result);
            break;
        case Phase::Idle:
            break;
    }
}

void CSettingDlg::OnSaved(const ExchangeResult& result) {
    const ops::SetOutcome outcome = ops::ReadSetNetwork(result);
    if (outcome == ops::SetOutcome::NoAnswer) {
        // No answer says nothing of the appliance: it may have taken the
        // settings. Nothing is said before a discovery has looked.
        run_.phase = Phase::ReadingBack;
        Show();
        run_.save = Send(ops::Discover());
        if (run_.save != 0) return;
    }
    if (outcome != ops::SetOutcome::Accepted) {
        ShowMessage(Tr(kSaveFailed));
        run_.phase = Phase::Idle;
        Show();
        return;
    }
    run_.phase = Phase::Restarting;
    run_.restartPolls = 0;
    Show();
    PostRestartPoll();
}

void CSettingDlg::OnReadBack(const ExchangeResult& result) {
    const ops::SaveReadBack back = ops::ReadBackSave(ops::ReadDiscovery(result).devices, run_.saveRequest);
    run_.phase = Phase::Idle;
    Show();
    // The list shows the appliance as the LAN has it now, whatever it was.
    if (HWND parent = Parent()) PostMessageW(parent, WM_REFRESH_DEVICES, 0, 0);
    switch (back.outcome) {
        case ops::ReadBack::Applied:
            ShowMessage(Tr("save_applied", {{"ip", FromAnsi(back.ip)}}));
            CloseDialog(0);
            return;
        case ops::ReadBack::NotApplied:
            ShowMessage(Tr("save_not_applied"));
            return;
        case ops::ReadBack::NotSeen:
            ShowMessage(Tr("save_unconfirmed"));
            return;
    }
}

void CSettingDlg::StopWaiting() {
    CancelExchanges();
    run_.save = 0;
    run_.phase = Phase::Idle;
    theLogger.Print(LogLevel::Warning, "network settings saved; waiting for the restart given up after %d polls",
                    run_.restartPolls);
    Show();
    if (HWND parent = Parent()) PostMessageW(parent, WM_REFRESH_DEVICES, 0, 0);
    // The appliance took the settings: it may still be restarting into them.
    ShowMessage(Tr("setting_wait_stopped"));
    CloseDialog(0);
}

void CSettingDlg::OnRestartPoll(const ExchangeResult* result) {
    const bool up = result != nullptr && ops::ReadRestartPoll(*result);
    if (result != nullptr && ops::RestartPollAgain(up, run_.restartPolls)) {
        PostRestartPoll();
        return;
    }
    run_.phase = Phase::Idle;
    Show();
    // The list shows the appliance where it now is, whatever came back.
    if (HWND parent = Parent()) PostMessageW(parent, WM_REFRESH_DEVICES, 0, 0);
    if (up) {
        theLogger.Print(LogLevel::Info, "network settings saved, %d restart polls", run_.restartPolls);
    } else {
        // Saved, but the appliance never said its network is up again: the
        // technician must know where to look for it.
        const std::string where = run_.savedDhcp ? std::string("DHCP") : run_.savedIp;
        theLogger.Print(LogLevel::Error, "network settings saved, appliance not back after %d restart polls (%s)",
                        run_.restartPolls, where.c_str());
        ShowMessage(NotBackText(run_.savedDhcp, FromAnsi(run_.savedIp)));
    }
    CloseDialog(0);
}

}  // namespace fendrel

namespace fendrel {

void CSettingDlg::ApplyWifi(int id) {
    if (!Idle()) return;
    WifiApply apply = BuildWifiApply(record_, wifi_.Input());
    if (!apply.refusal.empty()) {
        ShowMessage(apply.refusal);
        return;
    }
    if (!wifiApply_) wifiApply_ = std::make_unique<CWifiApplyDlg>();
    run_.wifiOk = wifiApply_->Run(Window(), record_, apply.request);
    if (run_.wifiOk) CloseDialog(id);
}

}  // namespace fendrel
