// The skinned frame of a window: the non-client messages while the frame
// shows, its caption buttons, the system menu and commands, and toolkit
// maximise and restore.
#include "ui/core/UIWndImpl.h"

#include "runtime/win/Handles.h"
#include "ui/core/NcHitTest.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/WindowShadow.h"

namespace QuorUI {

// True while the root has a frame and that frame is visible. NcActivate and SetText run with and
// without the skin, and ask here whether the frame is ours to repaint. root_ is used unchecked, so
// the tree must be attached.
bool CUIWnd::Handlers::Framed(const CUIWnd& w) {
    const CQuorFrame* frame = w.root_->GetFrame();
    return frame && frame->IsVisible();
}

// --- maximise and restore ---

void CUIWnd::ToolkitMaximise() {
    HWND hwnd = Hwnd(Handle());
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // A failed monitor query returns before anything has changed, so placement, button and shadow
    // still agree with the window.
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) return;
    // The present rectangle is handed over before SetWindowPos, because afterwards the window
    // could no longer tell it. rcWork leaves the taskbar free.
    const UIRect target = placement_.Maximise(WindowRectOf(hwnd), RectOf(mi.rcWork));
    if (CQuorFrame* frame = root_ ? root_->GetFrame() : nullptr) {
        // The same call as in ToolkitRestore with the two states swapped. A skin without this
        // button is allowed.
        if (CQuorUIBase* max = frame->FindChild(L"btnSysmax")) max->ModifyState(StateChecked, StateUnchecked);
    }
    // A maximised window has no shadow: it would lie off the work area's
    // edges, and drawing its layered image at the screen's size took the
    // longest part of maximising.
    if (CWindowShadow* shadow = root_ ? root_->GetShadow() : nullptr) shadow->HideShadow();
    ::SetWindowPos(hwnd, nullptr, target.left, target.top, target.Width(), target.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Undoes ToolkitMaximise. The shadow comes last: ShowShadowBehind refuses a window that still
// counts as maximised, and the shadow should meet the window at its final rectangle.
void CUIWnd::ToolkitRestore() {
    HWND hwnd = Hwnd(Handle());
    if (CQuorFrame* frame = root_ ? root_->GetFrame() : nullptr) {
        if (CQuorUIBase* max = frame->FindChild(L"btnSysmax")) max->ModifyState(StateUnchecked, StateChecked);
    }
    const UIRect r = placement_.Restore();
    ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowShadowBehind();
}

void CUIWnd::ShowShadowBehind() {
    HWND hwnd = Hwnd(Handle());
    CWindowShadow* shadow = root_ ? root_->GetShadow() : nullptr;
    // A hidden, minimised or maximised window gets neither a shadow nor the timer, so callers may
    // call this after any change without checking first.
    if (shadow == nullptr || !::IsWindowVisible(hwnd) || ::IsIconic(hwnd) || IsToolkitMaximised()) return;
    shadow->ShowShadow();
    // The shadow maps above the window that is up already (Wine stacks an
    // unmanaged window that maps over the others): the window goes back
    // above it once that has happened.
    ::SetTimer(hwnd, kShadowRestackTimer, 30, nullptr);
}

// --- caption buttons and system commands ---

std::intptr_t CUIWnd::OnNcLButtonDown(int hit, std::intptr_t lp) {
    HWND hwnd = Hwnd(Handle());
    // Runs for every hit code, before the early returns below: a press anywhere on the frame takes
    // the focus from the controls and closes an open list.
    input_->SetFocusControl(nullptr, false);
    CloseDropDown();
    CQuorFrame* frame = root_->GetFrame();
    switch (hit) {
        case HTSYSMENU:
            // The menu waits for the double-click time, so that a second click can still come.
            // NcLButtonDblClk stops this timer; if it runs out, SystemMenuTimer opens the menu.
            if (impl_->hasSysMenu) ::SetTimer(hwnd, kSystemMenuTimer, ::GetDoubleClickTime(), nullptr);
            return 0;
        // These codes stand for children of the frame and go on to the press below the switch. The
        // other cases return from inside it.
        case HTCLOSE:
        case HTMAXBUTTON:
        case HTMINBUTTON:
        case HTHELP:
        case NcObject:
            break;
        case HTCAPTION:
            // A maximised window stays where it is, as the system's own do
            // (a double click on the caption still restores it).
            if (IsToolkitMaximised()) return 0;
            return CallPrevious(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lp);
        default:
            // Caption and sizing areas: the OS moves and sizes the window.
            return CallPrevious(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lp);
    }
    // lp holds screen coordinates, the frame's children lie in window coordinates. With the window
    // at (100, 50), a click at (130, 60) is tested at (30, 10). The signed GET_X_LPARAM matters on
    // monitors left of or above the primary one, where values are negative.
    const UIRect w = WindowRectOf(hwnd);
    CQuorUIBase* child = CQuorUIBase::HitTest(frame, {GET_X_LPARAM(lp) - w.left, GET_Y_LPARAM(lp) - w.top}, true);
    // A disabled caption button neither presses nor acts.
    if (!child || child == frame || !child->IsEnabled()) return 0;
    // Blocks until the press is decided. False means the button was let go elsewhere or the press
    // was broken off, and then no command follows.
    if (!RunFrameButtonLoop(child)) return 0;
    switch (hit) {
        case HTMINBUTTON:
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lp);
            break;
        case HTMAXBUTTON:
            // Maximise and restore are done directly, while minimise and close are sent as
            // WM_SYSCOMMAND and so take the same way as a choice from the system menu.
            if (IsToolkitMaximised()) {
                ToolkitRestore();
            } else {
                ToolkitMaximise();
            }
            break;
        case HTCLOSE:
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
            break;
        // HTHELP and NcObject send no command here; what they do has to happen in the child's own
        // button handlers, which the loop has called.
        default:
            break;
    }
    return 0;
}

// A modal loop for one press of a caption button. It ends with the release of the left button, the
// loss of the capture, WM_QUIT or a failed GetMessage, and answers true just for a release over
// the child.
bool CUIWnd::RunFrameButtonLoop(CQuorUIBase* child) {
    HWND hwnd = Hwnd(Handle());
    // Forgetting the hot child makes the next NcMouseMove treat the button under the pointer as
    // newly entered, so it turns hot again after the press.
    impl_->ncHot = nullptr;
    const UIRect w0 = WindowRectOf(hwnd);
    POINT start{};
    ::GetCursorPos(&start);
    child->OnLButtonDown(0, {start.x - w0.left, start.y - w0.top});
    child->SetStateFlag(StateDown);
    child->Update();
    ::SetCapture(hwnd);
    bool clicked = false;
    MSG msg;
    CStallMeter::LoopScope buttonLoop;
    // The capture is the loop's condition because a dispatched message can take it away, for
    // instance when another window opens. The press is then over without a click.
    while (::GetCapture() == hwnd) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessage has removed WM_QUIT from the queue. It is posted again with its exit code, or
        // the outer message loop would never learn that the program should end.
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        // Painting, timers and other messages go on as usual during the press. Mouse moves and the
        // release are used up here and do not reach a window procedure.
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            continue;
        }
        // Read anew for each mouse message, since a message dispatched in between may have moved
        // the window. msg.pt is in screen coordinates, whereas lParam would be relative to the
        // client area.
        const UIRect w = WindowRectOf(hwnd);
        const UIPoint p{msg.pt.x - w.left, msg.pt.y - w.top};
        const bool over = child->GetRect().Contains(p);
        // Sliding off shows the button normal, sliding back shows it down. The tests for StateDown
        // keep a move that crosses no edge from repainting, and none of these branches ends the
        // press.
        if (msg.message == WM_MOUSEMOVE) {
            if (over && (child->GetState() & StateHot)) {
                child->OnMouseMove(0, p);
            } else if (over && !(child->GetState() & StateDown)) {
                child->SetStateFlag(StateDown);
                child->Update();
            } else if (!over && (child->GetState() & StateDown)) {
                child->OnMouseLeave(0, p);
                child->SetStateFlag(StateNormal);
                child->Update();
            }
            continue;
        }
        if (over) {
            child->OnLButtonUp(0, p);
            clicked = true;
        }
        break;
    }
    // Released only if still ours: a window that took the capture meanwhile keeps it. The caller
    // sends its command after this, so minimising or closing does not run under the capture.
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    // OnLButtonUp may have disabled the button; setting it to normal would make it look usable
    // again.
    if (!(child->GetState() & StateDisable)) child->SetStateFlag(StateNormal);
    child->Update();
    return clicked;
}

