/*
 * Gathers the control-name constants of the dialog headers into one table with a row per skin
 * window, without looking up a control itself. The rows point at the constants instead of
 * repeating their strings, so a changed string in a header follows here by itself, while a newly
 * bound control has to be entered by hand.
 */
#include "dialogs/SkinNames.h"

#include "dialogs/BatchForm.h"
#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBoxForm.h"
#include "dialogs/NetTestForm.h"
#include "dialogs/ProvisionForm.h"
#include "dialogs/ResetForm.h"
#include "dialogs/SettingForm.h"

namespace fendrel {

const std::vector<BoundNames>& DialogSkinNames() {
    // Built on the first call and kept from then on. The rows are not in id order (217 stands
    // before 207), so find one by its window field, not by position. In row 207 an id belongs to
    // the name at the same place: kWifiSelect is the 20th name and takes the 20th id, 50311, while
    // kWifiSsid after it has -1, no id. A name inserted there needs its id, or a -1, at the same
    // place, or the later ids shift onto the wrong names.
    static const std::vector<BoundNames> names = {
        {205,
         nullptr,
         {about::kClientVersion, about::kCompanyName, about::kCopyright, about::kTopPicture, about::kClose,
          about::kWebLink, about::kOk, about::kLanguage},
         {20100, 20200, 20300, -1, 20000, 20500, 20600}},
        {206,
         nullptr,
         {msgbox::kSuccessPanel, msgbox::kSuccessMessage, msgbox::kSuccessLink, msgbox::kFailedPanel,
          msgbox::kFailedMessage, msgbox::kFailedLink, msgbox::kInfo, msgbox::kInfo2, msgbox::kInfo3, msgbox::kClose,
          msgbox::kOk},
         {30100, 30110, 30120, 30200, 30210, 30220, 30300, 30310, 30320, 30500, 30600}},
        {213,
         nettest::kPanel,
         {nettest::kPanel, nettest::kHintLan, nettest::kResultLan, nettest::kHintNet, nettest::kResultNet},
         {80310, -1, -1, -1, -1}},
        {217, localctrl::kPanel, {localctrl::kPanel, localctrl::kHint, localctrl::kResult}, {100310, -1, -1}},
        {207,
         nullptr,
         {setting::kNavHeading,
          setting::kNavWired,
          setting::kNavWifi,
          setting::kNavReset,
          setting::kWiredPanel,
          setting::kWifiPanel,
          setting::kResetPanel,
          setting::kResetButton,
          setting::kDhcp,
          setting::kStatic,
          setting::kOk,
          setting::kCancel,
          setting::kWaitPanel,
          setting::kWaitText,
          setting::kWaitGif,
          setting::kGroupPanels[0],
          setting::kGroupPanels[1],
          setting::kGroupPanels[2],
          setting::kGroupPanels[3],
          setting::kWifiSelect,
          setting::kWifiSsid,
          setting::kWifiPassword,
          setting::kWifiRescan,
          setting::kWifiManual,
          setting::kWifiLoading},
         {50010, 50100, 50300, 50200, 50110, 50310, 50210, 50220, 50111, 50112, 51100, 51200, 55000,
          -1,    -1,    -1,    -1,    -1,    -1,    50311, -1,    -1,    50313, 50315, 50314}},
        {208,
         nullptr,
         {resetdlg::kPicture, resetdlg::kMessage, resetdlg::kInputs[0], resetdlg::kInputs[1], resetdlg::kInputs[2],
          resetdlg::kWaitPanel, resetdlg::kOk, resetdlg::kCancel},
         {-1, -1, 60100, 60200, 60300, 60330, 60400, 60500}},
        {218,
         nullptr,
         {batch::kStatic, batch::kDhcp, batch::kStopFirst, batch::kPlanLine, batch::kView, batch::kRunLine,
          batch::kProgress, batch::kStart, batch::kClose, batch::kGroupPanels[0], batch::kGroupPanels[1],
          batch::kGroupPanels[2], batch::kGroupPanels[3]},
         {58001, 58002, 58003, -1, 58010, -1, -1, 58020, 58021, -1, -1, -1, -1}},
    };
    // The names point to constants with static storage, so a caller may keep them as well as the
    // reference.
    return names;
}

}  // namespace fendrel
