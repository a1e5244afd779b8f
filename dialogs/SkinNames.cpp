#include "dialogs/SkinNames.h"

#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBoxForm.h"
#include "dialogs/NetTestForm.h"

namespace fendrel {

const std::vector<BoundNames>& DialogSkinNames() {
    static const std::vector<BoundNames> names = {
        {205,
         nullptr,
         {about::kClientVersion, about::kCompanyName, about::kCopyright, about::kTopPicture, about::kClose,
          about::kWebLink, about::kOk},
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
    };
    return names;
}

}  // namespace fendrel
