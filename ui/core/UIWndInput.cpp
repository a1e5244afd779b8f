#include "ui/core/UIWndInput.h"

#include "ui/core/UIBase.h"
#include "ui/core/WindowLayout.h"

namespace QuorUI {

namespace {

bool IsInside(const CQuorUIBase* control, const CQuorUIBase* ancestor) {
    for (const CQuorUIBase* c = control; c; c = c->GetParent()) {
        if (c == ancestor) return true;
    }
    return false;
}

}  // namespace

CQuorUIBase* CWindowInput::HitAt(UIPoint point) const {
    return CQuorUIBase::HitTest(root_, point, true);
}

void CWindowInput::MouseMove(unsigned keys, UIPoint point) {
    if (!tracking_) {
        sink_.TrackMouseLeave();
        tracking_ = true;
    }
    CQuorUIBase* hit = HitAt(point);
    if (hit != hot_) {
        if (hot_ && hot_->IsEnabled()) hot_->OnMouseLeave(keys, point);
        hot_ = hit;
    }
    CQuorUIBase* target = hit;
    if (pressed_) {
        if (hit != pressed_) {
            target = pressed_;
        } else if (!(pressed_->GetState() & (StateDown | StateDisable))) {
            // Back over the held control: it shows pressed again.
            pressed_->SetStateFlag(StateMoving);
            pressed_->SetStateFlag(StateDown);
            pressed_->Invalidate();
        }
    }
    if (target && target->IsEnabled()) target->OnMouseMove(keys, point);
}

void CWindowInput::MouseLeave(unsigned keys, UIPoint point) {
    tracking_ = false;
    if (hot_ && hot_->IsEnabled()) hot_->OnMouseLeave(keys, point);
    hot_ = nullptr;
}

void CWindowInput::LButtonDown(unsigned keys, UIPoint point) {
    sink_.CloseDropDown();
    CQuorUIBase* hit = HitAt(point);
    if (focus_) RemoveFocusIndicator(*focus_);
    if (hit && hit->IsEnabled()) {
        SetFocusControl(hit, false);
        pressed_ = hit;
        sink_.CaptureMouse();
        hit->OnLButtonDown(keys, point);
        return;
    }
    // A disabled control takes nothing: the root is focused and held, and
    // gets the release.
    SetFocusControl(root_, false);
    pressed_ = root_;
    sink_.CaptureMouse();
}

void CWindowInput::LButtonUp(unsigned keys, UIPoint point) {
    if (CQuorUIBase* held = pressed_) {
        if (HitAt(point) != held && held->IsEnabled()) {
            // Released away from it: no longer down, so no click.
            held->SetStateFlag(StateNormal);
            held->Invalidate();
        }
        held->OnLButtonUp(keys, point);
    }
    pressed_ = nullptr;
    sink_.ReleaseMouse();
}

void CWindowInput::LButtonDblClk(unsigned keys, UIPoint point) {
    CQuorUIBase* hit = HitAt(point);
    if (hit && hit->IsEnabled()) hit->OnLButtonDblClk(keys, point);
}

void CWindowInput::RButtonDown(unsigned keys, UIPoint point) {
    sink_.CloseDropDown();
    CQuorUIBase* hit = HitAt(point);
    if (hit && hit->IsEnabled()) hit->OnRButtonDown(keys, point);
}

void CWindowInput::RButtonUp(unsigned keys, UIPoint point) {
    CQuorUIBase* hit = HitAt(point);
    if (hit && hit->IsEnabled()) hit->OnRButtonUp(keys, point);
}

void CWindowInput::RButtonDblClk(unsigned keys, UIPoint point) {
    CQuorUIBase* hit = HitAt(point);
    if (hit && hit->IsEnabled()) hit->OnRButtonDblClk(keys, point);
}

void CWindowInput::MouseWheel(unsigned keys, short delta, UIPoint point) {
    // The focused control first; a wheel it lets pass goes to the control
    // under the pointer (a list's row hands it to its list), then the root.
    // A button clicked last must not leave the list under the pointer deaf
    // to the wheel.
    bool used = false;
    const bool focusTried = focus_ && focus_ != root_ && focus_->IsEnabled();
    if (focusTried) used = focus_->OnMouseWheel(keys, delta, point);
    if (!used && focusTried) {
        CQuorUIBase* hit = HitAt(point);
        if (hit && hit != focus_ && hit != root_ && hit->IsEnabled()) used = hit->OnMouseWheel(keys, delta, point);
    }
    if (!used && root_) root_->OnMouseWheel(keys, delta, point);
}

bool CWindowInput::KeyDown(unsigned key, unsigned flags) {
    if (focus_ && focus_ != root_) {
        const bool pass = focus_->PassesKeys();
        for (CQuorUIBase* c = focus_; c; c = c->GetParent()) {
            c->OnKeyDown(key, flags);
            if (c == root_) break;
        }
        return pass;
    }
    if (key == kKeyTab) {
        if (CQuorUIBase* first = NextFocusControl(root_, nullptr)) SetFocusControl(first, true);
        return false;
    }
    return true;
}

void CWindowInput::NextDialogControl(bool previous) {
    CQuorUIBase* from = focus_ == root_ ? nullptr : focus_;
    CQuorUIBase* next = previous ? PreviousFocusControl(root_, from) : NextFocusControl(root_, from);
    if (next) SetFocusControl(next, true);
}

void CWindowInput::SetFocusControl(CQuorUIBase* control, bool byKeyboard) {
    CQuorUIBase* old = focus_;
    if (old && old != control) RemoveFocusIndicator(*old);
    if (old != control) {
        focus_ = control;
        if (old) old->OnKillFocus();
        if (control) control->OnSetFocus();
        if (control) RaiseAccEvent(*control, AccEvent::Focus);
    }
    if (byKeyboard && control && control != root_) {
        AddFocusIndicator(*control);
        sink_.EnsureVisible(control);
    }
}

void CWindowInput::Forget(CQuorUIBase* control) {
    if (!control) return;
    if (IsInside(hot_, control)) hot_ = nullptr;
    if (IsInside(pressed_, control)) pressed_ = nullptr;
    if (IsInside(focus_, control)) focus_ = nullptr;
    if (control == root_) root_ = nullptr;
}

}  // namespace QuorUI
