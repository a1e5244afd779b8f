/*
 * Sets the visibility, enabled state and text of controls through pointers that may be null, so
 * callers need no checks of their own.
 */
#include "dialogs/DialogControls.h"

#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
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
    // A control being hidden keeps its former text.
    if (shown) control->SetText(text);
    control->SetVisible(shown);
}

QuorUI::CQuorUIBase* FrameControl(const QuorUI::CQuorWnd* root, const wchar_t* name) {
    // The window and its frame are both tested before the search, as either may be null.
    return root != nullptr && root->GetFrame() != nullptr ? root->GetFrame()->FindChild(name) : nullptr;
}

}  // namespace fendrel
