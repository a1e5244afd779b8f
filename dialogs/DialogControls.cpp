#include "dialogs/DialogControls.h"

#include "ui/core/UIBase.h"

namespace fendrel {

void SetShown(QuorUI::CQuorUIBase* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

void SetEnabledIf(QuorUI::CQuorUIBase* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
}

void ShowText(QuorUI::CQuorUIBase* control, bool shown, const std::wstring& text) {
    if (control == nullptr) return;
    if (shown) control->SetText(text);
    control->SetVisible(shown);
}

}  // namespace fendrel
