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
    run_ = RunState{record, &set};
    RunModal(owner);
    // A box that could not open sent nothing: the password goes all the same.
    if (run_.set != nullptr) WipePayload(*run_.set);
    run_.set = nullptr;
    return run_.connected;
}

void CWifiApplyDlg::OnOpen(LPARAM) {
    // While it runs (up to 84 s) the box's one way out is 取消: it stops
    // waiting, not the appliance.
    run_.applying = true;
    run_.setting = true;
    Show();
    AddLine(Tr("wifi_applying"), false);
    if (run_.set != nullptr) {
        run_.awaited = Send(*run_.set);
        // The password lives no longer than its request: the engine's copy
        // goes with the exchange, the polls are built from the record.
        WipePayload(*run_.set);
        run_.set = nullptr;
    }
    if (run_.awaited == 0) End(Tr("wifi_apply_failed"), false);
}

void CWifiApplyDlg::OnEnded() {
    KillTimer(Window(), kPollTimer);
    run_.applying = false;
    run_.awaited = 0;
}

void CWifiApplyDlg::OnCommand(int id) {
    if (run_.applying) {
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
    run_.awaited = Send(ops::WifiConnectionPoll(run_.record));
    if (run_.awaited == 0) End(Tr("wifi_join_failed"), false);
}

void CWifiApplyDlg::OnExchange(ExchangeResult& result) {
    if (!run_.applying || result.id != run_.awaited) return;
    run_.awaited = 0;
    if (run_.setting) {
        run_.setting = false;
        if (ops::ReadSetWifi(result) != ops::SetOutcome::Accepted) {
            End(Tr("wifi_apply_failed"), false);
            return;
        }
        run_.polls = 0;
        AddLine(Tr("wifi_waiting"), true);
        PostPoll();
        return;
    }
    const bool connected = ops::ReadWifiConnected(result);
    ++run_.polls;
    if (ops::WifiPollAgain(connected, run_.polls)) {
        // Not yet: ask again after the pause, without holding up the windows.
        if (SetTimer(Window(), kPollTimer, ops::WifiPollPauseMs(), &CWifiApplyDlg::OnPollTimer) == 0) PostPoll();
        return;
    }
    theLogger.Print(LogLevel::Info, "wifi apply: %s after %d polls", connected ? "connected" : "not connected",
                    run_.polls);
    End(Tr(connected ? "wifi_connected" : "wifi_join_failed"), connected);
}

void CALLBACK CWifiApplyDlg::OnPollTimer(HWND window, UINT, UINT_PTR, DWORD) {
    CallbackBarrier<int>("the WiFi poll timer", 0, [&] {
        KillTimer(window, kPollTimer);
        auto* box = dynamic_cast<CWifiApplyDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (box != nullptr && box->run_.applying) box->PostPoll();
        return 0;
    });
}

void CWifiApplyDlg::StopWaiting() {
    KillTimer(Window(), kPollTimer);
    CancelExchanges();
    theLogger.Print(LogLevel::Warning, "wifi apply: waiting given up after %d polls", run_.polls);
    // Whatever was sent may still take: the box says so, and no join is claimed.
    End(Tr("wifi_wait_stopped"), false);
}

void CWifiApplyDlg::End(const std::wstring& line, bool connected) {
    run_.applying = false;
    run_.awaited = 0;
    run_.connected = connected;
    AddLine(line, true);
    Show();
}

void CWifiApplyDlg::Show() {
    SetClosable(true);
    if (ui_.close != nullptr) ui_.close->SetText(Tr(run_.applying ? "cancel_btn" : "close_btn"));
}

}  // namespace fendrel
