#include "dialogs/SettingDlg.h"

#include "device/DeviceJobs.h"
#include "device/ServerManager.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"

namespace fendrel {

using QuorUI::CQuorButton;
using QuorUI::CQuorEdit;
using QuorUI::CQuorUIBase;

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;
constexpr unsigned kKeyBack = 8;
enum : int {
    kCmdOk = 51100,        // "ok_btn"
    kCmdCancel = 51200,    // "cancel_btn"
    kCmdWired = 50100,     // "net_setting"
    kCmdDhcp = 50111,      // "net_dhcp"
    kCmdStatic = 50112,    // "net_static_ip"
    kCmdReset = 50200,     // "zelnet_reset"
    kCmdResetRun = 50220,  // "ddns_reset_btn"
    kCmdWifi = 50300,      // "wifi_setting"
};

std::wstring LanguageText(const wchar_t* id) {
    QuorUI::CSkinManager* skin = AppSkin();
    return skin != nullptr ? skin->GetLanguageText(id) : std::wstring();
}

}  // namespace

CSettingDlg::CSettingDlg() = default;
CSettingDlg::~CSettingDlg() = default;

BOOL CSettingDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(reinterpret_cast<const DeviceRecord*>(lparam));
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_DEVICE_JOB_DONE:
            OnJobDone(wparam, lparam);
            return TRUE;
        case WM_MESSAGE_BOX_CLOSED:
            return TRUE;
        default:
            return FALSE;
    }
}

void CSettingDlg::OnInitDialog(const DeviceRecord* record) {
    HWND window = Window();
    QuorUI::CSkinManager* skin = AppSkin();
    if (skin == nullptr || !QuorUI::ApplySkin(*skin, window, IDD)) return;
    if (record != nullptr) record_ = *record;
    const DeviceType type = deviceTypeOf(record_);
    routerList_ = type == DeviceType::VpnRouter;
    idle_ = true;
    restartPolls_ = 0;
    job_.Forget();

    QuorUI::CQuorWnd* root = QuorUI::GetSkinWindow(window);
    QuorUI::CControlBinder bind(root, L"SettingWnd");
    ui_ = Controls{};
    ui_.navWired = bind.Get(setting::kNavWired);
    ui_.navReset = bind.Get(setting::kNavReset);
    ui_.navWifi = bind.Get(setting::kNavWifi);
    ui_.wiredPanel = bind.Get(setting::kWiredPanel);
    ui_.wifiPanel = bind.Get(setting::kWifiPanel);
    ui_.resetPanel = bind.Get(setting::kResetPanel);
    ui_.dhcp = bind.Get<CQuorButton>(setting::kDhcp);
    ui_.staticIp = bind.Get<CQuorButton>(setting::kStatic);
    ui_.ok = bind.Get(setting::kOk);
    ui_.cancel = bind.Get(setting::kCancel);
    ui_.waitPanel = bind.Get(setting::kWaitPanel);
    ui_.waitText = bind.Get(setting::kWaitText);
    ui_.close = FrameControl(root, L"btnSysclose");
    SetShown(ui_.waitPanel, false);

    // Page buttons by type; without the WiFi button the reset button moves up.
    const PageButtons pages = PageButtonsFor(type);
    SetShown(ui_.navReset, pages.reset);
    SetShown(ui_.navWifi, pages.wifi);
    if (ui_.navReset != nullptr && ui_.navWifi != nullptr && pages.resetInWifiPlace) {
        const QuorUI::UIRect r = ui_.navReset->GetDesignRect();
        ui_.navReset->SetDesignRect({r.left, 98, r.right, 138});
        if (CQuorUIBase* parent = ui_.navReset->GetParent()) parent->LayoutChildren();
    }

    for (int g = 0; g < 4; ++g) {
        CQuorUIBase* panel = bind.Get(setting::kGroupPanels[g]);
        QuorUI::CControlBinder group(panel, setting::kGroupPanels[g]);
        for (int p = 0; p < 4; ++p) {
            CQuorEdit* edit = panel != nullptr ? group.Get<CQuorEdit>(setting::kAddressEdits[g][p]) : nullptr;
            ui_.edits[static_cast<std::size_t>(g)][static_cast<std::size_t>(p)] = edit;
            if (edit == nullptr) continue;
            if (p < 3) edit->sigTextChanged.Connect(this, &CSettingDlg::OnAddressTextChanged);
            if (p > 0) edit->sigKeyDown.Connect(this, &CSettingDlg::OnAddressKeyDown);
            edit->SetText(L"");
        }
    }
    reset_ = std::make_unique<CZelnetResetDlg>();
    box_ = std::make_unique<CMessageBox>();
    wifiOk_ = true;

    ShowPage(Page::Wired);
    FillFromRecord(record_);

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);
    EnableAddressEdits(ui_.staticIp != nullptr && ui_.staticIp->IsChecked());
}

