// CWifiApplyDlg: the WiFi page's apply, shown in the message box's window.
// It sends the set-WiFi request, then polls the appliance's connection (at
// most 21 times, ops::WifiPollPauseMs() apart (2 s), on a timer so that the
// windows stay responsive)
// and shows each step as a line: "正在设置WiFi信息...", the wait for the
// join, then the outcome. While it runs its one way out is "取消" (Escape,
// the frame's close), which stops waiting and says that the appliance may
// still join; afterwards "关闭", Enter or Escape close it. Closing posts WM_MESSAGE_BOX_CLOSED
// (wParam 0) to the owner, as the message box does.
//
//   CWifiApplyDlg apply;
//   const bool connected = apply.Run(Window(), record, set);
#pragma once

#include <string>

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "dialogs/MessageBoxBase.h"

namespace fendrel {

class CWifiApplyDlg : public CMessageBoxBase {
public:
    // Applies `set`, the set-WiFi request built for `record`, and returns
    // whether the appliance then said it is connected. The request's
    // payload (it holds the password) is wiped as soon as it is sent.
    bool Run(HWND owner, const DeviceRecord& record, ExchangeRequest& set);

protected:
    void OnOpen(LPARAM init) override;
    void OnCommand(int id) override;
    void OnEnded() override;
    void OnExchange(ExchangeResult& result) override;

private:
    void PostPoll();
    void StopWaiting();
    void End(const std::wstring& line, bool connected);
    // Sets the box's way out from run_ (取消 while applying, 关闭 after); after every change of it.
    void Show();
    static void CALLBACK OnPollTimer(HWND window, UINT, UINT_PTR, DWORD);

    // One apply: Run assigns it whole.
    struct RunState {
        DeviceRecord record{};
        ExchangeRequest* set = nullptr;  // this run's request, until it is sent
        RequestId awaited = 0;
        bool setting = false;   // the set request is awaited, not a poll
        bool applying = false;  // the box cannot be closed
        bool connected = false;
        int polls = 0;
    };
    RunState run_;
};

}  // namespace fendrel
