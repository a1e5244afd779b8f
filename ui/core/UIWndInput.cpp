/*
 * Routes a window's mouse and keyboard input to the controls of its tree. Mouse calls hit-test the
 * tree and keep three roles apart: the control under the pointer, the one held by the left button
 * and the focused one. DialogKey gives keys their dialog meaning and answers whether it used them
 * up; KeyDown hands keys to the focused control and its parents. Focus changes meet in
 * SetFocusControl, which also updates the focus mark and the default button's look. The pointers
 * are not owned, so Forget must be called before a control goes.
 */
#include "ui/core/UIWndInput.h"

#include <algorithm>
#include <vector>

#include "ui/core/UIBase.h"
#include "ui/core/WindowLayout.h"

namespace QuorUI {

namespace {

// A control counts as inside itself, and null is inside nothing, so Forget can pass its fields
// unchecked.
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
    // The window reports one leaving per request. It is asked for once and again after MouseLeave
    // has cleared the flag.
    if (!tracking_) {
        sink_.TrackMouseLeave();
        tracking_ = true;
    }
    CQuorUIBase* hit = HitAt(point);
    if (hit != hot_) {
        // hot_ follows the pointer even while another control is held. Just the move itself is
        // redirected below.
        if (hot_ && hot_->IsEnabled()) hot_->OnMouseLeave(keys, point);
        hot_ = hit;
    }
    CQuorUIBase* target = hit;
    // While the button is down, the held control gets the moves wherever the pointer is, so
    // dragging goes on outside its rectangle.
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

// pressed_ stays: a held control still waits for its release when the pointer has left the window.
void CWindowInput::MouseLeave(unsigned keys, UIPoint point) {
    tracking_ = false;
    if (hot_ && hot_->IsEnabled()) hot_->OnMouseLeave(keys, point);
    hot_ = nullptr;
}

void CWindowInput::LButtonDown(unsigned keys, UIPoint point) {
    sink_.CloseDropDown();
    CQuorUIBase* hit = HitAt(point);
    // Taken off here because SetFocusControl removes the mark when the focus changes, and a click
    // on the control that already has it changes nothing.
    if (focus_) RemoveFocusIndicator(*focus_);
    // The mouse alone shows no focus mark, until the next key.
    cues_ = false;
    if (hit && hit->IsEnabled()) {
        SetFocusControl(hit, false);
        // Held and captured before the control's handler runs. If the handler removes the control,
        // Forget finds it in pressed_ and clears it.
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
        // Called after a release elsewhere too; the normal state set above tells the control that
        // it was no click. held is not used after this, since a click may remove the control.
        held->OnLButtonUp(keys, point);
    }
    pressed_ = nullptr;
    sink_.ReleaseMouse();
}

void CWindowInput::LButtonDblClk(unsigned keys, UIPoint point) {
    CQuorUIBase* hit = HitAt(point);
    // pressed_ is not set, so the release that follows a double click reaches no control.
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
    // With no usable focus, or with the focus on the root, the wheel goes straight to the root.
    const bool focusTried = focus_ && focus_ != root_ && focus_->IsEnabled();
    if (focusTried) used = focus_->OnMouseWheel(keys, delta, point);
    if (!used && focusTried) {
        CQuorUIBase* hit = HitAt(point);
        // Leaves out the focused control, which has refused already, and the root, whose turn
        // comes last.
        if (hit && hit != focus_ && hit != root_ && hit->IsEnabled()) used = hit->OnMouseWheel(keys, delta, point);
    }
    if (!used && root_) root_->OnMouseWheel(keys, delta, point);
}

bool CWindowInput::KeyDown(unsigned key, unsigned flags) {
    if (focus_ && focus_ != root_) {
        // Read before the handlers run, as one of them may move the focus or remove the control.
        // The answer tells the caller whether the key should go on to the window.
        const bool pass = focus_->PassesKeys();
        for (CQuorUIBase* c = focus_; c; c = c->GetParent()) {
            c->OnKeyDown(key, flags);
            if (c == root_) break;
        }
        return pass;
    }
    if (key == kKeyTab) {
        // With nothing focused, Tab enters the tree at its first stop.
        if (CQuorUIBase* first = NextFocusControl(root_, nullptr)) SetFocusControl(first, true);
        return false;
    }
    return true;
}

void CWindowInput::NextDialogControl(bool previous) {
    // A focused root is no stop in the order, so the search begins at the first or the last one.
    CQuorUIBase* from = focus_ == root_ ? nullptr : focus_;
    CQuorUIBase* next = previous ? PreviousFocusControl(root_, from) : NextFocusControl(root_, from);
    if (next) SetFocusControl(next, true);
}

void CWindowInput::SetFocusControl(CQuorUIBase* control, bool byKeyboard) {
    CQuorUIBase* old = focus_;
    if (old && old != control) {
        RemoveFocusIndicator(*old);
        old->Invalidate();
    }
    if (old != control) {
        // Set before both handlers are called, so that one asking for the focus sees the new
        // control.
        focus_ = control;
        if (old) old->OnKillFocus();
        if (control) control->OnSetFocus();
        if (control) RaiseAccEvent(*control, AccEvent::Focus);
    }
    // Once on, the marks stay for later focus changes of any origin until LButtonDown turns them
    // off.
    if (byKeyboard) cues_ = true;
    // Also runs when the focus stays where it is: tabbing in a window with a single stop still
    // brings the mark back after a click. The root gets no mark.
    if (control && control != root_) {
        if (cues_) AddFocusIndicator(*control);
        if (byKeyboard) sink_.EnsureVisible(control);
        control->Invalidate();
    }
    UpdateDefaultLook();
}

namespace {

// Buttons that take the default look: push buttons only.
bool IsPush(const CQuorUIBase* c) {
    return c && (c->DialogCode() & DlgPushButton) != 0;
}

// A control is shown when it and all its parents are visible. Null answers false, so search
// results can be passed in directly.
bool IsShown(const CQuorUIBase* c) {
    for (const CQuorUIBase* up = c; up; up = up->GetParent()) {
        if (!up->IsVisible()) return false;
    }
    return c != nullptr;
}

bool CanPress(const CQuorUIBase* c) {
    for (const CQuorUIBase* up = c; up; up = up->GetParent()) {
        if (!up->IsVisible() || !up->IsEnabled()) return false;
    }
    return c != nullptr;
}

// Depth first, in child order; the first match wins, hidden or not, and DialogKey checks
// visibility itself. A list or edit is tested but its inside is not searched.
CQuorUIBase* FindByCode(CQuorUIBase* root, unsigned flag) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        if (child->DialogCode() & flag) return child.get();
        if (child->GetKind() == KindListView || child->GetKind() == KindEdit) continue;
        if (CQuorUIBase* inner = FindByCode(child.get(), flag)) return inner;
    }
    return nullptr;
}

// Gathers matches in tree order, which is the order AccessKeyDown tries them in. A hidden child
// drops out with everything below it.
void CollectAccessKeyed(CQuorUIBase* root, wchar_t key, std::vector<CQuorUIBase*>& out) {
    for (const auto& child : root->Children()) {
        if (!child->IsVisible()) continue;
        if (child->AccessKey() == key) out.push_back(child.get());
        if (child->GetKind() == KindListView || child->GetKind() == KindEdit || child->GetKind() == KindComboBox)
            continue;
        CollectAccessKeyed(child.get(), key, out);
    }
}

}  // namespace