void CSettingDlg::FillFromRecord(const DeviceRecord& record) {
    record_ = record;
    SetWindowTextW(
        Window(),
        TitleWithSnTail(LanguageText(L"setting_title"), FromAnsi(record_.textAt(record_field::SnLastFour, 4))).c_str());
    const std::string_view texts[4] = {record_.ip(), record_.mask(), record_.gateway(), record_.dns()};
    for (std::size_t g = 0; g < 4; ++g) {
        const auto parts = SplitDottedQuad(texts[g]);
        if (!parts) continue;
        for (std::size_t p = 0; p < 4; ++p) {
            if (CQuorEdit* edit = ui_.edits[g][p]) edit->SetText(FromAnsi((*parts)[p]));
        }
    }
    const bool dhcp = record_.isDhcp();
    if (ui_.dhcp != nullptr) ui_.dhcp->SetChecked(dhcp);
    if (ui_.staticIp != nullptr) ui_.staticIp->SetChecked(!dhcp);
    EnableAddressEdits(!dhcp);
}

void CSettingDlg::ShowPage(Page page) {
    SetShown(ui_.resetPanel, page == Page::Reset);
    SetShown(ui_.wiredPanel, page == Page::Wired);
    SetShown(ui_.wifiPanel, page == Page::Wifi);
    const std::pair<CQuorUIBase*, Page> navs[] = {
        {ui_.navWired, Page::Wired}, {ui_.navReset, Page::Reset}, {ui_.navWifi, Page::Wifi}};
    for (const auto& [nav, of] : navs) {
        if (auto* button = dynamic_cast<CQuorButton*>(nav); button != nullptr && of == page) button->SetChecked(true);
    }
}

void CSettingDlg::EnableAddressEdits(bool enable) {
    for (auto& group : ui_.edits) {
        for (CQuorEdit* edit : group) SetEnabledIf(edit, enable);
    }
    if (enable && ui_.edits[0][0] != nullptr) {
        ui_.edits[0][0]->SetFocus();
    } else if (!enable && ui_.dhcp != nullptr) {
        ui_.dhcp->SetFocus();
    }
}

void CSettingDlg::SetIdle(bool idle) {
    idle_ = idle;
    for (CQuorUIBase* c : {ui_.close, ui_.ok, ui_.cancel, static_cast<CQuorUIBase*>(ui_.dhcp),
                           static_cast<CQuorUIBase*>(ui_.staticIp), ui_.navWired, ui_.navReset}) {
        SetEnabledIf(c, idle);
    }
    EnableAddressEdits(idle && !(ui_.dhcp != nullptr && ui_.dhcp->IsChecked()));
    SetShown(ui_.waitPanel, !idle);
}

void CSettingDlg::OnCommand(int id) {
    switch (id) {
        case IDOK:
        case kCmdOk:
            // The WiFi page applies its own settings (with the WiFi settings).
            if (ui_.wifiPanel == nullptr || !ui_.wifiPanel->IsVisible()) SaveWired(id);
            break;
        case IDCANCEL:
        case kCmdCancel:
            RequestClose(id);
            break;
        case kCmdWired:
            ShowPage(Page::Wired);
            break;
        case kCmdDhcp:
            EnableAddressEdits(false);
            break;
        case kCmdStatic:
            EnableAddressEdits(true);
            break;
        case kCmdReset:
            ShowPage(Page::Reset);
            break;
        case kCmdResetRun:
            if (reset_ != nullptr) reset_->RunModal(Window(), reinterpret_cast<LPARAM>(&record_));
            break;
        case kCmdWifi:
            ShowPage(Page::Wifi);
            break;
        default:
            break;
    }
}

void CSettingDlg::RequestClose(int id) {
    if (!wifiOk_ && ui_.wifiPanel != nullptr && ui_.wifiPanel->IsVisible() && box_ != nullptr) {
        MessageRequest request;
        request.plain = 1;
        request.showOk = 1;
        request.text = L"您当前的设备无法通过WiFi联网，确认关闭设置？";
        box_->confirmed = 0;
        box_->RunModal(Window(), reinterpret_cast<LPARAM>(&request));
        if (box_->confirmed == 0) return;
    }
    // While a save runs the dialog cannot be closed.
    if (idle_) CloseDialog(id);
}

