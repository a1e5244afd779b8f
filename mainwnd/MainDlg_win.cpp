#include <winsock2.h>

#include <algorithm>

#include "mainwnd/MainDlg.h"

#include "device/DeviceJobs.h"
#include "device/LocalAddress.h"
#include "device/ops/Operations.h"
#include "dialogs/LocalControlDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/NetTestDlg.h"
#include "dialogs/OpenUrl.h"
#include "dialogs/ProvisionDlg.h"
#include "mainwnd/NicThread.h"
#include "res/resource.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "shell/App.h"
#include "ui/controls/QuorListView.h"
#include "ui/controls/QuorMenu.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;

namespace {

constexpr wchar_t kPortInUse[] =
    L"本机UDP端口6063已被其他程序占用，无法与设备通信。请关闭占用该端口的程序后重试。";

constexpr int kMainWidth = 552;
constexpr int kMainHeight = 302;
constexpr int kIconId = 203;

enum : int {
    kCmdDiscover = 11300,
    kCmdDiagnose = 11160,
    kCmdSettingOrProvision = 11170,
    kCmdLocalControl = 11180,
    kCmdNetTest = 11190,
    kCmdNicFirst = 12000,
    kCmdNic = 13000,
    kCmdAbout = 50000,
    kMenuDiagnose = 32772,
    kMenuSetting = 32773,
    kMenuManager = 32774,
};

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
    if (menuResource_ != nullptr) DestroyMenu(menuResource_);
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
            // The menu is skinned from the program's skin, which is torn down
            // when this window's run ends, long before this object goes.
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
        mainMessage_ = FindNamed(root_, L"main_message");
        ufoundMessage_ = FindNamed(root_, L"ufound_message");
        lanFound_ = FindNamed(root_, L"lan_found");
        gifPanel_ = FindNamed(root_, L"found_gif_panel");
        nicFirst_ = FindNamed(root_, L"nic_first");
        nic_ = FindNamed(root_, L"nic");
    }
    if (list_ != nullptr) {
        list_->RowCreated.Connect(this, &CMainDlg::OnRowCreated);
        list_->RowRButtonUp.Connect(this, &CMainDlg::OnRowRButtonUp);
        list_->RowLButtonDblClk.Connect(this, &CMainDlg::OnRowLButtonDblClk);
        list_->SetFocus();
    }
    menuResource_ = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_CONTEXTMENU));
    if (QuorUI::CSkinManager* skin = AppSkin(); skin != nullptr && menuResource_ != nullptr) {
        contextMenu_ = std::make_unique<QuorUI::CQuorMenu>();
        contextMenu_->Attach(GetSubMenu(menuResource_, 0));
        contextMenu_->Attach(*skin, 20000);
    }

    diagnose_ = std::make_unique<CDiagnose>();
    about_ = std::make_unique<CAboutDlg>();
    setting_ = std::make_unique<CSettingDlg>();
    // The message box's success link opens the site of the selected appliance.
    CMessageBox::SetSelectedRecordSource([this](DeviceRecord& record) { return CopySelectedRecord(record); });
    links_ = LoadWebLinks();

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

void CMainDlg::ShowEmpty(bool show) {
    SetShown(mainMessage_, show);
    SetShown(ufoundMessage_, show);
}

void CMainDlg::SetSearching(bool searching) {
    SetShown(gifPanel_, searching);
    for (CQuorUIBase* control : {lanFound_, static_cast<CQuorUIBase*>(list_), nicFirst_, nic_}) {
        SetUsable(control, !searching);
    }
}

void CMainDlg::StartDiscovery() {
    // One discovery at a time: the list shows the last one that ended.
    if (discovery_ != 0) return;
    ShowEmpty(false);
    SetSearching(true);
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
    const ops::Discovery found = ops::ReadDiscovery(result);
    if (!found.ok) {
        // The list stays as it was: a discovery that could not be sent says
        // nothing about the appliances.
        ShowEmpty(records_.empty());
        SetSearching(false);
        MessageRequest request;
        request.plain = 1;
        request.text = found.portInUse ? kPortInUse : L"无法搜索设备：" + QuorUI::Utf8ToWide(found.failure);
        Dialog(box_).RunModal(Window(), reinterpret_cast<LPARAM>(&request));
        return;
    }
    if (list_ != nullptr) list_->RemoveAllItems();
    records_ = found.devices;
    ShowEmpty(found.replies < 1);
    if (list_ != nullptr) {
        list_->SetBatch(true);
        for (DeviceRecord& record : records_) list_->InsertItem(&record, std::wstring(), 0);
        list_->SetBatch(false);
    }
    SetSearching(false);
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
                                  std::to_wstring(CAboutDlg::IDD), std::to_wstring(IDD_RESET)},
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

void CMainDlg::OnRowCreated(void* data, void*, std::vector<CQuorUIBase*>& row) {
    if (data != nullptr) FillDeviceRow(*static_cast<const DeviceRecord*>(data), row);
}

void CMainDlg::OnRowRButtonUp(int, CQuorUIBase*, unsigned, QuorUI::UIPoint point) {
    DeviceRecord record;
    if (!CopySelectedRecord(record) || !HasDiagnosis(deviceTypeOf(record))) return;
    POINT screen{point.x, point.y};
    ClientToScreen(Window(), &screen);
    ShowContextMenu(screen);
}

void CMainDlg::OnRowLButtonDblClk(int, CQuorUIBase*, unsigned, QuorUI::UIPoint) {
    OpenManagementSite();
}

bool CMainDlg::CopySelectedRecord(DeviceRecord& record) const {
    if (list_ == nullptr) return false;
    const int current = list_->GetCurrent();
    if (current < 0 || current >= static_cast<int>(records_.size())) return false;
    record = records_[static_cast<std::size_t>(current)];
    return true;
}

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
    if (contextMenu_ == nullptr) return;
    // The chosen command comes back to this window as WM_COMMAND.
    contextMenu_->Track(Window(), {screen.x, screen.y}, TPM_LEFTBUTTON);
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
