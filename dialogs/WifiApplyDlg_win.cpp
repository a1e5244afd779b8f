#include "dialogs/WifiApplyDlg.h"

#include <algorithm>

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "runtime/Log.h"
#include "runtime/Secret.h"
#include "shell/AppTexts.h"
#include "ui/core/UIBase.h"

namespace fendrel {

namespace {

// The pause between connection polls runs on a timer of the box's window
// whose procedure is called directly by the message loop.
constexpr UINT_PTR kPollTimer = 0x57494649;

void WipePayload(ExchangeRequest& request) {
    sys::secureWipe(request.datagram.data() + kPayloadOffset, kDatagramSize - kPayloadOffset);
}

}  // namespace

bool CWifiApplyDlg::Run(HWND owner, const DeviceRecord& record, ExchangeRequest& set) {
    record_ = record;
    set_ = &set;
    connected_ = false;
    RunModal(owner);
    // A box that could not open sent nothing: the password goes all the same.
    if (set_ != nullptr) WipePayload(*set_);
    set_ = nullptr;
    return connected_;
}

void CWifiApplyDlg::OnOpen(LPARAM) {
    awaited_ = 0;
    polls_ = 0;
    applying_ = true;
    // While it runs (up to 84 s) the box's one way out is 取消: it stops
    // waiting, not the appliance.
    SetClosable(true);
    if (ui_.close != nullptr) ui_.close->SetText(Tr("cancel_btn"));
    AddLine(Tr("wifi_applying"), false);
    setting_ = true;
    if (set_ != nullptr) {
        awaited_ = Send(*set_);
        // The password lives no longer than its request: the engine's copy
        // goes with the exchange, the polls are built from the record.
        WipePayload(*set_);
        set_ = nullptr;
    }
    if (awaited_ == 0) End(Tr("wifi_apply_failed"), false);
}

void CWifiApplyDlg::OnEnded() {
    KillTimer(Window(), kPollTimer);
    applying_ = false;
    awaited_ = 0;
}

void CWifiApplyDlg::OnCommand(int id) {
    if (applying_) {
        if (id == IDCANCEL || id == msgbox::kCloseCommand) StopWaiting();
        return;
    }
    switch (id) {
        case IDOK:
        case msgbox::kOkCommand:
        case IDCANCEL:
        case msgbox::kCloseCommand:
            // No question was asked: the answer stays the join's outcome.
            Close(id, false);
            break;
        default:
            break;
    }
}

void CWifiApplyDlg::PostPoll() {
    awaited_ = Send(ops::WifiConnectionPoll(record_));
    if (awaited_ == 0) End(Tr("wifi_join_failed"), false);
}

void CWifiApplyDlg::OnExchange(ExchangeResult& result) {
    if (!applying_ || result.id != awaited_) return;
    awaited_ = 0;
    if (setting_) {
        setting_ = false;
        if (ops::ReadSetWifi(result) != ops::SetOutcome::Accepted) {
            End(Tr("wifi_apply_failed"), false);
            return;
        }
        polls_ = 0;
        AddLine(Tr("wifi_waiting"), true);
        PostPoll();
        return;
    }
    const bool connected = ops::ReadWifiConnected(result);
    ++polls_;
    if (ops::WifiPollAgain(connected, polls_)) {
        // Not yet: ask again after the pause, without holding up the windows.
        if (SetTimer(Window(), kPollTimer, ops::WifiPollPauseMs(), &CWifiApplyDlg::OnPollTimer) == 0) PostPoll();
        return;
    }
    theLogger.Print(LogLevel::Info, "wifi apply: %s after %d polls", connected ? "connected" : "not connected", polls_);
    End(Tr(connected ? "wifi_connected" : "wifi_join_failed"), connected);
}

void CALLBACK CWifiApplyDlg::OnPollTimer(HWND window, UINT, UINT_PTR, DWORD) {
    CallbackBarrier<int>("the WiFi poll timer", 0, [&] {
        KillTimer(window, kPollTimer);
        auto* box = dynamic_cast<CWifiApplyDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (box != nullptr && box->applying_) box->PostPoll();
        return 0;
    });
}

void CWifiApplyDlg::StopWaiting() {
    KillTimer(Window(), kPollTimer);
    CancelExchanges();
    theLogger.Print(LogLevel::Warning, "wifi apply: waiting given up after %d polls", polls_);
    // Whatever was sent may still take: the box says so, and no join is claimed.
    End(Tr("wifi_wait_stopped"), false);
}

void CWifiApplyDlg::End(const std::wstring& line, bool connected) {
    applying_ = false;
    awaited_ = 0;
    connected_ = connected;
    AddLine(line, true);
    SetClosable(true);
    if (ui_.close != nullptr) ui_.close->SetText(Tr("close_btn"));
}

}  // namespace fendrel
