#include <winsock2.h>

#include <commdlg.h>

#include <algorithm>

#include "mainwnd/MainDlg.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <cwchar>
#include "shell/AppTexts.h"

#include "device/DeviceJobs.h"
#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "device/ops/Operations.h"
#include "dialogs/LocalControlDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/NetTestDlg.h"
#include "dialogs/OpenUrl.h"
#include "dialogs/ProvisionDlg.h"
#include "mainwnd/NicThread.h"
#include "res/resource.h"
#include "runtime/Csv.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "shell/App.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorListView.h"
#include "ui/controls/QuorMenu.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;

namespace {

constexpr int kMainWidth = 800;
constexpr int kMainHeight = 520;
constexpr int kIconId = 203;

enum : int {
    kCmdDiscover = 11300,
    kCmdDiagnose = 11160,
    kCmdSettingOrProvision = 11170,
    kCmdLocalControl = 11180,
    kCmdNetTest = 11190,
    kCmdAutoRefresh = 11500,  // "auto_refresh"
    kCmdExport = 11510,       // "export_btn"
    kCmdBatch = 11520,        // "batch_btn"
    kCmdNicFirst = 12000,
    kCmdNic = 13000,
    kCmdAbout = 50000,
    kMenuDiagnose = ID_MENU_DIAGNOSIS,
    kMenuSetting = ID_MENU_SETTING,
    kMenuManager = ID_MENU_MANAGER,
    kMenuBatch = ID_MENU_BATCH,
};

constexpr UINT_PTR kAutoRefreshTimer = 1;
// A refresh that finds a dialog open tries again this soon after.
constexpr UINT kBusyRetryMs = 1000;
// The warm-up's timer (its own procedure: the window layer keeps the
// window's WM_TIMER for its controls).
constexpr UINT_PTR kWarmUpTimer = 0x5750;
CMainDlg* g_warmUpOwner = nullptr;

void SetShown(CQuorUIBase* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

void SetUsable(CQuorUIBase* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
}

// The control's rectangle in screen coordinates.
RECT ScreenRect(HWND window, const CQuorUIBase* control) {
    const QuorUI::UIRect r = control->GetRect();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ClientToScreen(window, &tl);
    ClientToScreen(window, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// A dialog the main window keeps, made when it is first asked for.
template <class T>
T& Dialog(std::unique_ptr<T>& kept) {
    if (!kept) kept = std::make_unique<T>();
    return *kept;
}

// `text` with "{name}" replaced by `value`.
std::wstring Filled(std::wstring text, const wchar_t* name, int value) {
    const std::wstring field = std::wstring(L"{") + name + L"}";
    for (std::size_t at = text.find(field); at != std::wstring::npos; at = text.find(field, at)) {
        const std::wstring number = std::to_wstring(value);
        text.replace(at, field.size(), number);
        at += number.size();
    }
    return text;
}

bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// Unicode text onto the clipboard; false when the clipboard would not take it.
bool ToClipboard(HWND owner, const std::wstring& text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return false;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    bool done = false;
    if (OpenClipboard(owner)) {
        // The clipboard owns the memory once SetClipboardData succeeds.
        done = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        CloseClipboard();
    }
    if (!done) GlobalFree(memory);
    return done;
}

// No separator first, last or twice in a row, once items are left out.
void TidySeparators(HMENU menu) {
    const auto separator = [menu](int i) {
        return (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    };
    for (int i = 0; i < GetMenuItemCount(menu);) {
        if (separator(i) && (i == 0 || separator(i - 1))) {
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        } else {
            ++i;
        }
    }
    for (int last = GetMenuItemCount(menu) - 1; last >= 0 && separator(last); --last) {
        DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
    }
}

}  // namespace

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
    CMessageBox::SetSelectedRecordSource({});
    if (socketsStarted_) WSACleanup();
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

BOOL CMainDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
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
            return TRUE;
        case WM_ADAPTERS_READY:
            OnAdaptersReady(wparam, lparam);
            return TRUE;
        case WM_DESTROY:
            KillTimer(Window(), kAutoRefreshTimer);
            // The list and the menu hold the program's skin, which is torn
            // down when this window's run ends, long before this object goes.
            rows_.reset();
            contextMenu_.reset();
            KillTimer(Window(), kWarmUpTimer);
            warmUp_.reset();
            if (g_warmUpOwner == this) g_warmUpOwner = nullptr;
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

std::wstring CMainDlg::Text(const wchar_t* id) const {
    QuorUI::CSkinManager* skin = AppSkin();
    return skin != nullptr ? skin->GetLanguageText(id) : std::wstring();
}

void CMainDlg::OnInitDialog() {
    HWND window = Window();
    // Its size first: the skin then lays the controls out once, at that size.
    SetWindowPos(window, nullptr, 0, 0, kMainWidth, kMainHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // Without its skin the window shows nothing; the code below copes with
    // the missing controls.
    root_ = ApplyAppSkin();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    bigIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    if (root_ != nullptr) {
        list_ = dynamic_cast<QuorUI::CQuorListView*>(FindNamed(root_, L"data_view"));
        search_ = dynamic_cast<QuorUI::CQuorEdit*>(FindNamed(root_, L"search_edit"));
        count_ = FindNamed(root_, L"device_count");
        autoRefreshBox_ = FindNamed(root_, L"auto_refresh");
        export_ = FindNamed(root_, L"export_btn");
        batchButton_ = FindNamed(root_, L"batch_btn");
        mainMessage_ = FindNamed(root_, L"main_message");
        ufoundMessage_ = FindNamed(root_, L"ufound_message");
        lanFound_ = FindNamed(root_, L"lan_found");
        gifPanel_ = FindNamed(root_, L"found_gif_panel");
        nicFirst_ = FindNamed(root_, L"nic_first");
        nic_ = FindNamed(root_, L"nic");
    }
    if (list_ != nullptr) {
        rows_ = std::make_unique<CDeviceList>(*list_);
        rows_->SetMissingTexts(Text(L"list_missing"), Text(L"list_last_seen"));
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

    diagnose_ = std::make_unique<CDiagnose>();
    about_ = std::make_unique<CAboutDlg>();
    setting_ = std::make_unique<CSettingDlg>();
    // The message box's success link opens the site of the selected appliance.
    CMessageBox::SetSelectedRecordSource([this](DeviceRecord& record) { return CopySelectedRecord(record); });
    links_ = LoadWebLinks();
    settings_ = LoadMainSettings();
    if (settings_.autoRefreshSeconds > 0) autoRefreshSeconds_ = settings_.autoRefreshSeconds;
    if (autoRefreshBox_ != nullptr) {
        autoRefreshBox_->SetToolTip(Filled(Text(L"auto_refresh_tip"), L"n", autoRefreshSeconds_));
    }
    SetAutoRefresh(settings_.autoRefreshSeconds > 0);

    CenterWindow();
    SetFocus(window);

    (new CNicThread(static_cast<void*>(window)))->Start();
}

void CMainDlg::OnCommand(int id) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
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
        default:
            break;
    }
}

BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == Window() && OnKey(static_cast<UINT>(msg->wParam))) return TRUE;
    return CDialogBase::PreTranslateMessage(msg);
}

bool CMainDlg::OnKey(UINT key) {
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool inSearch = search_ != nullptr && search_->HasFocus();
    if (key == VK_ESCAPE && search_ != nullptr && !search_->GetText().empty()) {
        // Esc clears the filter first; on an empty one it closes as before.
        search_->SetText(L"");
        OnSearchChanged(search_);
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
    if (list_ == nullptr || rows_ == nullptr) return false;
    if (ctrl && key == 'A') {
        list_->SelectAll();
        UpdateBatchCommand();
        return true;
    }
    if (ctrl && key == 'C') {
        CopySelected(ID_MENU_COPY_ROWS);
        return true;
    }
    const bool taken = list_->OnNavigationKey(key, KeyHeld(VK_SHIFT));
    UpdateBatchCommand();
    return taken;
}

void CMainDlg::ShowEmpty(bool show) {
    SetShown(mainMessage_, show);
    SetShown(ufoundMessage_, show);
}

void CMainDlg::SetSearching(bool searching) {
    SetShown(gifPanel_, searching);
    // The list stays usable: a discovery updates its rows in place.
    for (CQuorUIBase* control : {lanFound_, nicFirst_, nic_}) SetUsable(control, !searching);
}

void CMainDlg::ShowCount() {
    if (count_ == nullptr || rows_ == nullptr) return;
    const int total = rows_->Total();
    const bool filtered = !rows_->GetFilter().empty();
    std::wstring text = Text(filtered ? L"list_count_filtered" : L"list_count");
    text = Filled(Filled(text, L"n", total), L"m", rows_->Shown());
    count_->SetText(text);
    SetShown(count_, true);
}

void CMainDlg::StartDiscovery() {
    BeginDiscovery(false);
}

void CMainDlg::BeginDiscovery(bool automatic) {
    // One discovery at a time: the list shows the last one that ended.
    if (discovery_ != 0) return;
    KillTimer(Window(), kAutoRefreshTimer);
    automatic_ = automatic;
    ShowEmpty(false);
    SetSearching(true);
    discoveryAddress_ = localAddress();
    discovery_ = Send(ops::Discover());
    if (discovery_ == 0) {
        // Nothing will report: show the result rather than searching for good.
        ExchangeResult none;
        none.outcome = ExchangeOutcome::SendFailed;
        none.failure = "the discovery could not be queued";
        OnDiscoveryDone(none);
    }
}

void CMainDlg::OnExchange(ExchangeResult& result) {
    if (result.id == discovery_) OnDiscoveryDone(result);
}

void CMainDlg::OnDiscoveryDone(const ExchangeResult& result) {
    discovery_ = 0;
    const bool automatic = automatic_;
    const ops::Discovery found = ops::ReadDiscovery(result);
    SetSearching(false);
    if (!found.ok) {
        // The list stays as it was: a discovery that could not be sent says
        // nothing about the appliances.
        ShowEmpty(rows_ == nullptr || rows_->Total() == 0);
        if (autoRefresh_) ArmAutoRefresh(autoRefreshSeconds_ * 1000);
        // The automatic refresh tries again in its own time, quietly (the
        // failure is logged): a message box every interval would bury the window.
        if (!automatic) {
            ShowMessage(found.portInUse ? Tr("port_in_use")
                                        : Tr("search_failed", {{"reason", QuorUI::Utf8ToWide(found.failure)}}));
        }
        return;
    }
    // Another adapter is another LAN: its first discovery lists only what
    // answered there.
    const bool freshLan = listedAddress_.empty() || listedAddress_ != discoveryAddress_;
    listedAddress_ = discoveryAddress_;
    if (rows_ != nullptr) rows_->Apply(found.devices, static_cast<std::int64_t>(std::time(nullptr)), freshLan);
    ShowEmpty(rows_ == nullptr || rows_->Total() == 0);
    ShowCount();
    UpdateBatchCommand();
    if (autoRefresh_) ArmAutoRefresh(autoRefreshSeconds_ * 1000);
    StartWarmUp();
}

void CMainDlg::StartWarmUp() {
    QuorUI::CSkinManager* skin = AppSkin();
    if (warmUpStarted_ || skin == nullptr) return;
    warmUpStarted_ = true;
    g_warmUpOwner = this;
    // The dialogs a technician opens first come first.
    warmUp_ = std::make_unique<QuorUI::CSkinWarmUp>(
        *skin,
        std::vector<std::wstring>{std::to_wstring(CSettingDlg::IDD), std::to_wstring(PwdChangeDlg::IDD),
                                  std::to_wstring(CMessageBox::IDD), std::to_wstring(CDiagnose::IDD),
                                  std::to_wstring(NetTestDlg::IDD), std::to_wstring(LocalControlDlg::IDD),
                                  std::to_wstring(CAboutDlg::IDD), std::to_wstring(IDD_RESET),
                                  std::to_wstring(CBatchDlg::IDD)},
        Window());
    warmUpStart_ = GetTickCount64();
    // A timer's tick comes after input and paints: the work waits for both.
    SetTimer(Window(), kWarmUpTimer, USER_TIMER_MINIMUM, &CMainDlg::WarmUpTick);
}

void CALLBACK CMainDlg::WarmUpTick(HWND window, UINT, UINT_PTR id, DWORD) {
    CMainDlg* self = g_warmUpOwner;
    if (self == nullptr || !self->warmUp_) {
        KillTimer(window, id);
        return;
    }
    // Each tick well under the longest message the UI allows itself. The
    // tick runs in the timer's own procedure, past the window procedure's
    // slow-message log: its longest is logged here instead.
    const ULONGLONG start = GetTickCount64();
    const bool more = self->warmUp_->Step(15.0);
    const ULONGLONG now = GetTickCount64();
    self->warmUpLongest_ = std::max(self->warmUpLongest_, now - start);
    ++self->warmUpTicks_;
    if (!more) {
        KillTimer(window, id);
        theLogger.Print(LogLevel::Info,
                        "dialogs prepared for their first opening: %llu ms, %d ticks, the longest %llu ms",
                        now - self->warmUpStart_, self->warmUpTicks_, self->warmUpLongest_);
        self->warmUp_.reset();
    }
}

void CMainDlg::OnAdaptersReady(WPARAM wparam, LPARAM lparam) {
    if (wparam != 0 || lparam == 0) return;
    setLocalAddress(StartupAddress(*reinterpret_cast<const std::vector<AdapterInfo>*>(lparam)));
    StartDiscovery();
}

// --- automatic refresh ---

void CMainDlg::SetAutoRefresh(bool on) {
    autoRefresh_ = on;
    if (auto* box = dynamic_cast<QuorUI::CQuorButton*>(autoRefreshBox_); box != nullptr && box->IsChecked() != on) {
        box->SetChecked(on);
    }
    theLogger.Print(LogLevel::Info, "auto refresh %s every %d s", on ? "on" : "off", autoRefreshSeconds_);
    if (!on) {
        KillTimer(Window(), kAutoRefreshTimer);
    } else if (discovery_ == 0 && !listedAddress_.empty()) {
        // Switched on after a discovery: the next one an interval after it.
        ArmAutoRefresh(autoRefreshSeconds_ * 1000);
    }
}

void CMainDlg::ArmAutoRefresh(int delayMs) {
    if (SetTimer(Window(), kAutoRefreshTimer, static_cast<UINT>(delayMs), &CMainDlg::OnAutoRefreshTimer) == 0) {
        theLogger.Print(LogLevel::Error, "auto refresh: SetTimer failed %lu", GetLastError());
    }
}

void CALLBACK CMainDlg::OnAutoRefreshTimer(HWND window, UINT, UINT_PTR, DWORD) {
    CallbackBarrier<int>("the automatic refresh timer", 0, [&] {
        KillTimer(window, kAutoRefreshTimer);
        auto* main = dynamic_cast<CMainDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (main != nullptr) main->OnAutoRefresh();
        return 0;
    });
}

bool CMainDlg::Busy() const {
    // A modal dialog (ours or the system's) disables this window while it runs.
    if (!IsWindowEnabled(Window()) || menuOpen_) return true;
    return nicDlg_.Window() != nullptr && IsWindowVisible(nicDlg_.Window());
}

void CMainDlg::OnAutoRefresh() {
    if (!autoRefresh_ || discovery_ != 0) return;
    if (Busy()) {
        // Paused while the technician works in a dialog; resumed soon after.
        ArmAutoRefresh(kBusyRetryMs);
        return;
    }
    BeginDiscovery(true);
}

// --- the rows ---

void CMainDlg::OnSearchChanged(CQuorUIBase* edit) {
    if (rows_ == nullptr || edit == nullptr) return;
    rows_->SetFilter(edit->GetText());
    ShowCount();
}

void CMainDlg::OnRowRButtonUp(int, CQuorUIBase*, unsigned, QuorUI::UIPoint point) {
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

void CMainDlg::UpdateBatchCommand() {
    const bool several = rows_ != nullptr && rows_->Selected().size() >= 2;
    if (batchButton_ != nullptr && batchButton_->IsEnabled() != several) batchButton_->SetEnabled(several);
}

bool CMainDlg::CopySelectedRecord(DeviceRecord& record) const {
    const ListedAppliance* current = rows_ != nullptr ? rows_->Current() : nullptr;
    if (current == nullptr) return false;
    record = current->record;
    return true;
}

std::vector<DeviceRecord> CMainDlg::SelectedRecords() const {
    std::vector<DeviceRecord> records;
    if (rows_ == nullptr) return records;
    for (const ListedAppliance* a : rows_->Selected()) records.push_back(a->record);
    return records;
}

std::vector<std::string> CMainDlg::RowCells(const ListedAppliance& appliance) const {
    std::vector<std::string> cells = applianceCells(appliance.record, settings_.exportFullSn);
    // As the row shows it: an appliance that did not answer says so.
    if (!appliance.Answering()) cells[2] = QuorUI::WideToUtf8(Text(L"list_missing"));
    return cells;
}

void CMainDlg::CopySelected(int command) {
    if (rows_ == nullptr) return;
    const std::vector<const ListedAppliance*> selected = rows_->Selected();
    if (selected.empty()) return;
    std::string text;
    if (command == ID_MENU_COPY_ROWS) {
        std::vector<std::vector<std::string>> table{kApplianceHeader};
        for (const ListedAppliance* a : selected) table.push_back(RowCells(*a));
        text = tabSeparatedText(table);
    } else {
        // One value a line, the last without a line break.
        for (const ListedAppliance* a : selected) {
            if (!text.empty()) text += "\r\n";
            text += command == ID_MENU_COPY_IP ? ipText(a->record) : macText(a->record);
        }
    }
    if (!ToClipboard(Window(), QuorUI::Utf8ToWide(text))) {
        theLogger.Print(LogLevel::Error, "copy: the clipboard is not available (%lu)", GetLastError());
    }
}

void CMainDlg::Export(const std::vector<const ListedAppliance*>& rows) {
    // What the list shows now is what goes out, whatever a refresh does
    // while the save dialog is open.
    std::vector<std::vector<std::string>> table{kApplianceHeader};
    for (const ListedAppliance* a : rows) table.push_back(RowCells(*a));
    const std::string csv = csvText(table);

    const sys::LocalTime now = sys::localNow();
    wchar_t file[MAX_PATH] = {};
    std::swprintf(file, std::size(file), L"Fendrel-%04d%02d%02d-%02d%02d%02d.csv", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    // "CSV文件\0*.csv\0\0": the filter's pairs end with an empty one.
    std::wstring filter = Text(L"export_filter") + L" (*.csv)";
    filter += L'\0';
    filter += L"*.csv";
    filter += L'\0';
    const std::wstring title = Text(L"export_title");
    OPENFILENAMEW save{};
    save.lStructSize = sizeof(save);
    save.hwndOwner = Window();
    save.lpstrFilter = filter.c_str();
    save.lpstrFile = file;
    save.nMaxFile = static_cast<DWORD>(std::size(file));
    save.lpstrDefExt = L"csv";
    save.lpstrTitle = title.c_str();
    save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    bool chosen = false;
    {
        // The save dialog's own loop: the user's browsing is no stall.
        QuorUI::CStallMeter::LoopScope saveDialog;
        chosen = GetSaveFileNameW(&save) != FALSE;
    }
    if (!chosen) return;
    const std::string path = QuorUI::WideToUtf8(file);
    // A new file written whole, then put in place: a failed write leaves
    // whatever was there and no part of the new one.
    if (!sys::replaceFile(path, csv)) {
        theLogger.Print(LogLevel::Error, "export failed: %s", path.c_str());
        // The name alone fits the message's line; the log has the whole path.
        const std::wstring picked(file);
        ShowMessage(Text(L"export_failed") + picked.substr(picked.find_last_of(L"\\/") + 1));
        return;
    }
    theLogger.Print(LogLevel::Info, "export %d rows to %s", static_cast<int>(rows.size()), path.c_str());
}

void CMainDlg::ShowMessage(const std::wstring& text) {
    MessageRequest request;
    request.plain = 1;
    request.text = text;
    Dialog(box_).RunModal(Window(), reinterpret_cast<LPARAM>(&request));
}

// --- the actions ---

void CMainDlg::Diagnose() {
    DeviceRecord record;
    if (!CopySelectedRecord(record) || !HasDiagnosis(deviceTypeOf(record)) || diagnose_ == nullptr) return;
    // The dynamic-DNS types answer through their diagnosis service, routers
    // through the device protocol.
    diagnose_->SetUseRpc(deviceTypeOf(record) != DeviceType::VpnRouter);
    diagnose_->Run(Window(), record);
}

void CMainDlg::SettingsOrProvisioning() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const DeviceType type = deviceTypeOf(record);
    if (type == DeviceType::Kvm || type == DeviceType::KvmHdmi) {
        Dialog(provision_).Run(Window(), record);
    } else {
        Settings();
    }
}

void CMainDlg::Settings() {
    DeviceRecord record;
    if (!CopySelectedRecord(record) || setting_ == nullptr) return;
    setting_->Run(Window(), record);
}

void CMainDlg::LocalControl() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    Dialog(localControl_).Run(Window(), record);
}

void CMainDlg::NetworkTest() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    Dialog(netTest_).Run(Window(), record);
}

void CMainDlg::BatchNetwork() {
    const std::vector<DeviceRecord> targets = SelectedRecords();
    if (targets.size() < 2 || rows_ == nullptr) return;
    Dialog(batch_).Run(Window(), targets, rows_->Records(), listedAddress_);
}

void CMainDlg::OpenManagementSite() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const std::string url = ManagementUrl(deviceTypeOf(record), links_);
    if (url.empty()) return;
    OpenUrl(QuorUI::Utf8ToWide(url), SW_SHOW);
}

void CMainDlg::ShowAbout() {
    if (about_ != nullptr) about_->RunModal(Window());
}

void CMainDlg::ShowContextMenu(POINT screen) {
    const std::vector<int> commands = ContextMenuCommands(SelectedRecords());
    if (contextMenu_ == nullptr || commands.empty()) return;
    HMENU loaded = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_CONTEXTMENU));
    HMENU popup = loaded != nullptr ? GetSubMenu(loaded, 0) : nullptr;
    if (popup == nullptr) {
        if (loaded != nullptr) DestroyMenu(loaded);
        return;
    }
    for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(popup, i);
        const bool separator = id == 0;
        if (!separator && std::find(commands.begin(), commands.end(), static_cast<int>(id)) == commands.end()) {
            DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    TidySeparators(popup);
    contextMenu_->Attach(popup);
    // The chosen command comes back to this window as WM_COMMAND; no
    // automatic refresh changes the rows while the menu is open.
    menuOpen_ = true;
    contextMenu_->Track(Window(), {screen.x, screen.y}, TPM_LEFTBUTTON);
    menuOpen_ = false;
    contextMenu_->Attach(static_cast<QuorUI::NativeHandle>(nullptr));
    DestroyMenu(loaded);
}

void CMainDlg::ShowAdapterPopup(int id) {
    CQuorUIBase* button = id == kCmdNicFirst ? nicFirst_ : nic_;
    if (button == nullptr) return;
    if (id == kCmdNicFirst) {
        SetShown(nicFirst_, false);
        SetShown(nic_, true);
    }
    RECT anchor = ScreenRect(Window(), button);
    const LONG height = anchor.bottom - anchor.top;
    OffsetRect(&anchor, 0, height);
    if (nicDlg_.Window() != nullptr) DestroyWindow(nicDlg_.Window());
    if (nicDlg_.CreateModeless(Window()) != nullptr) nicDlg_.ShowAt(anchor);
}

}  // namespace fendrel
