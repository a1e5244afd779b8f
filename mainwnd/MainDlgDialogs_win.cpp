// CMainDlg's dialogs and popups: one method per action on the selected
// appliance, the message box, the about box and the adapter popup.
#include <windows.h>

#include <string>

#include "mainwnd/MainDlg.h"

#include "device/DevicePresentation.h"
#include "device/LocalAddress.h"
#include "dialogs/OpenUrl.h"
#include "mainwnd/MainDlgShared.h"
#include "shell/AppTexts.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;
using namespace mainwnd;

namespace {

// The control's rectangle in screen coordinates.
RECT ScreenRect(HWND window, const CQuorUIBase* control) {
    // GetRect is taken as relative to the window's client area, so both corners are converted to
    // screen coordinates.
    const QuorUI::UIRect r = control->GetRect();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ClientToScreen(window, &tl);
    ClientToScreen(window, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// For as long as a dialog on a row runs, its exchanges (and those of the
// dialogs it opens) go out on the adapter the row's appliance answered on.
class RowAdapter {
public:
    explicit RowAdapter(const std::string& address) : previous_(localAddress()) {
        if (!address.empty()) setLocalAddress(address);
    }
    ~RowAdapter() { setLocalAddress(previous_); }
    RowAdapter(const RowAdapter&) = delete;
    RowAdapter& operator=(const RowAdapter&) = delete;

private:
    std::string previous_;
};

// A dialog the main window keeps, made when it is first asked for.
template <class T>
T& Dialog(std::unique_ptr<T>& kept) {
    // Later calls return the same object, so whatever state a dialog holds carries over to its
    // next use.
    if (!kept) kept = std::make_unique<T>();
    return *kept;
}

}  // namespace

void CMainDlg::ShowMessage(const std::wstring& text) {
    Dialog(box_).Show(Window(), PlainMessage{text});
}

// --- the actions ---

void CMainDlg::Diagnose() {
    DeviceRecord record;
    if (!CopySelectedRecord(record) || !HasDiagnosis(deviceTypeOf(record)) || diagnose_ == nullptr) return;
    // The dynamic-DNS types answer through their diagnosis service, routers
    // through the device protocol.
    diagnose_->SetUseRpc(deviceTypeOf(record) != DeviceType::VpnRouter);
    const RowAdapter adapter(CurrentAdapter());
    diagnose_->Run(Window(), record);
}

void CMainDlg::SettingsOrProvisioning() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const DeviceType type = deviceTypeOf(record);
    if (type == DeviceType::Kvm || type == DeviceType::KvmHdmi) {
        CProvisionDlg& dialog = Dialog(provision_);
        {
            const RowAdapter adapter(CurrentAdapter());
            dialog.Run(Window(), record);
        }
        // A written identity is the box's from now on: its row shows it at
        // once (the next opening addresses the new MAC), and a discovery
        // confirms it.
        if (dialog.Written() && rows_ != nullptr && rows_->Replace(record.shownMac(), *dialog.Written())) {
            StartDiscovery();
        }
    } else {
        Settings();
    }
}

void CMainDlg::Settings() {
    DeviceRecord record;
    if (!CopySelectedRecord(record) || setting_ == nullptr) return;
    const RowAdapter adapter(CurrentAdapter());
    setting_->Run(Window(), record);
}

void CMainDlg::LocalControl() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const RowAdapter adapter(CurrentAdapter());
    Dialog(localControl_).Run(Window(), record);
}

void CMainDlg::NetworkTest() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const RowAdapter adapter(CurrentAdapter());
    Dialog(netTest_).Run(Window(), record);
}

void CMainDlg::BatchNetwork() {
    const std::vector<DeviceRecord> targets = SelectedRecords();
    if (targets.size() < 2 || rows_ == nullptr) return;
    // The batch plans within one adapter's subnet: a selection across
    // adapters is refused, with the reason, rather than split.
    const std::vector<const ListedAppliance*> selected = rows_->Selected();
    const std::string adapter = AdapterOf(selected.front());
    for (const ListedAppliance* a : selected) {
        if (AdapterOf(a) != adapter) {
            ShowMessage(Tr("batch_across_adapters"));
            return;
        }
    }
    // The LAN it checks planned addresses against: that adapter's appliances.
    std::vector<DeviceRecord> lan;
    for (const ListedAppliance* a : rows_->Listed()) {
        if (AdapterOf(a) == adapter) lan.push_back(a->record);
    }
    const RowAdapter exchanges(adapter);
    Dialog(batch_).Run(Window(), targets, lan, adapter);
}

void CMainDlg::OpenManagementSite() {
    DeviceRecord record;
    if (!CopySelectedRecord(record)) return;
    const std::string url = ManagementUrl(deviceTypeOf(record), links_);
    // A type for which ManagementUrl gives no address opens nothing.
    if (url.empty()) return;
    OpenUrl(QuorUI::Utf8ToWide(url), SW_SHOW);
}

void CMainDlg::ShowAbout() {
    if (about_ != nullptr) about_->RunModal(Window());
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
    nicDlg_.SetView(view_);
    if (nicDlg_.CreateModeless(Window()) != nullptr) nicDlg_.ShowAt(anchor);
}

}  // namespace fendrel
