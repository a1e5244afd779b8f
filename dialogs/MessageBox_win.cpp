#include "dialogs/MessageBox.h"

#include <algorithm>
#include "shell/AppTexts.h"

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/OpenUrl.h"
#include "dialogs/WebLinks.h"
#include "dialogs/WifiForm.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/TextMeasure.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

namespace fendrel {

namespace {

constexpr int kWidth = 372;
constexpr int kHeight = 152;
constexpr int kCmdClose = 30500;        // "close_btn"
constexpr int kCmdOk = 30600;           // "ok_btn"
constexpr int kCmdSuccessLink = 30120;  // "zelnet_success_message_link"
constexpr int kCmdFailedLink = 30220;   // "zelnet_failed_message_link"
constexpr int kModeWifi = 12;
// The pause between WiFi connection polls runs on a timer of the box's
// window whose procedure is called directly by the message loop.
constexpr UINT_PTR kPollTimer = 0x57494649;

unsigned& WifiPollDelayMs() {
    static unsigned delay = 2000;
    return delay;
}

CMessageBox::RecordSource& SelectedRecordSource() {
    static CMessageBox::RecordSource source;
    return source;
}

CMessageBox::UrlOpener& Opener() {
    static CMessageBox::UrlOpener opener = &OpenUrl;
    return opener;
}

}  // namespace

void CMessageBox::SetSelectedRecordSource(RecordSource source) {
    SelectedRecordSource() = std::move(source);
}
void CMessageBox::SetUrlOpener(UrlOpener opener) {
    Opener() = opener ? std::move(opener) : UrlOpener(&OpenUrl);
}
void CMessageBox::SetWifiPollDelayMs(unsigned milliseconds) {
    WifiPollDelayMs() = milliseconds;
}

BOOL CMessageBox::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(reinterpret_cast<const MessageRequest*>(lparam));
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_SHOWWINDOW:
            // Hidden at the end of a run (the window is kept for the next).
            if (wparam != 0) return FALSE;
            [[fallthrough]];
        case WM_DESTROY:
            KillTimer(Window(), kPollTimer);
            applying_ = false;
            awaited_ = 0;
            return FALSE;
        default:
            return FALSE;
    }
}

void CMessageBox::OnInitDialog(const MessageRequest* request) {
    HWND window = Window();
    lines_ = MessageLines{};
    applying_ = false;
    awaited_ = 0;
    wifiPolls_ = 0;
    okShown_ = false;
    // A run whose skin fails keeps nothing of the run before.
    ui_ = Controls{};
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr) {
        CloseDialog(IDABORT);
        return;
    }
    QuorUI::CControlBinder bind(root, L"MainWnd(206)");
    ui_.successPanel = bind.Get(msgbox::kSuccessPanel);
    ui_.successMessage = bind.Get(msgbox::kSuccessMessage);
    ui_.successLink = bind.Get(msgbox::kSuccessLink);
    ui_.failedPanel = bind.Get(msgbox::kFailedPanel);
    ui_.failedMessage = bind.Get(msgbox::kFailedMessage);
    ui_.failedLink = bind.Get(msgbox::kFailedLink);
    ui_.info[0] = bind.Get(msgbox::kInfo);
    ui_.info[1] = bind.Get(msgbox::kInfo2);
    ui_.info[2] = bind.Get(msgbox::kInfo3);
    ui_.close = bind.Get(msgbox::kClose);
    ui_.ok = bind.Get(msgbox::kOk);

    // Centred on the owner's window rectangle, or in the work area.
    if (HWND owner = Parent(); owner != nullptr && IsWindow(owner)) {
        RECT o{};
        GetWindowRect(owner, &o);
        SetWindowPos(window, nullptr, o.left + (o.right - o.left - kWidth) / 2,
                     o.top + (o.bottom - o.top - kHeight) / 2, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        CenterWindow();
    }

    if (request != nullptr) {
        okShown_ = request->showOk != 0 && ui_.ok != nullptr;
        if (okShown_) SetShown(ui_.ok, true);
        if (request->plain != 0) {
            AddLine(request->text, false);
        } else if (request->success != 0) {
            ShowResultPanel(true, request->text);
        } else if (request->mode == kModeWifi && request->record != nullptr && request->wifiSet != nullptr) {
            SetShown(ui_.close, false);
            confirmed = 0;
            StartWifiApply(*request->record, *request->wifiSet);
        } else {
            ShowResultPanel(false, request->text);
        }
    }
    SetFocus(window);
}

void CMessageBox::ShowLines() {
    for (int i = 0; i < 3; ++i) ShowText(ui_.info[i], lines_.shown[i], lines_.text[i]);
}

void CMessageBox::AddLine(const std::wstring& text, bool append) {
    SetShown(ui_.successPanel, false);
    SetShown(ui_.failedPanel, false);
    lines_.Add(text, append);
    ShowLines();
}

