#include <winsock2.h>

#include "mainwnd/MainDlg.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <map>

#include "device/DeviceJobs.h"
#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/ops/Operations.h"
#include "mainwnd/MainDlgShared.h"
#include "mainwnd/MainPlacement.h"
#include "mainwnd/NicThread.h"
#include "runtime/Console.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/UserState.h"
#include "runtime/win/PostedJob.h"
#include "shell/App.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorListView.h"
#include "ui/controls/QuorMenu.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;
using namespace mainwnd;

namespace {

constexpr int kMainWidth = 800;
constexpr int kMainHeight = 520;
constexpr int kIconId = 203;
// The list's top without and with the failure line over it.
constexpr int kListTop = 52;
constexpr int kListTopUnderFailure = 70;

void SetUsable(CQuorUIBase* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
}

// The high bit of GetKeyState tells whether the key is down. The state is the one that goes with
// the message being handled, so it fits the key press that OnKey is looking at.
bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

// A failed start is logged and the window still opens. The flag records success, because
// WSACleanup must only balance a WSAStartup that succeeded.
CMainDlg::CMainDlg() {
    WSADATA data;
    const int ret = WSAStartup(MAKEWORD(2, 2), &data);
    if (ret != 0) {
        theLogger.Print(LogLevel::Error, "WSAStartup failed ret:%d", ret);
    } else {
        socketsStarted_ = true;
    }
}

CMainDlg::~CMainDlg() {
    // The source set in OnInitDialog captures this object, so it is taken away before the object
    // is gone; a message box shown later would otherwise call into freed memory.
    CMessageBox::SetSelectedRecordSource({});
    if (socketsStarted_) WSACleanup();
}

BOOL CMainDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    // (Zero, no message, should the system have none to register.)
    if (const UINT activate = InstanceActivateMessage(); activate != 0 && message == activate) {
        BringToFront();
        return TRUE;
    }
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_DEVICE_JOB_DONE:
            return TRUE;
        case WM_REFRESH_DEVICES:
            if (wparam == 0) StartDiscovery();
            // The adapter popup's choice.
            if (wparam == kRefreshForView) OnViewChosen(nicDlg_.View());
            return TRUE;
        case WM_ADAPTERS_READY:
            OnAdaptersReady(lparam);
            return TRUE;
        case WM_WINDOWPOSCHANGED:
            NoteNormalRect();
            return FALSE;
        case WM_DESTROY:
            sys::win::DropPosted<AdapterLookup>(Window(), WM_ADAPTERS_READY);
            SaveState();
            RemovePropW(Window(), kInstanceWindowProperty);
            KillTimer(Window(), kAutoRefreshTimer);
            KillTimer(Window(), kStatusTimer);
            // The list and the menu hold the program's skin, which is torn
            // down when this window's run ends, long before this object goes.
            rows_.reset();
            contextMenu_.reset();
            StopWarmUp();
            return FALSE;
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            // Items of the skinned context menu are owner-drawn.
            if (QuorUI::CSkinManager* skin = AppSkin();
                skin != nullptr && QuorUI::HandleMenuOwnerMessage(*skin, message, wparam, lparam)) {
                result = TRUE;
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

void CMainDlg::OnInitDialog() {
    HWND window = Window();
    // Its size first: the skin then lays the controls out once, at that size.
    const int dpi = QuorUI::WindowDpi(window);
    SetWindowPos(window, nullptr, 0, 0, QuorUI::ScaleToDpi(kMainWidth, dpi), QuorUI::ScaleToDpi(kMainHeight, dpi),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // Without its skin the window shows nothing; the code below copes with
    // the missing controls.
    {
        // What the first paint can do without comes after it.
        const QuorUI::ScopedLeanSkin windows;
        const QuorUI::ScopedDeferredTextServices services;
        root_ = ApplyAppSkin();
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    bigIcon_.Reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    smallIcon_.Reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));

    if (root_ != nullptr) {
        list_ = dynamic_cast<QuorUI::CQuorListView*>(FindNamed(root_, kListView.name));
        search_ = dynamic_cast<QuorUI::CQuorEdit*>(FindNamed(root_, kSearchEdit.name));
        count_ = FindNamed(root_, kDeviceCount.name);
        autoRefreshBox_ = FindNamed(root_, kAutoRefreshBox.name);
        export_ = FindNamed(root_, kExportButton.name);
        status_ = FindNamed(root_, kStatusText.name);
        batchButton_ = FindNamed(root_, kBatchButton.name);
        mainMessage_ = FindNamed(root_, kMainMessage.name);
        ufoundMessage_ = FindNamed(root_, kNotFoundMessage.name);
        lanFound_ = FindNamed(root_, kDiscoverButton.name);
        gifPanel_ = FindNamed(root_, kSearchingPanel.name);
        nicFirst_ = FindNamed(root_, kNicFirstButton.name);
        nic_ = FindNamed(root_, kNicButton.name);
        failureLine_ = FindNamed(root_, kFailureLine.name);
        failureText_ = FindNamed(root_, kFailureText.name);
        failureNic_ = FindNamed(root_, kFailureNicButton.name);
    }
    if (list_ != nullptr) {
        rows_ = std::make_unique<CDeviceList>(*list_);
        rows_->SetMissingTexts(Tr("list_missing"), Tr("list_last_seen"));
        rows_->SetAdapterGoneText(Tr("adapter_row_gone"));
        list_->RowRButtonUp.Connect(this, &CMainDlg::OnRowRButtonUp);
        list_->RowLButtonDblClk.Connect(this, &CMainDlg::OnRowLButtonDblClk);
        // Every change of the selection comes with a click or a key on the list.
        list_->RowLButtonUp.Connect(this, &CMainDlg::OnRowLButtonUp);
        list_->CurrentChanged.Connect(this, &CMainDlg::OnCurrentChanged);
        list_->SetFocus();
    }
    if (search_ != nullptr) search_->sigTextChanged.Connect(this, &CMainDlg::OnSearchChanged);
    if (QuorUI::CSkinManager* skin = AppSkin()) {
        contextMenu_ = std::make_unique<QuorUI::CQuorMenu>();
        contextMenu_->Attach(*skin, 20000);
    }

    diagnose_ = std::make_unique<CDiagnoseDlg>();
    about_ = std::make_unique<CAboutDlg>();
    setting_ = std::make_unique<CSettingDlg>();
    // The message box's success link opens the site of the selected appliance.
    CMessageBox::SetSelectedRecordSource([this](DeviceRecord& record) { return CopySelectedRecord(record); });
    links_ = LoadWebLinks();
    settings_ = LoadMainSettings();
    const UserState state = UserState::Load();
    if (settings_.autoRefreshSeconds > 0) autoRefreshSeconds_ = settings_.autoRefreshSeconds;
    if (autoRefreshBox_ != nullptr) {
        autoRefreshBox_->SetToolTip(Tr("auto_refresh_tip", {{"n", std::to_wstring(autoRefreshSeconds_)}}));
    }
    // The toggle as the user left it; config.ini's start state without that.
    SetAutoRefresh(ReadAutoRefresh(state).value_or(settings_.autoRefreshSeconds > 0));

    PlaceAtStart(state);
    SetFocus(window);
    // Found by a second start of the program.
    SetPropW(window, kInstanceWindowProperty, window);

    // The adapter look-up and the discovery it starts come after the first
    // paint, which thus shows the window as it opens, not the searching state.
    StartAfterFirstPaint();
}

void CMainDlg::OnCommand(int id) {
    switch (id) {
        case IDCANCEL:
            // Alt+F4, the frame's close button: never a key of the window's own.
            CloseDialog(id);
            break;
        case kCmdDiscover:
            StartDiscovery();
            break;
        case kCmdDiagnose:
        case kMenuDiagnose:
            Diagnose();
            break;
        case kCmdSettingOrProvision:
            SettingsOrProvisioning();
            break;
        case kMenuSetting:
            Settings();
            break;
        case kCmdLocalControl:
            LocalControl();
            break;
        case kCmdNetTest:
            NetworkTest();
            break;
        case kMenuManager:
            OpenManagementSite();
            break;
        case kCmdBatch:
        case kMenuBatch:
            BatchNetwork();
            break;
        case ID_MENU_COPY_IP:
        case ID_MENU_COPY_MAC:
        case ID_MENU_COPY_ROWS:
            CopySelected(id);
            break;
        case ID_MENU_EXPORT:
            if (rows_ != nullptr) Export(rows_->Selected());
            break;
        case kCmdExport:
            if (rows_ != nullptr) Export(rows_->ShownRows());
            break;
        case kCmdAutoRefresh:
            if (auto* box = dynamic_cast<QuorUI::CQuorButton*>(autoRefreshBox_)) SetAutoRefresh(box->IsChecked());
            break;
        case kCmdNicFirst:
        case kCmdNic:
            ShowAdapterPopup(id);
            break;
        case kCmdAbout:
            ShowAbout();
            break;
        case kCmdFailureNic:
            // The chosen adapter is gone: the popup to choose another.
            ShowAdapterPopup(nic_ != nullptr && nic_->IsVisible() ? kCmdNic : kCmdNicFirst);
            break;
        default:
            break;
    }
}

BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    if (key && msg->hwnd == Window() && OnKey(msg->message, static_cast<UINT>(msg->wParam))) return TRUE;
    return CDialogBase::PreTranslateMessage(msg);
}

bool CMainDlg::ListHasFocus() const {
    if (list_ == nullptr) return false;
    // Nothing focused counts as the list: it has the focus from the start.
    const CQuorUIBase* focus = QuorUI::GetFocusControl(Window());
    if (focus == nullptr || focus == root_) return true;
    for (const CQuorUIBase* c = focus; c != nullptr; c = c->GetParent()) {
        if (c == list_) return true;
    }
    return false;
}

void CMainDlg::ContextMenuAtCurrentRow() {
    if (list_ == nullptr) return;
    // Beside the current row, as the Apps key opens a list's menu.
    const QuorUI::CQuorListView::Row* row = list_->GetItem(list_->GetCurrent());
    const QuorUI::UIRect at = row != nullptr && !row->hidden ? row->rect : list_->GetRect();
    POINT screen{at.left + 40, at.top + (row != nullptr ? at.Height() / 2 : 40)};
    ClientToScreen(Window(), &screen);
    ShowContextMenu(screen);
}

bool CMainDlg::OnKey(UINT message, UINT key) {
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool shift = KeyHeld(VK_SHIFT);
    // F10 is a system key; Shift+F10 opens the menu as the Apps key does.
    if (message == WM_SYSKEYDOWN) {
        if (key != VK_F10 || !shift) return false;
        ContextMenuAtCurrentRow();
        return true;
    }
    const bool inSearch = search_ != nullptr && search_->HasFocus();
    if (key == VK_ESCAPE) {
        // Esc clears the filter; it never closes the window (Alt+F4, the
        // frame's close button and the menu do).
        if (search_ != nullptr && !search_->GetText().empty()) {
            search_->SetText(L"");
            OnSearchChanged(search_);
        }
        return true;
    }
    if (key == VK_F5) {
        if (lanFound_ == nullptr || lanFound_->IsEnabled()) StartDiscovery();
        return true;
    }
    if (key == VK_APPS) {
        ContextMenuAtCurrentRow();
        return true;
    }
    if (ctrl && key == 'S') {
        if (rows_ != nullptr) Export(rows_->ShownRows());
        return true;
    }
    if (ctrl && key == 'F' && search_ != nullptr) {
        search_->SetFocus();
        return true;
    }
    // The filter applies as it is typed: Enter there closes nothing.
    if (inSearch) return key == VK_RETURN;
    // The other keys are the list's only while it has the focus; elsewhere
    // the window's rules move the focus and press buttons.
    if (rows_ == nullptr || !ListHasFocus()) return false;
    if (ctrl && key == 'A') {
        list_->SelectAll();
        UpdateBatchCommand();
        return true;
    }
    if (ctrl && key == 'C') {
        CopySelected(ID_MENU_COPY_ROWS);
        return true;
    }
    if (key == VK_RETURN) {
        // What the current row's gear opens.
        if (list_->GetCurrent() >= 0) SettingsOrProvisioning();
        return true;
    }
    const bool taken = list_->OnNavigationKey(key, shift);
    UpdateBatchCommand();
    return taken;
}

void CMainDlg::ShowEmpty(bool show) {
    SetShown(mainMessage_, show);
    SetShown(ufoundMessage_, show);
}

void CMainDlg::SetSearching(bool searching) {
    searching_ = searching;
    // A status text holds the place a little longer (MainDlgWindow_win.cpp).
    SetShown(gifPanel_, searching && !statusShown_);
    // The list stays usable: a discovery updates its rows in place.
    for (CQuorUIBase* control : {lanFound_, nicFirst_, nic_}) SetUsable(control, !searching);
}

void CMainDlg::ShowCount() {
    if (count_ == nullptr || rows_ == nullptr) return;
    const int total = rows_->Total();
    const bool filtered = !rows_->GetFilter().empty();
    // One appliance is one device, not "1 devices".
    count_->SetText(Tr(filtered     ? "list_count_filtered"
                       : total == 1 ? "list_count_one"
                                    : "list_count",
                       {{"n", std::to_wstring(total)}, {"m", std::to_wstring(rows_->Shown())}}));
    // Past the bound of one discovery: how many answered without a row.
    count_->SetToolTip(unlisted_ > 0 ? Tr("list_unlisted", {{"n", std::to_wstring(unlisted_)},
                                                            {"bound", std::to_wstring(kMaxDiscoveryReplies)}})
                                     : std::wstring());
    SetShown(count_, true);
}

void CMainDlg::StartDiscovery() {
    BeginDiscovery(false);
}

void CMainDlg::BeginDiscovery(bool automatic) {
    // One discovery at a time: the list shows the last one that ended.
    if (Discovering()) return;
    KillTimer(Window(), kAutoRefreshTimer);
    automatic_ = automatic;
    ShowEmpty(false);
    SetSearching(true);
    discoveryView_ = view_;
    // The adapters looked up again alongside: a cable out, a lease lost or
    // an adapter pulled takes an address away, a USB adapter plugged in
    // brings one. Through every adapter the discovery waits for the list.
    awaitingAdapters_ = view_.empty() && !startupAdapters_;
    if (!startupAdapters_) {
        auto* check = new CNicThread(static_cast<void*>(Window()));
        check->SetQuiet(true);
        // Without a look-up, through the adapters of the last one.
        if (!check->Start()) {
            theLogger.Print(LogLevel::Error, "adapters: the look-up thread could not be started");
            awaitingAdapters_ = false;
        }
    }
    if (!view_.empty()) {
        SendDiscoveries({view_});
    } else if (!awaitingAdapters_) {
        std::vector<std::string> addresses;
        for (const AdapterInfo& a : adapters_) addresses.push_back(a.ipv4);
        SendDiscoveries(addresses);
    }
}

void CMainDlg::SendDiscoveries(const std::vector<std::string>& addresses) {
    discoveries_.clear();
    for (const std::string& address : addresses) {
        AdapterDiscovery run;
        run.address = address;
        run.id = Send(ops::Discover(), address);
        if (run.id == 0) {
            // Nothing will report: its part is a failure now.
            ExchangeResult none;
            none.outcome = ExchangeOutcome::SendFailed;
            none.failure = "the discovery could not be queued";
            run.found = ops::ReadDiscovery(none);
            run.done = true;
        }
        discoveries_.push_back(std::move(run));
    }
    if (discoveries_.empty()) {
        // No adapter with an address: a failed discovery.
        AdapterDiscovery none;
        none.done = true;
        none.found.failure = "no network adapter has an IPv4 address";
        discoveries_.push_back(std::move(none));
    }
    if (std::all_of(discoveries_.begin(), discoveries_.end(), [](const AdapterDiscovery& d) { return d.done; }))
        OnDiscoveriesDone();
}

void CMainDlg::OnExchange(ExchangeResult& result) {
    bool pending = false;
    bool ours = false;
    for (AdapterDiscovery& run : discoveries_) {
        if (!run.done && run.id == result.id) {
            run.found = ops::ReadDiscovery(result);
            run.done = true;
            ours = true;
        }
        pending = pending || !run.done;
    }
    if (ours && !pending) OnDiscoveriesDone();
}

void CMainDlg::OnDiscoveriesDone() {
    const std::vector<AdapterDiscovery> runs = std::move(discoveries_);
    discoveries_.clear();
    const bool automatic = automatic_;
    const bool every = discoveryView_.empty();
    SetSearching(false);
    // The parts that went out, merged by the duplicate rule in adapter
    // order; a part that failed leaves its adapter's rows unanswered.
    std::vector<FoundAppliance> found;
    std::vector<std::string> used;
    const ops::Discovery* failed = nullptr;
    int unlisted = 0;
    for (const AdapterDiscovery& run : runs) {
        // Through an adapter that is gone nothing can answer, whatever the
        // socket made of it.
        const bool gone = !every && !goneAddress_.empty() && goneAddress_ == run.address && run.found.devices.empty();
        if (!run.found.ok || gone) {
            if (failed == nullptr) failed = &run.found;
            continue;
        }
        used.push_back(run.address);
        unlisted += run.found.unlisted;
        if (every) {
            mergeAdapterReplies(found, run.found.devices, run.address);
        } else {
            for (const DeviceRecord& record : run.found.devices) found.push_back({record, {run.address}});
        }
    }
    if (used.empty()) {
        const bool adapterGone = !goneAddress_.empty();
        const ops::Discovery none;
        const ops::Discovery& why = failed != nullptr ? *failed : none;
        // The rows stay, shown as not answering: the list could not ask, and
        // the line over it says why and since when.
        if (rows_ != nullptr) rows_->ApplyFailure();
        ShowRefreshFailure(adapterGone     ? Tr("adapter_gone", {{"address", QuorUI::Utf8ToWide(goneAddress_)}})
                           : why.portInUse ? Tr("refresh_port_in_use")
                                           : QuorUI::Utf8ToWide(why.failure));
        ShowEmpty(rows_ == nullptr || rows_->Total() == 0);
        if (autoRefresh_) ArmAutoRefresh(autoRefreshSeconds_ * 1000);
        // The automatic refresh tries again in its own time, quietly (the
        // failure is logged): a message box every interval would bury the
        // window. A gone adapter is the line's to say, with its popup.
        if (!automatic && !adapterGone) {
            ShowMessage(why.portInUse ? Tr("port_in_use")
                                      : Tr("search_failed", {{"reason", QuorUI::Utf8ToWide(why.failure)}}));
        }
        return;
    }
    ShowRefreshFailure(std::wstring());
    // Another view is another LAN: its first discovery lists only what
    // answered there.
    const std::string view = every ? std::string("*") : discoveryView_;
    const bool freshLan = listedView_.empty() || listedView_ != view;
    listedView_ = view;
    listedAdapters_ = used;
    if (rows_ != nullptr) {
        rows_->Apply(found, static_cast<std::int64_t>(std::time(nullptr)), freshLan, goneAdapters_);
    }
    unlisted_ = unlisted;
    ShowEmpty(rows_ == nullptr || rows_->Total() == 0);
    ShowCount();
    UpdateBatchCommand();
    if (autoRefresh_) ArmAutoRefresh(autoRefreshSeconds_ * 1000);
    StartWarmUp();
}

void CMainDlg::OnAdaptersReady(LPARAM lparam) {
    const bool startup = startupAdapters_;
    startupAdapters_ = false;
    const bool awaited = awaitingAdapters_;
    awaitingAdapters_ = false;
    const std::unique_ptr<AdapterLookup> lookup = sys::win::TakePosted<AdapterLookup>(lparam);
    const std::vector<AdapterInfo>* adapters = lookup != nullptr && !lookup->failed ? &lookup->adapters : nullptr;
    if (adapters != nullptr) {
        adapters_ = *adapters;
        if (rows_ != nullptr) {
            std::map<std::string, std::string> names;
            for (const AdapterInfo& a : adapters_) names.emplace(a.ipv4, sys::systemTextToUtf8(a.description));
            rows_->SetAdapterNames(std::move(names));
        }
    }
    if (startup) {
        // A failed enumeration starts none.
        if (adapters == nullptr) return;
        // The view the user left, while that adapter is there; every adapter otherwise.
        const std::string remembered = ReadAdapterView(UserState::Load());
        view_.clear();
        for (const AdapterInfo& a : adapters_) {
            if (!remembered.empty() && a.ipv4 == remembered) view_ = remembered;
        }
        setLocalAddress(view_.empty() ? StartupAddress(adapters_) : view_);
        StartDiscovery();
        return;
    }
    if (adapters != nullptr) OnAdaptersChecked(*adapters);
    if (!awaited) return;
    // The discovery through every adapter waited for this list.
    std::vector<std::string> addresses;
    for (const AdapterInfo& a : adapters_) addresses.push_back(a.ipv4);
    SendDiscoveries(addresses);
}

void CMainDlg::OnAdaptersChecked(const std::vector<AdapterInfo>& adapters) {
    const auto present = [&](const std::string& address) {
        return std::any_of(adapters.begin(), adapters.end(), [&](const AdapterInfo& a) { return a.ipv4 == address; });
    };
    std::string gone;
    if (!view_.empty()) {
        if (!present(view_)) gone = view_;
        goneAdapters_.clear();
    } else {
        // Every adapter: those listed through before that are gone, until
        // they come back. When none is left, the list cannot ask at all.
        std::vector<std::string> before = goneAdapters_;
        before.insert(before.end(), listedAdapters_.begin(), listedAdapters_.end());
        goneAdapters_.clear();
        for (const std::string& a : before) {
            if (present(a) || std::find(goneAdapters_.begin(), goneAdapters_.end(), a) != goneAdapters_.end()) continue;
            goneAdapters_.push_back(a);
            if (std::find(listedAdapters_.begin(), listedAdapters_.end(), a) != listedAdapters_.end())
                theLogger.Print(LogLevel::Warning, "the adapter %s is gone", a.c_str());
        }
        if (adapters.empty() && !goneAdapters_.empty()) gone = goneAdapters_.front();
    }
    if (gone == goneAddress_) return;
    const std::string named = gone.empty() ? goneAddress_ : gone;
    goneAddress_ = gone;
    theLogger.Print(gone.empty() ? LogLevel::Info : LogLevel::Warning, "the chosen adapter %s is %s", named.c_str(),
                    gone.empty() ? "back" : "gone");
    // Said at once, while the discovery is still out; the discovery's end
    // clears it when the list refreshes again.
    if (!gone.empty()) {
        ShowRefreshFailure(Tr("adapter_gone", {{"address", QuorUI::Utf8ToWide(gone)}}));
    } else if (failureNic_ != nullptr) {
        SetShown(failureNic_, false);
    }
}

void CMainDlg::OnViewChosen(const std::string& address) {
    if (address != view_) {
        view_ = address;
        theLogger.Print(LogLevel::Info, "adapter view: %s", view_.empty() ? "every adapter" : view_.c_str());
        goneAddress_.clear();
        goneAdapters_.clear();
    }
    if (!view_.empty()) setLocalAddress(view_);
    StartDiscovery();
}

std::string CMainDlg::AdapterOf(const ListedAppliance* appliance) const {
    if (appliance != nullptr && !appliance->adapters.empty()) return appliance->adapters.front();
    return view_.empty() ? localAddress() : view_;
}

std::string CMainDlg::CurrentAdapter() const {
    return AdapterOf(rows_ != nullptr ? rows_->Current() : nullptr);
}

void CMainDlg::ShowRefreshFailure(const std::wstring& reason) {
    if (failureLine_ == nullptr || failureText_ == nullptr || list_ == nullptr) return;
    const bool show = !reason.empty();
    if (!show) {
        failingSince_ = 0;
    } else {
        if (failingSince_ == 0) failingSince_ = static_cast<std::int64_t>(std::time(nullptr));
        const sys::LocalTime t = sys::localTimeOf(failingSince_);
        wchar_t since[16];
        std::swprintf(since, std::size(since), L"%02d:%02d:%02d", t.hour, t.minute, t.second);
        const std::wstring text = Tr("refresh_failed", {{"since", since}, {"reason", reason}});
        if (failureText_->GetText() != text) {
            failureText_->SetText(text);
            failureText_->SetToolTip(text);
        }
        // The popup is offered while the chosen adapter is gone.
        SetShown(failureNic_, !goneAddress_.empty());
    }
    if (failureLine_->IsVisible() == show) return;
    SetShown(failureLine_, show);
    // The list moves down under the line, and back.
    QuorUI::UIRect r = list_->GetDesignRect();
    r.top = show ? kListTopUnderFailure : kListTop;
    list_->SetDesignRect(r);
    if (root_ != nullptr) {
        root_->LayoutChildren();
        root_->Invalidate();
    }
}

// --- the rows ---

void CMainDlg::OnSearchChanged(CQuorUIBase* edit) {
    if (rows_ == nullptr || edit == nullptr) return;
    rows_->SetFilter(edit->GetText());
    ShowCount();
}

void CMainDlg::OnRowRButtonUp(int, CQuorUIBase*, unsigned, QuorUI::UIPoint point) {
    // The list gives the point in client coordinates, while the menu is tracked in screen
    // coordinates.
    POINT screen{point.x, point.y};
    ClientToScreen(Window(), &screen);
    ShowContextMenu(screen);
}

void CMainDlg::OnRowLButtonDblClk(int, CQuorUIBase*, unsigned, QuorUI::UIPoint) {
    OpenManagementSite();
}

void CMainDlg::OnRowLButtonUp(int, CQuorUIBase*, unsigned, QuorUI::UIPoint) {
    UpdateBatchCommand();
}

void CMainDlg::OnCurrentChanged(int, int) {
    UpdateBatchCommand();
}

// Two selected rows enable the button, one or none disables it: the same limit as
// ContextMenuCommands uses for its batch entry. The state is set only when it differs.
void CMainDlg::UpdateBatchCommand() {
    const bool several = rows_ != nullptr && rows_->Selected().size() >= 2;
    if (batchButton_ != nullptr && batchButton_->IsEnabled() != several) batchButton_->SetEnabled(several);
}

// Hands out a copy of the current row's record, so the caller holds no pointer into the list.
// Without a current row it returns false and leaves record untouched.
bool CMainDlg::CopySelectedRecord(DeviceRecord& record) const {
    const ListedAppliance* current = rows_ != nullptr ? rows_->Current() : nullptr;
    if (current == nullptr) return false;
    record = current->record;
    return true;
}

// Copies, in the order Selected() gives them. An empty result makes ShowContextMenu open no menu.
std::vector<DeviceRecord> CMainDlg::SelectedRecords() const {
    std::vector<DeviceRecord> records;
    if (rows_ == nullptr) return records;
    for (const ListedAppliance* a : rows_->Selected()) records.push_back(a->record);
    return records;
}

}  // namespace fendrel
