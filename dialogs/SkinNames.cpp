#include "dialogs/SkinNames.h"

#include "dialogs/BatchForm.h"
#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBoxForm.h"
#include "dialogs/NetTestForm.h"
#include "dialogs/ProvisionForm.h"
#include "dialogs/ResetForm.h"
#include "dialogs/SettingForm.h"
#include "res/resource.h"

namespace fendrel {

std::span<const BoundWindow> DialogSkinNames() {
    static constexpr BoundWindow kWindows[] = {
        {IDD_DIAGNOSE, nullptr, diagnose::kRows},
        {IDD_ABOUT, nullptr, about::kRows},
        {IDD_MESSAGEBOX, nullptr, msgbox::kRows},
        {IDD_SETTING, nullptr, setting::kRows},
        {IDD_RESET, nullptr, resetdlg::kRows},
        {IDD_PWDCHANGE, nullptr, provision::kRows},
        {IDD_NETTEST, nettest::kPanel.name, nettest::kRows},
        {IDD_LOCALCONTROL, localctrl::kPanel.name, localctrl::kRows},
        {IDD_BATCH, nullptr, batch::kRows},
    };
    return kWindows;
}

}  // namespace fendrel