void CMessageBox::ShowResultPanel(bool success, const std::wstring& text) {
    SetShown(ui_.info[0], false);
    lines_.shown[0] = false;
    SetShown(ui_.successPanel, success);
    SetShown(ui_.failedPanel, !success);
    QuorUI::CQuorUIBase* message = success ? ui_.successMessage : ui_.failedMessage;
    QuorUI::CQuorUIBase* link = success ? ui_.successLink : ui_.failedLink;
    if (message == nullptr) return;
    message->SetText(text);
    QuorUI::CSkinManager* skin = AppSkin();
    if (link == nullptr || skin == nullptr) return;
    // The link follows the message on its line.
    const int textWidth = QuorUI::MeasureTextWidth(*skin, L"songti.12", text);
    QuorUI::UIRect r = link->GetDesignRect();
    const int measured = QuorUI::MeasureTextWidth(*skin, L"songti.12", link->GetText());
    const int linkWidth = measured > 0 ? measured : r.Width();
    const int left = message->GetDesignRect().left + textWidth;
    r = QuorUI::UIRect{left, r.top, left + linkWidth, r.bottom};
    link->SetDesignRect(r);
    if (QuorUI::CQuorUIBase* parent = link->GetParent()) parent->LayoutChildren();
    link->Invalidate();
}

void CMessageBox::OnCommand(int id) {
    // While the WiFi apply runs the box has no way out.
    if (applying_ && id != kCmdSuccessLink && id != kCmdFailedLink) return;
    switch (id) {
        case IDOK:
        case kCmdOk:
            // Enter sends IDOK whatever the box shows: it answers "确定" only
            // while that button is there. Otherwise it closes the box, and a
            // WiFi apply's answer stays the join's outcome.
            Close(id, okShown_);
            break;
        case IDCANCEL:
        case kCmdClose:
            Close(id, false);
            break;
        case kCmdSuccessLink:
            OpenSelectedManagementSite();
            break;
        case kCmdFailedLink:
            Opener()(QuorUI::Utf8ToWide(ContactUrl(LoadWebLinks())), SW_SHOW);
            break;
        default:
            break;
    }
}

void CMessageBox::Close(int id, bool ok) {
    if (HWND owner = Parent(); owner != nullptr) PostMessageW(owner, WM_MESSAGE_BOX_CLOSED, ok ? 1 : 0, 0);
    if (ok) confirmed = 1;
    CloseDialog(id);
}

void CMessageBox::StartWifiApply(const DeviceRecord& record, ExchangeRequest& set) {
    applying_ = true;
    SetEnabledIf(FrameControl(QuorUI::GetSkinWindow(Window()), L"btnSysclose"), false);
    AddLine(Tr("wifi_applying"), false);
    wifiRecord_ = record;
    settingWifi_ = true;
    awaited_ = Send(set);
    // The password lives no longer than its request: the engine's copy goes
    // with the exchange, the polls are built from the appliance's record.
    std::fill(set.datagram.bytes.begin() + kPayloadOffset, set.datagram.bytes.end(), std::uint8_t{0});
    if (awaited_ == 0) EndWifiApply(Tr("wifi_apply_failed"), false);
}

void CMessageBox::PostWifiPoll() {
    awaited_ = Send(ops::WifiConnectionPoll(wifiRecord_));
    if (awaited_ == 0) EndWifiApply(Tr("wifi_join_failed"), false);
}

void CMessageBox::OnExchange(ExchangeResult& result) {
    if (!applying_ || result.id != awaited_) return;
    awaited_ = 0;
    if (settingWifi_) {
        settingWifi_ = false;
        if (ops::ReadSetWifi(result) != ops::SetOutcome::Accepted) {
            EndWifiApply(Tr("wifi_apply_failed"), false);
            return;
        }
        wifiPolls_ = 0;
        AddLine(Tr("wifi_waiting"), true);
        PostWifiPoll();
        return;
    }
    const bool connected = ops::ReadWifiConnected(result);
    ++wifiPolls_;
    if (ops::WifiPollAgain(connected, wifiPolls_)) {
        // Not yet: ask again after the pause, without holding up the windows.
        if (SetTimer(Window(), kPollTimer, WifiPollDelayMs(), &CMessageBox::OnPollTimer) == 0) PostWifiPoll();
        return;
    }
    theLogger.Print(LogLevel::Info, "wifi apply: %s after %d polls", connected ? "connected" : "not connected",
                    wifiPolls_);
    wifiPolls_ = 0;
    EndWifiApply(Tr(connected ? "wifi_connected" : "wifi_join_failed"), connected);
}

void CALLBACK CMessageBox::OnPollTimer(HWND window, UINT, UINT_PTR, DWORD) {
    CallbackBarrier<int>("the WiFi poll timer", 0, [&] {
        KillTimer(window, kPollTimer);
        auto* box = dynamic_cast<CMessageBox*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (box != nullptr && box->applying_) box->PostWifiPoll();
        return 0;
    });
}

void CMessageBox::EndWifiApply(const std::wstring& line, bool connected) {
    applying_ = false;
    AddLine(line, true);
    confirmed = connected ? 1 : 0;
    SetShown(ui_.close, true);
    SetEnabledIf(FrameControl(QuorUI::GetSkinWindow(Window()), L"btnSysclose"), true);
}

void CMessageBox::OpenSelectedManagementSite() {
    DeviceRecord record;
    if (!SelectedRecordSource() || !SelectedRecordSource()(record)) return;
    const std::string url = ManagementUrl(deviceTypeOf(record), LoadWebLinks());
    if (!url.empty()) Opener()(QuorUI::Utf8ToWide(url), SW_SHOW);
}

}  // namespace fendrel