std::intptr_t CUIWnd::OnSysCommand(std::uintptr_t wp, std::intptr_t lp) {
    HWND hwnd = Hwnd(Handle());
    CWindowShadow* shadow = root_->GetShadow();
    // Lives to the end of the function, so it spans the CallPrevious calls that minimise and
    // restore. The user's setting comes back when the function returns.
    ScopedNoMinAnimation quiet(shadow != nullptr);
    // The system uses the low four bits of wp for itself: dragging by the caption arrives as
    // 0xF012, and 0xF012 & 0xFFF0 is 0xF010, SC_MOVE. The full wp is what goes on to CallPrevious.
    switch (wp & 0xFFF0) {
        case SC_MOVE: {
            // The system's move loop runs inside this call, so the window is at its final place
            // when the shadows are aligned. The walk up GetParent then realigns the shadows of
            // visible parents and owners too.
            const std::intptr_t result = CallPrevious(WM_SYSCOMMAND, wp, lp);
            if (shadow) shadow->MoveShadow();
            for (HWND up = ::GetParent(hwnd); up; up = ::GetParent(up)) {
                CUIWnd* owner = FromHandle(up);
                if (owner && owner->Root() && owner->Root()->GetShadow() && ::IsWindowVisible(up)) {
                    owner->Root()->GetShadow()->MoveShadow();
                }
            }
            return result;
        }
        case SC_MINIMIZE:
            // The state before minimising is noted here, and SC_RESTORE reads it back through
            // RestoreFromMinimised. The shadow goes before the window does, so it is not left
            // alone on the screen.
            placement_.Minimise();
            if (shadow) shadow->HideShadow();
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
        case SC_MAXIMIZE:
            // Not passed on: to the OS the window stays a normal one that merely has the size of
            // the work area.
            ToolkitMaximise();
            return 0;
        case SC_RESTORE: {
            // Asked before IsToolkitMaximised, since a window can have been maximised when it was
            // minimised. Such a window comes back maximised, with its button checked again, and
            // needs a second restore to become normal.
            if (::IsIconic(hwnd)) {
                if (placement_.RestoreFromMinimised() == WindowState::Maximised) {
                    if (CQuorUIBase* max = root_->GetFrame()->FindChild(L"btnSysmax")) {
                        max->ModifyState(StateChecked, StateUnchecked);
                    }
                }
                // The OS must bring the window back first, because ShowShadowBehind does nothing
                // for a minimised one. It also leaves out the shadow if the window returns
                // maximised.
                const std::intptr_t result = CallPrevious(WM_SYSCOMMAND, wp, lp);
                ShowShadowBehind();
                return result;
            }
            if (IsToolkitMaximised()) {
                ToolkitRestore();
                return 0;
            }
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
        }
        default:
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
    }
}

