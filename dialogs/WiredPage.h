// CWiredPage: the settings dialog's wired page as a view of its own: "DHCP"
// or "静态IP" with the four address editors (CAddressEditors), usable only
// with a static address. It is filled from the appliance's record and gives
// back what is typed as an ops::WiredInput; the save stays the dialog's.
//
//     wired_.Bind(&root, L"SettingWnd");
//     wired_.Fill(record_);              // each opening
//     wired_.ShowMode(true);             // "DHCP" pressed
//     const ops::Plan plan = ops::SetNetwork(record_, wired_.Input());
//     if (!plan.refusal.empty()) wired_.Focus(plan.refusedInput);
#pragma once

#include <string_view>

#include "device/DeviceRecord.h"
#include "device/ops/Operations.h"
#include "dialogs/AddressEditors.h"

namespace QuorUI {
class CQuorButton;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

class CWiredPage {
public:
    // Binds the page's controls under `root` (`window` names them in the
    // log); false when one is missing.
    bool Bind(QuorUI::CQuorUIBase* root, std::wstring_view window);
    QuorUI::CQuorUIBase* Panel() const { return panel_; }
    // The mode and the four addresses of `record`.
    void Fill(const DeviceRecord& record);
    // What is chosen and typed now; a DHCP choice carries no addresses.
    ops::WiredInput Input() const;
    bool Dhcp() const;
    // After a click on "DHCP" (true) or "静态IP": the editors follow it.
    void ShowMode(bool dhcp);
    // The editors as the checked mode says (the focus with them).
    void FollowMode();
    // Usable or not (a save under way); the editors only with a static address.
    void Enable(bool enable);
    // The focus to an address group (0-3), as a refusal names it.
    void Focus(int group);

private:
    // The editors usable (the focus to the first) or not (the focus to "DHCP").
    void EnableAddresses(bool enable);

    QuorUI::CQuorUIBase* panel_ = nullptr;
    QuorUI::CQuorButton* dhcp_ = nullptr;
    QuorUI::CQuorButton* static_ = nullptr;
    CAddressEditors addresses_;
};

}  // namespace fendrel