void CSettingDlg::ShowMessage(const std::wstring& text) {
    if (box_ == nullptr) return;
    MessageRequest request;
    request.plain = 1;
    request.text = text;
    box_->RunModal(Window(), reinterpret_cast<LPARAM>(&request));
}

void CSettingDlg::SaveWired(int id) {
    if (!idle_) return;
    WiredInput input;
    input.dhcp = ui_.dhcp != nullptr && ui_.dhcp->IsChecked();
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t p = 0; p < 4; ++p) {
            if (CQuorEdit* edit = ui_.edits[g][p]) input.parts[g][p] = ToAnsi(edit->GetText());
        }
    }
    const WiredSave save = BuildWiredSave(record_, input);
    if (save.badGroup >= 0) {
        ShowMessage(kAddressMessages[save.badGroup]);
        if (CQuorEdit* first = ui_.edits[static_cast<std::size_t>(save.badGroup)][0]) first->SetFocus();
        return;
    }
    if (WiredUnchanged(record_, save.job)) {
        CloseDialog(id);
        return;
    }
    SetIdle(false);
    if (ui_.waitText != nullptr) ui_.waitText->SetText(LanguageText(L"setting_save_wait"));
    if (!job_.Post(Window(), JobSetNetwork, save.job)) {
        ShowMessage(kSaveFailed);
        SetIdle(true);
    }
}

void CSettingDlg::PostRestartPoll() {
    ++restartPolls_;
    if (!job_.Post(Window(), JobRestartNetwork, record_)) {
        // No poll can run: refresh and end as after the last poll.
        restartPolls_ = kMaxRestartPolls;
        OnJobDone(JobRestartNetwork, 0);
    }
}

void CSettingDlg::OnJobDone(WPARAM job, LPARAM result) {
    if (job == JobSetNetwork && job_.Take(job)) {
        const JobResultCopy copy = copyJobResult(JobSetNetwork, result);
        if (copy.null || copy.bytes.empty() || copy.bytes[0] != 0) {
            ShowMessage(kSaveFailed);
            SetIdle(true);
            return;
        }
        if (ui_.waitText != nullptr) ui_.waitText->SetText(LanguageText(L"setting_save_reset"));
        restartPolls_ = 0;
        PostRestartPoll();
    } else if (job == JobRestartNetwork && (result == 0 || job_.Take(job))) {
        const JobResultCopy copy = copyJobResult(JobRestartNetwork, result);
        const std::uint8_t status = copy.bytes.empty() ? 0xFF : copy.bytes[0];
        if (result != 0 && PollAgain(status, restartPolls_)) {
            PostRestartPoll();
            return;
        }
        theLogger.Print(LogLevel::Info, "network settings saved, %d restart polls", restartPolls_);
        if (HWND parent = Parent()) PostMessageW(parent, WM_REFRESH_DEVICES, 0, 0);
        SetIdle(true);
        CloseDialog(0);
    }
}

bool CSettingDlg::Locate(const CQuorUIBase* edit, int& group, int& part) const {
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t p = 0; p < 4; ++p) {
            if (ui_.edits[g][p] == edit) {
                group = static_cast<int>(g);
                part = static_cast<int>(p);
                return true;
            }
        }
    }
    return false;
}

void CSettingDlg::OnAddressTextChanged(CQuorUIBase* edit) {
    int g = 0, p = 0;
    if (!Locate(edit, g, p) || p >= 3 || edit->GetText().size() != 3) return;
    if (CQuorEdit* next = ui_.edits[static_cast<std::size_t>(g)][static_cast<std::size_t>(p + 1)]) next->SetFocus();
}

void CSettingDlg::OnAddressKeyDown(CQuorUIBase* edit, unsigned key, unsigned) {
    int g = 0, p = 0;
    if (key != kKeyBack || !Locate(edit, g, p) || p == 0 || !edit->GetText().empty()) return;
    CQuorEdit* previous = ui_.edits[static_cast<std::size_t>(g)][static_cast<std::size_t>(p - 1)];
    if (previous == nullptr) return;
    const int end = static_cast<int>(previous->GetText().size());
    previous->SetSel(end, end);
    previous->SetFocus();
}

}  // namespace fendrel
