#include "ui/controls/QuorAnchor.h"

#include "ui/controls/QuorButtonCommon.h"

namespace QuorUI {

CQuorAnchor::CQuorAnchor() {
    SetKind(KindAnchor);
}

std::unique_ptr<CQuorUIBase> CQuorAnchor::Clone() const {
    auto copy = std::make_unique<CQuorAnchor>();
    CopyBaseTo(*copy);
    return copy;
}

void CQuorAnchor::OnMouseMove(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    // A pressed link stays down while the mouse moves, and one already hot is not redrawn.
    if (!(GetState() & (StateHot | StateDown))) {
        SetStateFlag(StateHot);
        Invalidate();
    }
    CQuorUIBase::OnMouseMove(keys, point);
}

void CQuorAnchor::OnMouseLeave(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    SetStateFlag(StateNormal);
    Invalidate();
    CQuorUIBase::OnMouseLeave(keys, point);
}

void CQuorAnchor::OnLButtonDown(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    SetStateFlag(StateDown);
    Invalidate();
    CQuorUIBase::OnLButtonDown(keys, point);
}

void CQuorAnchor::OnLButtonUp(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    // Released elsewhere, the window has set the link back to normal.
    if (GetState() & StateDown) PostCommand(*this);
    ModifyState(StateNormal, StateDown);
    CQuorUIBase::OnLButtonUp(keys, point);
}

}  // namespace QuorUI
