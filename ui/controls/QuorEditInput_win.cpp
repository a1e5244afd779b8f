// The edit's input and drawing: the host window's messages it takes from
// the message filter, and the text service drawn into the control's surface.
#include "ui/controls/QuorEditTextHost.h"

namespace QuorUI {

bool CQuorEdit::FilterMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam, std::intptr_t& result) {
    if (!service_ || !IsVisible() || !IsEnabled()) return false;
    TextService& s = *service_;
    const UINT msg = message;
    const auto w = static_cast<WPARAM>(wparam);
    const auto l = static_cast<LPARAM>(lparam);

    if (msg == WM_GETDLGCODE) {
        // Only the focused edit speaks for the window, to whoever asks the
        // system's way (the window's own keyboard rules ask DialogCode).
        // Enter and Escape stay with the window except in a writable
        // multi-line edit, where Ctrl+Enter breaks a line; Tab moves through
        // the toolkit's own focus order.
        if (!HasFocus()) return false;
        const bool lines = (style_ & EditMultiLine) && !(style_ & EditReadOnly);
        result = lines ? DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL
                       : DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTTAB;
        return true;
    }
    if (IsWheel(msg) && !(GET_KEYSTATE_WPARAM(w) & kWheelKeyFlag)) return false;

    if (IsMouseMessage(msg) || msg == WM_SETCURSOR) {
        const bool pressed = IsPressed();
        POINT pt{};
        if (msg == WM_SETCURSOR) {
            GetCursorPos(&pt);
            ScreenToClient(s.Host(), &pt);
        } else {
            pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            if (IsWheel(msg)) ScreenToClient(s.Host(), &pt);
        }
        const UIPoint at{pt.x, pt.y};
        bool overChild = false;
        if (!pressed) {
            if (IsButtonMessage(msg)) {
                CQuorUIBase* root = this;
                while (root->GetParent()) root = root->GetParent();
                // The placeholder lies over the text: a press on it is a
                // press on the edit, and the window must not focus the hint.
                CQuorUIBase* hit = HitTest(root, at, true);
                if (!Contains(this, hit)) return false;
                overChild = hit != this && !Contains(vscroll_, hit);
            }
            if (!GetRect().Contains(at)) return false;
            if (vscroll_ && vscroll_->IsVisible() && vscroll_->GetRect().Contains(at)) return false;
        }
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN) {
            // A press is no keyboard move: the dotted indicator goes.
            if (CQuorUIBase* focus = HostBridge().FocusControl(GetHost())) RemoveFocusIndicator(*focus);
            SetFocus();
        }
        if (msg == WM_SETCURSOR) {
            const RECT client = ToRect(inset_);
            s.services->OnTxSetCursor(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr, &client, pt.x, pt.y);
            return false;
        }
        HRESULT hr = S_FALSE;
        result = s.Send(msg, w, l, &hr);
        // Presses stay with the window (focus, pressed control, capture);
        // the moves of a drag inside the text are the edit's alone.
        return overChild || (hr == S_OK && pressed && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP);
    }

    const bool keyboard = msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSCHAR ||
                          msg == WM_UNICHAR || IsImeMessage(msg);
    if (keyboard) {
        if (!HasFocus()) return false;
        const bool ctrl = KeyHeld(VK_CONTROL);
        const bool shift = KeyHeld(VK_SHIFT);
        const auto flags = static_cast<unsigned>(l);
        EditKeyVerdict verdict = EditKeyVerdict::PassOn;
        if (msg == WM_KEYDOWN)
            verdict = OnEditKey(EditKeyMessage::KeyDown, static_cast<unsigned>(w), flags, ctrl, shift);
        if (msg == WM_KEYUP) verdict = OnEditKey(EditKeyMessage::KeyUp, static_cast<unsigned>(w), flags, ctrl, shift);
        if (msg == WM_CHAR || msg == WM_IME_CHAR) {
            verdict = OnEditKey(EditKeyMessage::Char, static_cast<unsigned>(w), flags, ctrl, shift);
        }
        if (verdict == EditKeyVerdict::LineBreak) {
            s.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r"));
        }
        if (verdict != EditKeyVerdict::PassOn) {
            result = 0;
            return true;
        }
        HRESULT hr = S_FALSE;
        result = s.Send(msg, w, l, &hr);
        // A service that does not take composed characters gets them typed.
        if (msg == WM_IME_CHAR && hr != S_OK) result = s.Send(WM_CHAR, w, l, &hr);
        return msg == WM_CHAR || msg == WM_IME_CHAR || hr == S_OK;
    }

    if (msg == WM_HELP) {
        s.Send(msg, w, l);
        return false;
    }
    if (msg == WM_TIMER && s.timers.count(static_cast<UINT>(w))) {
        result = s.Send(msg, w, l);
        return true;
    }
    return false;
}

void CQuorEdit::Paint(UISurface& target, const UIRect& update) {
    CQuorUIBase::Paint(target, update);
    const UIRect rect = GetRect();
    if (!service_ || !IsVisible() || rect.IsEmpty()) return;
    UIRect clip = Intersect(update, rect);
    if (clip.IsEmpty()) clip = rect;
    // Where the control lies in the target, as the base paint placed it.
    const CQuorUIBase* parent = GetParent();
    const bool parentIsRoot = !parent || !parent->GetParent();
    const int dx = parentIsRoot ? 0 : -parent->GetRect().left;
    const int dy = parentIsRoot ? 0 : -parent->GetRect().top;

    if (service_->formatEnabled != IsEnabled()) {
        // Enabling reaches descendants without a call to them: follow it here.
        service_->BuildFormats();
        service_->services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
        // The text already there keeps its colour unless told.
        CHARFORMATW colour{};
        colour.cbSize = sizeof(colour);
        colour.dwMask = CFM_COLOR;
        colour.crTextColor = service_->charFormat.crTextColor;
        service_->Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&colour));
    }
    UISurface& own = service_->drawSurface;
    if (!own.IsValid() || own.Width() != rect.Width() || own.Height() != rect.Height()) {
        if (!own.Create(rect.Width(), rect.Height())) return;
    }
    const UIRect local = clip.Offset(-rect.left, -rect.top);
    own.Copy(local, target, {clip.left + dx, clip.top + dy});

    // The service draws in host client coordinates; move the surface's origin
    // so that they land on its pixels.
    HDC dc = static_cast<HDC>(own.NativeDC());
    POINT oldOrigin{};
    SetViewportOrgEx(dc, -rect.left, -rect.top, &oldOrigin);
    // The service draws whole lines: a line scrolled half out of view must
    // not spill over the border.
    const int savedDc = SaveDC(dc);
    IntersectClipRect(dc, inset_.left, inset_.top, inset_.right, inset_.bottom);
    const RECTL bounds{inset_.left, inset_.top, inset_.right, inset_.bottom};
    RECT updateRect = ToRect(clip);
    service_->services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &updateRect,
                               nullptr, 0, TXTVIEW_ACTIVE);
    RestoreDC(dc, savedDc);
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    GdiFlush();
    target.Copy(clip.Offset(dx, dy), own, {local.left, local.top});
}

}  // namespace QuorUI
