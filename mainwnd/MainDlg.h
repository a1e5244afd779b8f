// CMainDlg: the application's window. Discovers the appliances behind the
// chosen network adapter, lists one row per appliance and starts the actions
// on the selected one. Device traffic goes through the adapter's exchange
// engine; this window only reacts to the results of what it asked.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "device/DeviceRecord.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DiagnoseDlg.h"
#include "dialogs/LocalControlDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/NetTestDlg.h"
#include "dialogs/ProvisionDlg.h"
#include "dialogs/SettingDlg.h"
#include "dialogs/WebLinks.h"
#include "mainwnd/MainDlgRows.h"
#include "mainwnd/NicDlg.h"
#include "shell/DialogBase.h"
#include "ui/controls/SkinWarmUp.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorWnd;
class CQuorListView;
class CQuorMenu;
}  // namespace QuorUI

namespace fendrel {

class CMainDlg : public SimpleDialogImpl<CMainDlg> {
public:
    enum { IDD = 106 };

    CMainDlg();
    ~CMainDlg() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    // Shows the searching state and posts a discovery job.
    void StartDiscovery();
    // A copy of the record of the list's current row; false without one.
    bool CopySelectedRecord(DeviceRecord& record) const;

    const std::vector<DeviceRecord>& Records() const { return records_; }

private:
    void OnInitDialog();
    void OnCommand(int id);
    void OnExchange(ExchangeResult& result) override;
    void OnDiscoveryDone(const ExchangeResult& result);
    void OnAdaptersReady(WPARAM wparam, LPARAM lparam);

    void OnRowCreated(void* data, void* value, std::vector<QuorUI::CQuorUIBase*>& row);
    void OnRowRButtonUp(int row, QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void OnRowLButtonDblClk(int row, QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);

    // The actions on the selected appliance, one each.
    void Diagnose();
    void SettingsOrProvisioning();
    void Settings();
    void LocalControl();
    void NetworkTest();
    void OpenManagementSite();
    void ShowAbout();
    void ShowAdapterPopup(int id);
    // The list's context menu at a screen point.
    void ShowContextMenu(POINT screen);

    void ShowEmpty(bool show);
    void SetSearching(bool searching);
    // After the first listing: the dialogs' first openings prepared on a
    // low-priority timer, a few milliseconds at a time.
    void StartWarmUp();
    static void CALLBACK WarmUpTick(HWND window, UINT, UINT_PTR id, DWORD);

    std::vector<DeviceRecord> records_;
    RequestId discovery_ = 0;
    CNicDlg nicDlg_;
    WebLinks links_;
    // The dialogs kept for the window's life; the others live for one run.
    std::unique_ptr<CDiagnose> diagnose_;
    std::unique_ptr<CAboutDlg> about_;
    std::unique_ptr<CSettingDlg> setting_;
    // Made on first use and shown again after (their windows are kept).
    std::unique_ptr<PwdChangeDlg> provision_;
    std::unique_ptr<NetTestDlg> netTest_;
    std::unique_ptr<LocalControlDlg> localControl_;
    std::unique_ptr<CMessageBox> box_;
    QuorUI::CQuorWnd* root_ = nullptr;
    QuorUI::CQuorListView* list_ = nullptr;
    QuorUI::CQuorUIBase* mainMessage_ = nullptr;
    QuorUI::CQuorUIBase* ufoundMessage_ = nullptr;
    QuorUI::CQuorUIBase* lanFound_ = nullptr;
    QuorUI::CQuorUIBase* gifPanel_ = nullptr;
    QuorUI::CQuorUIBase* nicFirst_ = nullptr;
    QuorUI::CQuorUIBase* nic_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    // Menu resource 209's first popup, skinned with menu skin 20000.
    HMENU menuResource_ = nullptr;
    std::unique_ptr<QuorUI::CQuorMenu> contextMenu_;
    std::unique_ptr<QuorUI::CSkinWarmUp> warmUp_;
    bool warmUpStarted_ = false;
    ULONGLONG warmUpStart_ = 0;
    ULONGLONG warmUpLongest_ = 0;
    int warmUpTicks_ = 0;
    bool socketsStarted_ = false;
};

}  // namespace fendrel
