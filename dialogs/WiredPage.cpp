#include "dialogs/WiredPage.h"

#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "ui/controls/QuorButton.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/UIBase.h"

namespace fendrel {

bool CWiredPage::Bind(QuorUI::CQuorUIBase* root, std::wstring_view window) {
    QuorUI::CControlBinder bind(root, window);
    panel_ = bind.Get(setting::kWiredPanel.name);
    dhcp_ = bind.Get<QuorUI::CQuorButton>(setting::kDhcp.name);
    static_ = bind.Get<QuorUI::CQuorButton>(setting::kStatic.name);
    const bool complete = bind.Complete();
    return addresses_.Bind(root, window, setting::kGroupPanels, setting::kAddressEdits) && complete;
}

void CWiredPage::Fill(const DeviceRecord& record) {
    const std::string_view texts[4] = {record.ip(), record.mask(), record.gateway(), record.dns()};
    for (std::size_t g = 0; g < 4; ++g) addresses_.Fill(g, texts[g]);
    const bool dhcp = record.isDhcp();
    if (dhcp_ != nullptr) dhcp_->SetChecked(dhcp);
    if (static_ != nullptr) static_->SetChecked(!dhcp);
    EnableAddresses(!dhcp);
}

bool CWiredPage::Dhcp() const {
    return dhcp_ != nullptr && dhcp_->IsChecked();
}

ops::WiredInput CWiredPage::Input() const {
    // A DHCP choice returns the default values, whatever text the editors still hold.
    if (Dhcp()) return ops::WiredInput{};
    ops::WiredInput input;
    input.dhcp = false;
    input.ip = addresses_.Text(0);
    input.mask = addresses_.Text(1);
    input.gateway = addresses_.Text(2);
    input.dns = addresses_.Text(3);
    return input;
}

void CWiredPage::ShowMode(bool dhcp) {
    EnableAddresses(!dhcp);
}

void CWiredPage::FollowMode() {
    EnableAddresses(!Dhcp());
}

void CWiredPage::Enable(bool enable) {
    SetEnabledIf(dhcp_, enable);
    SetEnabledIf(static_, enable);
    // Enabling the page again with DHCP checked leaves the editors off.
    EnableAddresses(enable && !Dhcp());
}

void CWiredPage::Focus(int group) {
    // The sign is tested before the cast: -1 as std::size_t would be a huge index.
    if (group >= 0 && group < static_cast<int>(CAddressEditors::kGroups))
        addresses_.Focus(static_cast<std::size_t>(group));
}

void CWiredPage::EnableAddresses(bool enable) {
    addresses_.Enable(enable);
    if (enable) {
        addresses_.Focus(0);
    } else if (dhcp_ != nullptr) {
        dhcp_->SetFocus();
    }
}

}  // namespace fendrel
