/*
 * Keeps a native child window in step with the control: layout, visibility and paint each pass
 * through to the item found by host and id, and without a host they touch only the control.
 */
#include "ui/controls/QuorWinCtrl.h"

namespace QuorUI {

CQuorWinCtrl::CQuorWinCtrl() {
    SetKind(KindWinCtrl);
}

std::unique_ptr<CQuorUIBase> CQuorWinCtrl::Clone() const {
    auto copy = std::make_unique<CQuorWinCtrl>();
    CopyBaseTo(*copy);
    return copy;
}

void CQuorWinCtrl::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
    if (!GetHost()) return;
    UIRect r = GetRect();
    // A combo box decides its own height; SetRect lays out again with it.
    const int comboHeight = native_item::ComboHeight(GetHost(), GetId());
    // The height test also ends the recursion: once SetRect has given the control the combo's
    // height, the nested layout finds both equal and falls through to Move.
    if (comboHeight > 0 && comboHeight != r.Height()) {
        r.bottom = r.top + comboHeight;
        SetRect(r);
        return;
    }
    native_item::Move(GetHost(), GetId(), r);
}

void CQuorWinCtrl::SetVisible(bool visible) {
    CQuorUIBase::SetVisible(visible);
    if (GetHost()) native_item::Show(GetHost(), GetId(), visible);
}

void CQuorWinCtrl::Paint(UISurface& /*target*/, const UIRect& /*update*/) {
    if (GetHost()) native_item::Invalidate(GetHost(), GetId());
}

}  // namespace QuorUI
