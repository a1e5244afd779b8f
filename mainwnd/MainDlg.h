// CMainDlg: the application's window. Discovers the appliances behind the
// chosen network adapter and keeps one row per appliance in the device list:
// each discovery, asked for or automatic, updates the rows in place
// (CDeviceList), so the selection, the order and the filter stay. The list
// sorts by a click on a column's title, filters by the search edit, selects
// several rows, copies them and exports the shown ones to CSV. Device traffic
// goes through the adapter's exchange engine; this window only reacts to the
// results of what it asked.
//
// Its files: MainDlg_win.cpp (binding, keys, the discovery and the window's
// states), MainDlgList_win.cpp (copy, export, the context menu),
// MainDlgDialogs_win.cpp (the dialogs and popups it opens) and
// MainDlgRefresh_win.cpp (the automatic refresh, the warm-up) and
// MainDlgWindow_win.cpp (its place and size between runs, a second start,
// the status text).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/ops/Operations.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/BatchDlg.h"
#include "dialogs/DiagnoseDlg.h"
#include "dialogs/LocalControlDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/NetTestDlg.h"
#include "dialogs/ProvisionDlg.h"
#include "dialogs/SettingDlg.h"
#include "dialogs/WebLinks.h"
#include "mainwnd/DeviceList.h"
#include "mainwnd/MainDlgRows.h"
#include "mainwnd/MainSettings.h"
#include "mainwnd/NicDlg.h"
#include "res/resource.h"
#include "runtime/win/Handles.h"
#include "shell/DialogBase.h"
#include "ui/controls/SkinWarmUp.h"
#include "ui/core/UITypes.h"

class UserState;

namespace QuorUI {
class CQuorUIBase;
class CQuorWnd;
class CQuorListView;
class CQuorMenu;
class CQuorEdit;
}  // namespace QuorUI

namespace fendrel {

class CMainDlg : public SimpleDialogImpl<CMainDlg> {
public:
    enum { IDD = IDD_MAINDLG };

    CMainDlg();
    ~CMainDlg() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    // The list's keys (arrows, Ctrl+A, Ctrl+C), Ctrl+S, Ctrl+F and Esc in the
    // filter, before the dialog navigation.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Shows the searching state and sends a discovery (none while one runs).
    void StartDiscovery();
    // A copy of the record of the list's current row; false without one.
    bool CopySelectedRecord(DeviceRecord& record) const;
    // The records of the selected rows, top to bottom (what an action on
    // several appliances works on).
    std::vector<DeviceRecord> SelectedRecords() const;

private:
    void OnInitDialog();
    void OnCommand(int id);
    void OnExchange(ExchangeResult& result) override;
    // `automatic`: the automatic refresh's, whose failure is only logged.
    // Through the chosen adapter, or through every adapter with an IPv4
    // address at once (looked up again first, so that one plugged in since
    // is used at once).
    void BeginDiscovery(bool automatic);
    // One discovery per address, all at the same time.
    void SendDiscoveries(const std::vector<std::string>& addresses);
    // When every adapter's discovery has ended: merged into the list.
    void OnDiscoveriesDone();
    bool Discovering() const { return awaitingAdapters_ || !discoveries_.empty(); }
    // The adapter popup chose a view: one adapter's address, or empty for all.
    void OnViewChosen(const std::string& address);
    // The adapter a row's operations go out on: the first it answered
    // through, or the chosen one (a row of a discovery through one adapter).
    std::string AdapterOf(const ListedAppliance* appliance) const;
    // The current row's adapter.
    std::string CurrentAdapter() const;
    void OnAdaptersReady(LPARAM lparam);
    // The adapters looked up again at a discovery: whether the chosen one
    // is still there.
    void OnAdaptersChecked(const std::vector<AdapterInfo>& adapters);
    // A discovery failed (`reason`), or the list refreshed again (empty):
    // the failure line over the list says so, with when it began.
    void ShowRefreshFailure(const std::wstring& reason);

