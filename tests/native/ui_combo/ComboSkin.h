// The shipped skin with the standard controls and windows registered, and
// what the drop-down tests ask of the platform: where a point of a control
// is on the screen, the work area, and whether the popup shows.
#pragma once

#include "ui/controls/Controls.h"
#include "ui/controls/QuorDropWindow.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"

namespace fendrel_test {

class ComboSkin {
public:
    ComboSkin() {
        QuorUI::RegisterStandardControls(factory_);
        QuorUI::RegisterWindowClasses(factory_);
        manager_.SetObjectFactory(&factory_);
    }
    bool Load();
    QuorUI::CSkinManager& Manager() { return manager_; }

    static QuorUI::UIPoint ScreenOf(const QuorUI::CQuorUIBase& control, QuorUI::UIPoint client);
    static QuorUI::UIRect WorkArea();
    // The popup is visible exactly at `rect` (the native build has only the flag).
    static bool PopupShown(const QuorUI::CQuorDropWindow& drop, const QuorUI::UIRect& rect);

private:
    QuorUI::CControlFactory factory_;
    QuorUI::CSkinManager manager_;
};

}  // namespace fendrel_test
