#include "dialogs/WifiPage.h"

#include <optional>

#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "runtime/Log.h"
#include "ui/controls/QuorComboBox.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorComboBox;
using QuorUI::CQuorUIBase;

namespace {

// Text colours of the network combo: the joined network, and any other.
constexpr wchar_t kJoinedColour[] = L"accent";
constexpr wchar_t kJoinedListedColour[] = L"link";
constexpr wchar_t kOtherColour[] = L"text";
// The image attribute that carries a network's icon, in the combo and in
// each drop-down row.
constexpr wchar_t kIconAttribute[] = L"wifi_icon";

// A network's icon and name colour on the control that shows it (the combo,
// a drop-down row); the disabled look keeps the skin's grey.
void ShowNetwork(CQuorUIBase& control, const WifiEntry* entry, bool joined) {
    control.SetImagePicture(kIconAttribute, entry != nullptr ? WifiIconName(entry->secured, entry->rssi) : L"");
    control.SetTextColour(joined ? kJoinedColour : kOtherColour, QuorUI::TextScope::ButDisabled);
}

}  // namespace

bool CWifiPage::Bind(CQuorUIBase* root, std::wstring_view window, Sender send) {
    send_ = std::move(send);
    QuorUI::CControlBinder bind(root, window);
    panel_ = bind.Get(setting::kWifiPanel.name);
    select_ = bind.Get<CQuorComboBox>(setting::kWifiSelect.name);
    ssid_ = bind.Get<QuorUI::CQuorEdit>(setting::kWifiSsid.name);
    password_ = bind.Get<QuorUI::CQuorEdit>(setting::kWifiPassword.name);
    loading_ = bind.Get(setting::kWifiLoading.name);
    rescan_ = bind.Get(setting::kWifiRescan.name);
    manual_ = bind.Get(setting::kWifiManual.name);
    if (select_ != nullptr) {
        select_->sigRowFill.Connect(this, &CWifiPage::OnRowFill);
        select_->sigSelectionChanged.Connect(this, &CWifiPage::OnSelected);
        select_->sigRowClicked.Connect(this, &CWifiPage::OnRowClicked);
        select_->ResetContent();
        select_->SetImagePicture(kIconAttribute, L"");
    }
    return bind.Complete();
}

void CWifiPage::Reset() {
    run_ = RunState{};
}

bool CWifiPage::Shown() const {
    return panel_ != nullptr && panel_->IsVisible();
}

const WifiEntry* CWifiPage::EntryAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= run_.wifi.entries.size()) return nullptr;
    return &run_.wifi.entries[static_cast<std::size_t>(index)];
}

void CWifiPage::ClearPassword() {
    if (password_ != nullptr) password_->SetText(L"");
}

void CWifiPage::StartScan(const DeviceRecord& device) {
    SetShown(select_, true);
    SetEnabledIf(select_, false);
    SetShown(ssid_, false);
    SetEnabledIf(manual_, true);
    run_.typed = false;
    if (select_ != nullptr) select_->SetText(L"");
    ClearPassword();
    run_.wifi.connected = -1;
    // One scan at a time: a second press while the list loads sends nothing.
    if (run_.scanning) return;
    if (select_ != nullptr) {
        select_->ResetContent();
        select_->SetImagePicture(kIconAttribute, L"");
    }
    run_.wifi = WifiChoices{};
    run_.device = device;
    run_.scan = send_ ? send_(ops::WifiScan(run_.device)) : 0;
    if (run_.scan == 0) {
        // No scan can run: the page shows the empty list at once.
        OnScan(ExchangeResult{});
        return;
    }
    run_.scanning = true;
    SetShown(loading_, true);
    SetEnabledIf(rescan_, false);
}

bool CWifiPage::Take(const ExchangeResult& result) {
    if (run_.scan == 0 || result.id != run_.scan) return false;
    run_.scan = 0;
    OnScan(result);
    return true;
}

void CWifiPage::OnScan(const ExchangeResult& result) {
    run_.scanning = false;
    // No reply reads as an empty list.
    const std::optional<WifiList> list = ops::ReadWifiScan(run_.device, result);
    run_.wifi = ChoicesFromScan(list ? *list : WifiList{});
    if (select_ != nullptr) {
        select_->ResetContent();
        for (const WifiEntry& entry : run_.wifi.entries) select_->AddString(QuorUI::Utf8ToWide(entry.ssid));
        if (run_.wifi.selected >= 0) {
            // The selection signal sets the icon; after a scan the joined
            // network reads in the link colour.
            select_->SetCurSel(run_.wifi.selected);
            select_->SetTextColour(run_.wifi.connected >= 0 ? kJoinedListedColour : kOtherColour,
                                   QuorUI::TextScope::ButDisabled);
        }
    }
    // The password is wanted exactly when the selected network is secured.
    const WifiEntry* selected = EntryAt(run_.wifi.selected);
    SetEnabledIf(password_, selected != nullptr && selected->secured);
    SetEnabledIf(rescan_, true);
    SetShown(loading_, false);
    SetEnabledIf(select_, true);
    theLogger.Print(LogLevel::Info, "wifi scan: %d networks, joined %d", static_cast<int>(run_.wifi.entries.size()),
                    run_.wifi.connected);
}

void CWifiPage::OnRowFill(int index, std::vector<CQuorUIBase*>& row, bool&) {
    const WifiEntry* entry = EntryAt(index);
    for (CQuorUIBase* item : row) {
        // The row's template, and the static in it that shows the name.
        for (CQuorUIBase* control : {item, QuorUI::FindDescendant(item, L"value")}) {
            if (control != nullptr) ShowNetwork(*control, entry, index == run_.wifi.connected);
        }
    }
}

void CWifiPage::OnSelected(CQuorUIBase* combo, int index) {
    const WifiEntry* entry = EntryAt(index);
    if (combo != nullptr) ShowNetwork(*combo, entry, index == run_.wifi.connected);
}

void CWifiPage::OnRowClicked(int index, CQuorComboBox*, CQuorUIBase*, unsigned, QuorUI::UIPoint, bool&) {
    // The password is wanted only for a secured network the user picks.
    const WifiEntry* entry = EntryAt(index);
    SetEnabledIf(password_, entry != nullptr && entry->secured);
}

void CWifiPage::EnterName() {
    SetEnabledIf(manual_, false);
    SetShown(select_, false);
    SetShown(ssid_, true);
    run_.typed = true;
    // A network typed by hand may be secured: its password can be given.
    SetEnabledIf(password_, true);
    if (ssid_ != nullptr) ssid_->SetFocus();
}

WifiInput CWifiPage::Input() const {
    WifiInput input;
    input.typed = run_.typed;
    if (run_.typed && ssid_ != nullptr) input.typedSsid = QuorUI::WideToUtf8(ssid_->GetText());
    if (!run_.typed && select_ != nullptr) input.chosen = EntryAt(select_->GetCurSel());
    if (password_ != nullptr) {
        // The edit hands out a copy of its text: it goes into the secret and is wiped.
        std::wstring typed = password_->GetText();
        input.password.assign(typed);
        sys::secureWipe(typed);
    }
    return input;
}

}  // namespace fendrel
