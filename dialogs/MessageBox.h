// CMessageBox: the program's message box. A plain message (optionally with
// "确定"), or a result panel, success or failure, whose link follows the
// message on the same line. Whenever it closes it posts
// WM_MESSAGE_BOX_CLOSED to its owner (wParam 1 after OK, 0 otherwise); after
// an OK `confirmed` is 1.
//
// In WiFi mode (request mode 12) the box carries out the WiFi apply itself:
// it sends the request's set-WiFi record, then polls the connection (at most
// 21 times, 2 s apart, on a timer so that the windows stay responsive) and
// reports the result; `confirmed` is then 1 exactly when it connected.
//
//   MessageRequest request;
//   request.plain = 1;
//   request.text = L"设备SN码错误！";
//   box_.RunModal(Window(), reinterpret_cast<LPARAM>(&request));
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/MessageBoxForm.h"
#include "res/resource.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class CMessageBox : public SimpleDialogImpl<CMessageBox> {
public:
    enum { IDD = IDD_MESSAGEBOX };
    CMessageBox() { KeepWindow(); }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    // Hides the panels and shows `text` as a plain line (MessageLines::Add).
    void AddLine(const std::wstring& text, bool append);
    // The success or failure panel with `text`, its link right after it.
    void ShowResultPanel(bool success, const std::wstring& text);

    // 1 after the box was closed with OK; kept between runs.
    std::uint8_t confirmed = 0;

    // Where the success link finds the appliance selected in the main
    // window (false: none). The main window sets it for its lifetime.
    using RecordSource = std::function<bool(DeviceRecord&)>;
    static void SetSelectedRecordSource(RecordSource source);
    // How the links open a page; tests put a recorder here.
    using UrlOpener = std::function<int(const std::wstring& address, int show)>;
    static void SetUrlOpener(UrlOpener opener);
    // The pause between two WiFi connection polls (2000 ms; tests shorten it).
    static void SetWifiPollDelayMs(unsigned milliseconds);

private:
    void OnInitDialog(const MessageRequest* request);
    void OnCommand(int id);
    void Close(int id, bool ok);
    void OpenSelectedManagementSite();
    void ShowLines();
    // WiFi mode.
    void StartWifiApply(const DeviceRecord& record, ExchangeRequest& set);
    void OnExchange(ExchangeResult& result) override;
    void PostWifiPoll();
    void EndWifiApply(const std::wstring& line, bool connected);
    static void CALLBACK OnPollTimer(HWND window, UINT, UINT_PTR, DWORD);

    struct Controls {
        QuorUI::CQuorUIBase* successPanel = nullptr;
        QuorUI::CQuorUIBase* successMessage = nullptr;
        QuorUI::CQuorUIBase* successLink = nullptr;
        QuorUI::CQuorUIBase* failedPanel = nullptr;
        QuorUI::CQuorUIBase* failedMessage = nullptr;
        QuorUI::CQuorUIBase* failedLink = nullptr;
        QuorUI::CQuorUIBase* info[3] = {};
        QuorUI::CQuorUIBase* close = nullptr;
        QuorUI::CQuorUIBase* ok = nullptr;
    };
    Controls ui_;
    MessageLines lines_;
    DeviceRecord wifiRecord_{};
    RequestId awaited_ = 0;
    bool settingWifi_ = false;  // the set request is awaited, not a poll
    bool okShown_ = false;      // "确定" is on the box: only then is IDOK an OK
    int wifiPolls_ = 0;
    bool applying_ = false;  // a WiFi apply runs: the box cannot be closed
};

}  // namespace fendrel