// --- handlers ---

std::intptr_t CUIWnd::Handlers::DrawCaption(CUIWnd&, unsigned, WPARAM, LPARAM) {
    // Ends the message without CallPrevious, which keeps the system from drawing its own caption
    // over the skin.
    return 0;
}

// lp carries the screen position of the menu. With TPM_RETURNCMD the choice comes back as the
// result, and 0 means the menu was dismissed. The command is posted, so it runs after this handler
// has returned.
std::intptr_t CUIWnd::Handlers::PopupSystemMenu(CUIWnd& w, unsigned, WPARAM, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    HMENU menu = ::GetSystemMenu(hwnd, FALSE);
    CStallMeter::LoopScope menuLoop;
    const UINT cmd =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), 0, hwnd, nullptr);
    if (cmd) ::PostMessageW(hwnd, WM_SYSCOMMAND, cmd, 0);
    return 0;
}

bool CUIWnd::Handlers::SystemMenuTimer(CUIWnd& w, WPARAM id) {
    if (id != kSystemMenuTimer) return false;
    // Windows timers repeat until killed, and the menu runs its own message loop. The timer is
    // therefore stopped first, or it would fire again while the menu is open.
    HWND hwnd = Hwnd(w.Handle());
    ::KillTimer(hwnd, kSystemMenuTimer);
    POINT pt{};
    ::GetCursorPos(&pt);
    ::SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    // The menu opens where the pointer is now, not where the click was. MAKELPARAM keeps 16 bits
    // of each value: -20 becomes 0xFFEC, which GET_X_LPARAM reads as -20 again.
    w.WindowProc(kMsgPopupSystemMenu, 0, MAKELPARAM(pt.x, pt.y));
    ::InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

std::intptr_t CUIWnd::Handlers::NcActivate(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    if (CWindowShadow* shadow = w.root_->GetShadow()) shadow->MoveShadow();
    // Without the skin the system draws its own caption. With it the previous procedure is left
    // out, as it would paint that caption over ours.
    if (!Framed(w)) return w.CallPrevious(message, wp, lp);
    w.active_ = wp != FALSE;
    ::RedrawWindow(Hwnd(w.Handle()), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
    // TRUE lets the change go on; answering FALSE to a deactivation would hold it up.
    return TRUE;
}

std::intptr_t CUIWnd::Handlers::SetText(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // The text is stored as given first, and this call's result is what the sender gets, even if a
    // second call below replaces the text.
    const std::intptr_t result = w.CallPrevious(message, wp, lp);
    CQuorFrame* frame = w.root_->GetFrame();
    if (frame && lp) {
        // When the frame answers with a text of its own, that one is stored over the first.
        // CallPrevious is used rather than a new message, which would enter this handler again.
        // resolved keeps the string alive during the call.
        if (auto resolved = frame->TakeWindowText(reinterpret_cast<const wchar_t*>(lp))) {
            w.CallPrevious(message, wp, reinterpret_cast<LPARAM>(resolved->c_str()));
        }
        if (Framed(w)) ::RedrawWindow(Hwnd(w.Handle()), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
    }
    return result;
}

// Turns the window rectangle into the client rectangle in place. With borders of 4, 30, 4 and 4, a
// window from (0, 0) to (400, 300) gets a client area from (4, 30) to (396, 296).
std::intptr_t CUIWnd::Handlers::NcCalcSize(CUIWnd& w, unsigned, WPARAM, LPARAM lp) {
    auto* r = reinterpret_cast<RECT*>(lp);  // rgrc[0] when wp is TRUE
    const FrameBorders& b = w.root_->GetFrame()->Borders();
    r->left += b.left;
    r->top += b.top;
    r->right -= b.right;
    r->bottom -= b.bottom;
    // A window smaller than its borders gets an empty client area, not an inverted one: 6 wide
    // with 4 on both sides gives left 4 and right 2, and right is set to 4.
    if (r->right < r->left) r->right = r->left;
    if (r->bottom < r->top) r->bottom = r->top;
    return 0;
}

// Draws the entire frame into an image and copies it in one go, so no half-drawn frame is seen.
// The update region in wp is ignored.
std::intptr_t CUIWnd::Handlers::NcPaint(CUIWnd& w, unsigned, WPARAM, LPARAM) {
    HWND hwnd = Hwnd(w.Handle());
    const WindowMetrics m = MetricsOf(hwnd);
    UISurface image;
    if (!image.Create(m.window.Width(), m.window.Height())) return 0;
    // Always the active look: the inactive edges only shape the region of
    // shaped windows.
    w.root_->GetFrame()->Render(image, true);
    sys::win::WindowDC dc(hwnd, sys::win::WindowDC::Area::Whole);
    UISurface screen;
    screen.Attach(dc.Get(), m.window.Width(), m.window.Height());
    // The image covers the client area as well, so that part is cut out of the copy or the frame
    // would wipe the controls. A window DC starts at the window's corner, as m.client does.
    screen.ExcludeClip(m.client);
    screen.Copy({0, 0, m.window.Width(), m.window.Height()}, image, {0, 0});
    screen.ClearClip();
    return 0;
}

// Gathers what NcHitTest needs, with the point moved into window coordinates. The system passes
// the answer on as wp of the non-client mouse messages, which is the hit code OnNcLButtonDown
// switches on.
std::intptr_t CUIWnd::Handlers::HitTestFrame(CUIWnd& w, unsigned, WPARAM, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    const WindowMetrics m = MetricsOf(hwnd);
    CQuorFrame* frame = w.root_->GetFrame();
    NcHitQuery q;
    q.window = {m.window.Width(), m.window.Height()};
    q.borders = frame->Borders();
    q.point = {GET_X_LPARAM(lp) - m.window.left, GET_Y_LPARAM(lp) - m.window.top};
    q.minimised = ::IsIconic(hwnd) != FALSE;
    // The toolkit's own state is asked, since IsZoomed knows nothing of a window that SetWindowPos
    // made large.
    q.maximised = w.IsToolkitMaximised();
    q.sizingBand = frame->SizeBand();
    q.hasCaption = w.impl_->hasCaption;
    q.hasThickFrame = w.impl_->hasThickFrame;
    q.frame = frame;
    return NcHitTest(q);
}

std::intptr_t CUIWnd::Handlers::NcMouseMove(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    Impl& impl = *w.impl_;
    CQuorFrame* frame = w.root_->GetFrame();
    const WindowMetrics m = MetricsOf(hwnd);
    const UIPoint p{GET_X_LPARAM(lp) - m.window.left, GET_Y_LPARAM(lp) - m.window.top};
    CQuorUIBase* hit = CQuorUIBase::HitTest(frame, p, true);
    // The frame itself means bare border or caption, which has no hot look.
    if (hit == frame) hit = nullptr;
    if (hit != impl.ncHot) {
        if (CQuorUIBase* old = impl.ncHot) {
            if (old->IsEnabled()) {
                old->OnMouseLeave(0, p);
                if (!(old->GetState() & StateDisable)) old->SetStateFlag(StateNormal);
                old->Invalidate();
            }
        }
        // A disabled child is remembered too, though it is not shown hot; further moves over it
        // then count as no change.
        impl.ncHot = hit;
        if (hit && hit->IsEnabled()) {
            hit->SetStateFlag(StateHot);
            hit->OnMouseMove(0, p);
            hit->Invalidate();
        }
    }
    // TrackMouseEvent reports one leaving and then stops. The flag avoids asking on each move,
    // NcMouseLeave clears it, and a failed request is tried again with the next move.
    if (!impl.ncTracking) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        impl.ncTracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::NcMouseLeave(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    Impl& impl = *w.impl_;
    impl.ncTracking = false;
    if (CQuorUIBase* old = impl.ncHot) {
        // Cleared before the control is called, so a handler that leads back here finds nothing
        // hot.
        impl.ncHot = nullptr;
        if (old->IsEnabled()) {
            old->OnMouseLeave(0, {});
            old->SetStateFlag(StateNormal);
            old->Invalidate();
        }
    }
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::NcLButtonDown(CUIWnd& w, unsigned, WPARAM wp, LPARAM lp) {
    return w.OnNcLButtonDown(static_cast<int>(wp), lp);
}

std::intptr_t CUIWnd::Handlers::NcLButtonDblClk(CUIWnd& w, unsigned, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    ::KillTimer(hwnd, kSystemMenuTimer);
    if (::IsIconic(hwnd)) {
        ::ShowWindow(hwnd, SW_RESTORE);
        return 0;
    }
    // A window without a sizing border does not maximise by double click; for it the click is
    // swallowed below.
    if (wp == HTCAPTION && w.impl_->hasThickFrame) {
        if (w.IsToolkitMaximised()) {
            w.ToolkitRestore();
        } else {
            w.ToolkitMaximise();
        }
        return 0;
    }
    if (wp == HTVSCROLL || wp == HTHSCROLL) {
        ::SendMessageW(hwnd, WM_SYSCOMMAND, wp == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL, lp);
        return 0;
    }
    // Windows sends the double click in place of the second press, so a quick second click on a
    // caption button does not start the button loop again.
    return 0;
}

std::intptr_t CUIWnd::Handlers::SysCommand(CUIWnd& w, unsigned, WPARAM wp, LPARAM lp) {
    return w.OnSysCommand(wp, lp);
}

}  // namespace QuorUI
