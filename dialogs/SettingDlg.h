// CSettingDlg: an appliance's network settings. Pages chosen on the left:
// wired settings (DHCP or a static address), WiFi, and factory reset. Saving
// the wired settings sends them, polls the appliance until its network is
// back up (at most 21 polls), asks the main window to discover again and
// closes. The WiFi page lists the networks the appliance sees (with signal
// and lock icons, the joined one marked), takes a name typed by hand and the
// password, and applies them in CWifiApplyDlg. The main
// window keeps one object and runs it for every appliance.
//
//   setting_->RunModal(Window(), reinterpret_cast<LPARAM>(&record));
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ResetDlg.h"
#include "dialogs/WifiApplyDlg.h"
#include "dialogs/WifiForm.h"
#include "dialogs/WifiPage.h"
#include "dialogs/WiredPage.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

class CSettingDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_SETTING };

    CSettingDlg();
    ~CSettingDlg() override;

private:
    enum class Page { Wired, Wifi, Reset };
    // The wired save under way: while it runs the dialog's actions wait.
    enum class Phase { Idle, Saving, ReadingBack, Restarting };

    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    SIZE OpeningSize() const override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;
    void OnCommand(int id);
    void OnPageCommand(int id);
    void OnSaved(const ExchangeResult& result);
    void OnRestartPoll(const ExchangeResult* result);
    // A save nobody answered: a discovery tells whether it took.
    void OnReadBack(const ExchangeResult& result);
    // 取消 while the restart polls run: the dialog stops waiting and ends.
    void StopWaiting();
    void FillFromRecord(const DeviceRecord& record);
    // Sets the pages, the buttons and the wait panel from run_; after every change of it.
    void Show();
    void SaveWired(int id);
    void RequestClose(int id);
    void ShowMessage(const std::wstring& text);
    void PostRestartPoll();

    // The WiFi page's apply (CWifiApplyDlg); the dialog closes once joined.
    void ApplyWifi(int id);

    struct Controls {
        QuorUI::CQuorUIBase* navWired = nullptr;
        QuorUI::CQuorUIBase* navReset = nullptr;
        QuorUI::CQuorUIBase* navWifi = nullptr;
        QuorUI::CQuorUIBase* resetPanel = nullptr;
        QuorUI::CQuorUIBase* resetButton = nullptr;
        QuorUI::CQuorUIBase* ok = nullptr;
        QuorUI::CQuorUIBase* cancel = nullptr;
        QuorUI::CQuorUIBase* close = nullptr;
        QuorUI::CQuorUIBase* waitPanel = nullptr;
        QuorUI::CQuorUIBase* waitText = nullptr;
        // The phase Show() last set the buttons from: they are enabled and
        // disabled on a change only (enabling a control resets its hot look).
        Phase drawnPhase = Phase::Idle;
    };
    // Everything of one opening, for one appliance: Open assigns it whole,
    // so nothing of the last appliance's run is left.
    struct RunState {
        Page page = Page::Wired;
        Phase phase = Phase::Idle;
        RequestId save = 0;           // the save, its read-back or the restart poll awaited
        ExchangeRequest saveRequest;  // what the save sent, for its read-back
        bool savedDhcp = false;       // what the save sent, for the appliance that does not come back
        std::string savedIp;
        int restartPolls = 0;
        bool wifiOk = true;  // no WiFi apply of this run has failed
    };
    bool Idle() const { return run_.phase == Phase::Idle; }

    Controls ui_;
    RunState run_;
    CWiredPage wired_;
    std::unique_ptr<CResetDlg> reset_;
    std::unique_ptr<CMessageBox> box_;
    std::unique_ptr<CWifiApplyDlg> wifiApply_;
    CWifiPage wifi_;
};

}  // namespace fendrel