CQuorUIBase* CWindowInput::DefaultButton() const {
    return FindByCode(root_, DlgDefault);
}

CQuorUIBase* CWindowInput::CancelButton() const {
    return FindByCode(root_, DlgCancel);
}

void CWindowInput::UpdateDefaultLook() {
    // A focused push button takes the default look over, as Enter would press it. With the focus
    // in an edit the dialog's own default has it; tabbing to another push button moves it there,
    // and leaving gives it back.
    CQuorUIBase* want = IsPush(focus_) ? focus_ : DefaultButton();
    if (want == defaultShown_) return;
    if (defaultShown_) RemoveDefaultLook(*defaultShown_);
    defaultShown_ = want;
    if (want) AddDefaultLook(*want);
}

void CWindowInput::ShowCues() {
    if (cues_) return;
    cues_ = true;
    if (focus_ && focus_ != root_) AddFocusIndicator(*focus_);
}

bool CWindowInput::ArrowInGroup(bool forward) {
    const std::vector<CQuorUIBase*> group = RadioGroupOf(focus_);
    if (group.size() < 2) return false;
    std::size_t at = 0;
    while (at < group.size() && group[at] != focus_) ++at;
    // Wraps at both ends. In a group of three, forward from 2 gives (2 + 1) % 3 = 0 and back from
    // 0 gives (0 + 2) % 3 = 2. Adding the size less one keeps the unsigned index from going below
    // zero.
    CQuorUIBase* next = group[(at + (forward ? 1 : group.size() - 1)) % group.size()];
    SetFocusControl(next, true);
    // Moving in a group chooses, as Windows' automatic radio buttons do.
    next->PressByKey();
    return true;
}