    void OnRowRButtonUp(int row, QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void OnRowLButtonDblClk(int row, QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void OnRowLButtonUp(int row, QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void OnCurrentChanged(int current, int previous);
    // The batch button is usable with two or more rows selected.
    void UpdateBatchCommand();
    void OnSearchChanged(QuorUI::CQuorUIBase* edit);
    // A key (WM_KEYDOWN or WM_SYSKEYDOWN) for the list or the window; true
    // when it was taken: Esc clears the filter (and never closes), F5
    // discovers, Ctrl+F goes to the filter, the Apps key and Shift+F10 open
    // the selection's menu, Enter on the list opens the current row's gear.
    bool OnKey(UINT message, UINT key);
    // The focus is in the list (or nowhere yet).
    bool ListHasFocus() const;
    void ContextMenuAtCurrentRow();

    // The actions on the selected appliance, one each.
    void Diagnose();
    void SettingsOrProvisioning();
    void Settings();
    void LocalControl();
    void NetworkTest();
    void OpenManagementSite();
    // New network settings for the selected appliances at once.
    void BatchNetwork();
    void ShowAbout();
    void ShowAdapterPopup(int id);
    // The list's context menu at a screen point, with what applies to the
    // selected rows.
    void ShowContextMenu(POINT screen);
    // The selected rows' IPs, MACs or whole rows (tab-separated, with the
    // header) to the clipboard.
    void CopySelected(int command);
    // Writes `rows` to a CSV file chosen in the system's save dialog.
    void Export(const std::vector<const ListedAppliance*>& rows);
    // The cells of a row as copy and export write them.
    std::vector<std::string> RowCells(const ListedAppliance& appliance) const;
    void ShowMessage(const std::wstring& text);

    // The place, size and maximised state of the last run (state.ini), made
    // to fit today's screens; centred without one.
    void PlaceAtStart(const UserState& state);
    // The window's normal rectangle, kept as it moves and sizes (not while
    // maximised or minimised): what the next run opens at.
    void NoteNormalRect();
    // The place, size, maximised state and the refresh's toggle to state.ini.
    void SaveState() const;
    // A second start asked for this window: restored when minimised, and to
    // the front (the dialog open over it, if any).
    void BringToFront();
    // What a copy or an export did, for a few seconds in the tool row;
    // `tip` (the whole of it) as its tooltip.
    void ShowStatus(const std::wstring& text, const std::wstring& tip = {});
    static void CALLBACK OnStatusTimer(HWND window, UINT, UINT_PTR, DWORD);

    // The automatic refresh: on or off, and the timer that starts the next
    // discovery this long after the last one ended.
    void SetAutoRefresh(bool on);
    void ArmAutoRefresh(int delayMs);
    static void CALLBACK OnAutoRefreshTimer(HWND window, UINT, UINT_PTR, DWORD);
    void OnAutoRefresh();
    // A dialog, a menu or the adapter popup is open over the list.
    bool Busy() const;

    void ShowEmpty(bool show);
    void SetSearching(bool searching);
    // After the first paint, a piece a tick: the adapter look-up (which starts
    // the discovery), the searching state's animation, the shadow and tooltip
    // windows and the search edit's text service, all of which the first paint
    // does without.
    void StartAfterFirstPaint();
    static void CALLBACK AfterFirstPaintTick(HWND window, UINT, UINT_PTR id, DWORD);
    // After the first listing: the dialogs' first openings prepared on a
    // low-priority timer, a few milliseconds at a time: their templates,
    // animations and images, then their windows (CDialogBase::PrepareStep).
    void StartWarmUp();
    static void CALLBACK WarmUpTick(HWND window, UINT, UINT_PTR id, DWORD);
    // Ends the warm-up where it stands (the window is going).
    void StopWarmUp();
    void ShowCount();

    std::unique_ptr<CDeviceList> rows_;
    MainSettings settings_;
    // One adapter's part of the running discovery.
    struct AdapterDiscovery {
        std::string address;
        RequestId id = 0;
        bool done = false;
        ops::Discovery found;
    };
    std::vector<AdapterDiscovery> discoveries_;
    bool awaitingAdapters_ = false;  // a discovery through every adapter waits for their look-up
    std::string view_;               // the adapter the list shows; empty: every adapter at once
    std::string discoveryView_;      // the view the running discovery is for
    std::string listedView_;         // the view of the listed appliances ("*": all); empty before the first list
    std::vector<std::string> listedAdapters_;  // the adapters the last listing went out through
    std::vector<std::string> goneAdapters_;    // adapters listed through before, gone at the last look-up
    std::vector<AdapterInfo> adapters_;        // the last look-up's
    int unlisted_ = 0;                         // replies past the bound in the last listing
    bool startupAdapters_ = true;    // the first adapter list is the start-up's; later ones are checks
    std::string goneAddress_;        // the chosen adapter's address when the last check missed it
    std::int64_t failingSince_ = 0;  // when discoveries began to fail; 0 while they work
    int autoRefreshSeconds_ = kDefaultAutoRefreshSeconds;
    bool autoRefresh_ = false;
    bool automatic_ = false;  // the running discovery is the automatic refresh's
    bool menuOpen_ = false;
    CNicDlg nicDlg_;
    WebLinks links_;
    // The dialogs kept for the window's life; the others live for one run.
    std::unique_ptr<CDiagnoseDlg> diagnose_;
    std::unique_ptr<CAboutDlg> about_;
    std::unique_ptr<CSettingDlg> setting_;
    // Made on first use and shown again after (their windows are kept).
    std::unique_ptr<CProvisionDlg> provision_;
    std::unique_ptr<NetTestDlg> netTest_;
    std::unique_ptr<LocalControlDlg> localControl_;
    std::unique_ptr<CBatchDlg> batch_;
    std::unique_ptr<CMessageBox> box_;
    QuorUI::CQuorWnd* root_ = nullptr;
    QuorUI::CQuorListView* list_ = nullptr;
    QuorUI::CQuorEdit* search_ = nullptr;
    QuorUI::CQuorUIBase* count_ = nullptr;
    QuorUI::CQuorUIBase* autoRefreshBox_ = nullptr;
    QuorUI::CQuorUIBase* export_ = nullptr;
    QuorUI::CQuorUIBase* status_ = nullptr;
    bool statusShown_ = false;
    bool searching_ = false;
    QuorUI::UIRect normalRect_;
    QuorUI::CQuorUIBase* batchButton_ = nullptr;
    QuorUI::CQuorUIBase* mainMessage_ = nullptr;
    QuorUI::CQuorUIBase* ufoundMessage_ = nullptr;
    QuorUI::CQuorUIBase* lanFound_ = nullptr;
    QuorUI::CQuorUIBase* gifPanel_ = nullptr;
    QuorUI::CQuorUIBase* nicFirst_ = nullptr;
    QuorUI::CQuorUIBase* nic_ = nullptr;
    QuorUI::CQuorUIBase* failureLine_ = nullptr;
    QuorUI::CQuorUIBase* failureText_ = nullptr;
    QuorUI::CQuorUIBase* failureNic_ = nullptr;
    // The window's icons, freed with it.
    sys::win::Icon bigIcon_;
    sys::win::Icon smallIcon_;
    // Skinned with menu skin 20000; each showing takes a fresh copy of menu
    // resource 209's first popup, less what does not apply.
    std::unique_ptr<QuorUI::CQuorMenu> contextMenu_;
    std::unique_ptr<QuorUI::CSkinWarmUp> warmUp_;
    // Then the kept dialogs' windows, made ahead one piece a tick.
    std::vector<CDialogBase*> preparedDialogs_;
    std::size_t preparing_ = 0;
    int afterFirstPaint_ = 0;  // the next piece of what the first paint left out
    bool warmUpStarted_ = false;
    ULONGLONG warmUpStart_ = 0;
    ULONGLONG warmUpLongest_ = 0;
    int warmUpTicks_ = 0;
    bool socketsStarted_ = false;
};

}  // namespace fendrel