bool CWindowInput::AccessKeyDown(wchar_t key) {
    std::vector<CQuorUIBase*> marked;
    CollectAccessKeyed(root_, key, marked);
    for (CQuorUIBase* c : marked) {
        // Several controls may share a key: one that is hidden or disabled is passed over, and the
        // next that can act takes it.
        if (!CanPress(c)) continue;
        if (c->DialogCode() & DlgButton) {
            // A push button is pressed where the focus is (as the dialog
            // manager clicks it); a check box or radio button takes the focus.
            if (!(c->DialogCode() & DlgPushButton)) SetFocusControl(c, true);
            c->PressByKey();
            return true;
        }
        if (c->IsTabStop() && c->GetKind() != KindPanel) {
            SetFocusControl(c, true);
            return true;
        }
        // A label: the stop that follows it.
        if (CQuorUIBase* stop = StopAfter(root_, c)) {
            SetFocusControl(stop, true);
            return true;
        }
    }
    return false;
}

// True means the key is used up; false lets it go on to the focused control. Codes such as
// DlgWantTab let a control keep a key that would otherwise steer the dialog.
bool CWindowInput::DialogKey(const KeyStroke& k) {
    if (!root_) return false;
    ShowCues();
    CQuorUIBase* focus = focus_ == root_ ? nullptr : focus_;
    const unsigned wants = focus ? focus->DialogCode() : 0;
    if (k.alt) {
        // Ctrl and Alt together are how AltGr arrives, which types characters on many keyboards.
        if (k.ctrl) return false;
        // Alt+Down and Alt+Up open a list that drops down, as F4 does.
        if ((k.key == kKeyDown || k.key == kKeyUp) && focus && (wants & DlgWantArrows)) {
            focus->OnKeyDown(kKeyF4, 0);
            return true;
        }
        // Key codes of letters and digits equal the capital letter or digit itself, so the code
        // serves as the access key without conversion.
        const bool letter = (k.key >= 'A' && k.key <= 'Z') || (k.key >= '0' && k.key <= '9');
        return letter && AccessKeyDown(static_cast<wchar_t>(k.key));
    }
    switch (k.key) {
        case kKeyTab:
            if (k.ctrl || (wants & DlgWantTab)) return false;
            NextDialogControl(k.shift);
            return true;
        case kKeyReturn: {
            // Ctrl+Enter breaks a line in a multi-line edit.
            if (k.ctrl || (wants & DlgWantEnter)) return false;
            if (focus && (wants & DlgButton)) {
                // A focused button that cannot be pressed still uses Enter up; the key does not
                // fall through to the default button.
                if (CanPress(focus)) focus->PressByKey();
                return true;
            }
            CQuorUIBase* target = DefaultButton();
            // A window whose default is not shown (a box with only 关闭)
            // takes its cancel instead.
            if (target && !IsShown(target)) target = CancelButton();
            if (!IsShown(target)) return false;
            if (CanPress(target)) target->PressByKey();
            return true;
        }
        case kKeyEscape: {
            if (wants & DlgWantEscape) return false;
            CQuorUIBase* cancel = CancelButton();
            if (IsShown(cancel)) {
                // A cancel that cannot be pressed now (a run that must end
                // first) makes Escape wait with it.
                if (CanPress(cancel)) cancel->PressByKey();
                return true;
            }
            // Without a visible cancel button, Escape closes the window the way its frame would.
            sink_.CloseByFrame();
            return true;
        }
        case kKeyLeft:
        case kKeyUp:
        case kKeyRight:
        case kKeyDown:
            if (k.ctrl || (wants & DlgWantArrows)) return false;
            // Outside a radio group, or in a group of one, this answers false and the arrow goes
            // on to the control.
            return ArrowInGroup(k.key == kKeyRight || k.key == kKeyDown);
        default:
            return false;
    }
}

// The fields are cleared for the control and whatever lies below it, without calling OnKillFocus
// on something that is going away. IsInside climbs the parent links, so they must still be intact.
void CWindowInput::Forget(CQuorUIBase* control) {
    if (!control) return;
    if (IsInside(hot_, control)) hot_ = nullptr;
    if (IsInside(pressed_, control)) pressed_ = nullptr;
    if (IsInside(focus_, control)) focus_ = nullptr;
    if (IsInside(defaultShown_, control)) defaultShown_ = nullptr;
    if (control == root_) root_ = nullptr;
}

}  // namespace QuorUI
