// The client side of a skinned window: back-buffered painting, layered
// (shadow) windows, sizing and layout, shaped regions, and the mouse,
// keyboard, timer and show messages handed to the input router and the
// controls.
#include "ui/core/UIWndImpl.h"

#include <algorithm>
#include <map>
#include <string>

#include "runtime/win/Handles.h"
#include "ui/core/FirstPaint.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIDump.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

// A layered window shows the picture last given to UpdateLayeredWindow, so OnSize and the paint
// handler both come here for a shadow root. The whole tree is rendered into a temporary surface
// each time; a client area without size is left alone.
void CUIWnd::PaintLayered() {
    HWND hwnd = Hwnd(Handle());
    if (!root_) return;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    UISurface surface;
    if (client.right <= 0 || client.bottom <= 0 || !surface.Create(client.right, client.bottom)) return;
    // The controls go first: whatever handles kMsgBeforePaint draws on top of them, before the
    // picture is shown.
    root_->Paint(surface, {0, 0, client.right, client.bottom});
    ::SendMessageW(hwnd, kMsgBeforePaint, reinterpret_cast<WPARAM>(surface.NativeDC()), 0);
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    POINT dst{window.left, window.top};
    SIZE size{client.right, client.bottom};
    POINT src{0, 0};
    // Constant alpha 255 leaves the opacity to the pixels, whose colours the system expects
    // premultiplied by their alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, nullptr, &dst, &size, static_cast<HDC>(surface.NativeDC()), &src, 0, &blend, ULW_ALPHA);
}

namespace {

// Rows of pixels that are not the key colour (red 255, green at most 16,
// blue 255) make the region of a shaped window.
HRGN RegionFromImage(const UISurface& image) {
    // Not held by a GdiObject like the runs below: OnSize passes it to SetWindowRgn, after which
    // the system owns it.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const std::uint32_t* pixels = image.Pixels();
    if (!pixels) return region;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * image.Stride();
        int x = 0;
        while (x < image.Width()) {
            auto isKey = [&](int i) {
                const std::uint32_t p = row[i];
                // Alpha is ignored: 0xFFFF10FF is the key colour, 0xFFFF11FF is not, its green
                // being 17.
                return ((p >> 16) & 0xFF) == 255 && ((p >> 8) & 0xFF) <= 16 && (p & 0xFF) == 255;
            };
            while (x < image.Width() && isKey(x)) ++x;
            // Of six pixels key, key, a, b, key, c the loop adds the runs 2 to 4 and 5 to 6, right
            // end excluded.
            const int start = x;
            while (x < image.Width() && !isKey(x)) ++x;
            if (x > start) {
                sys::win::GdiObject<HRGN> run(::CreateRectRgn(start, y, x, y + 1));
                ::CombineRgn(region, region, run.Get(), RGN_OR);
            }
        }
    }
    return region;
}

}  // namespace

void CUIWnd::OnSize(unsigned type, int cx, int cy) {
    HWND hwnd = Hwnd(Handle());
    CQuorWnd& root = *root_;
    CQuorFrame* frame = root.GetFrame();
    const bool framed = frame && frame->IsVisible();
    const UIRect client{0, 0, cx, cy};
    if (client.Width() != root.GetRect().Width() || client.Height() != root.GetRect().Height()) {
        // Only marked here; the buffer itself is made anew by the next Paint.
        impl_->backNeedsBitmap = true;
    }
    root.SetRect(client);
    UISurface none;
    root.PrepareBackground(none);
    root.LayoutChildren(type, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    root.Invalidate();
    ::InvalidateRect(hwnd, nullptr, FALSE);
    if (framed) {
        const UIRect w = WindowRectOf(hwnd);
        frame->SetRect({0, 0, w.Width(), w.Height()});
        frame->PrepareBackground(none);
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
    }
    // The region is taken from a rendered image, so it has to wait until the controls and the
    // frame have their new places.
    if (root.IsShaped()) {
        UISurface image;
        if (RenderWindowImage(image)) ::SetWindowRgn(hwnd, RegionFromImage(image), TRUE);
    }
    if (CWindowShadow* shadow = root.GetShadow()) shadow->SizeShadow();
    if (root.GetKind() == KindShadowRoot) PaintLayered();
}

bool CUIWnd::RenderWindowImage(UISurface& image) {
    HWND hwnd = Hwnd(Handle());
    if (!root_) return false;
    const WindowMetrics m = MetricsOf(hwnd);
    if (!image.Create(std::max(m.window.Width(), 1), std::max(m.window.Height(), 1))) return false;
    CQuorFrame* frame = root_->GetFrame();
    if (frame && frame->IsVisible()) frame->Render(image, active_);
    // Controls paint from 0, 0 of the client area, so they get a surface of their own, which is
    // then copied over the frame's image at m.client. With an empty client area the frame alone
    // counts as success.
    const UIRect client{0, 0, m.client.Width(), m.client.Height()};
    UISurface content;
    if (!client.IsEmpty() && content.Create(client.Width(), client.Height())) {
        root_->Paint(content, client);
        image.Copy(m.client, content, {0, 0});
    }
    return true;
}

// --- handlers ---

std::intptr_t CUIWnd::Handlers::Size(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // Minimising leaves the last layout and buffer size in place instead of laying the controls
    // out for no area.
    if (wp != SIZE_MINIMIZED) w.OnSize(static_cast<unsigned>(wp), LOWORD(lp), HIWORD(lp));
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::DpiChanged(CUIWnd& w, unsigned, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    CQuorWnd& root = *w.root_;
    root.SetDpi(LOWORD(wp));
    if (CWindowShadow* shadow = root.GetShadow()) shadow->SetDpi(root.GetDpi());
    w.impl_->backNeedsBitmap = true;
    const auto* suggested = reinterpret_cast<const RECT*>(lp);
    // The frame's borders changed with the DPI: the client area follows.
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    if (suggested != nullptr) {
        ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, flags);
    } else {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
    }
    // Laid out whether or not the size changed.
    RECT client{};
    ::GetClientRect(hwnd, &client);
    w.OnSize(SIZE_RESTORED, client.right, client.bottom);
    return 0;
}

std::intptr_t CUIWnd::Handlers::MoveShadow(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    if (CWindowShadow* shadow = w.root_->GetShadow()) shadow->MoveShadow();
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::EraseBackground(CUIWnd&, unsigned, WPARAM, LPARAM) {
    // Nonzero reports the background as erased; painting covers the area from the back buffer, so
    // erasing first would only flicker.
    return 1;
}

std::intptr_t CUIWnd::Handlers::Paint(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd(w.Handle());
    CQuorWnd& root = *w.root_;
    Impl& impl = *w.impl_;
    // This path has no BeginPaint, so ValidateRect must clear the update region, or the system
    // would keep sending paint messages.
    if (root.GetKind() == KindShadowRoot) {
        ::ValidateRect(hwnd, nullptr);
        w.PaintLayered();
        return 0;
    }
    RECT updateRect{};
    if (!::GetUpdateRect(hwnd, &updateRect, FALSE) || ::IsRectEmpty(&updateRect)) {
        return w.CallPrevious(message, wp, lp);
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client{};
    ::GetClientRect(hwnd, &client);
    // The buffer outlives the paint; only the update rectangle is redrawn in it and copied to the
    // screen.
    if (impl.backNeedsBitmap || !impl.back.IsValid() || impl.back.Width() != client.right ||
        impl.back.Height() != client.bottom) {
        impl.back.Create(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        impl.backNeedsBitmap = false;
    }
    const UIRect update = RectOf(ps.rcPaint);
    root.Paint(impl.back, update);
    ::SendMessageW(hwnd, kMsgBeforePaint, reinterpret_cast<WPARAM>(impl.back.NativeDC()), 0);
    UISurface screen;
    screen.Attach(dc, client.right, client.bottom);
    screen.Copy(update, impl.back, {update.left, update.top});
    ::EndPaint(hwnd, &ps);
    firstpaint::WindowPainted(w.Handle(), w.templateId_);
    if (uidump::Enabled()) uidump::WindowPainted(w.Handle(), root, std::to_wstring(w.templateId_));
    return 0;
}

std::intptr_t CUIWnd::Handlers::MinMaxInfo(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lp);
    // The previous procedure fills the structure first, so the root's minimum sizes win over its
    // own.
    w.CallPrevious(message, wp, lp);
    info->ptMinTrackSize.x = w.root_->GetMinWidth();
    info->ptMinTrackSize.y = w.root_->GetMinHeight();
    return 0;
}

std::intptr_t CUIWnd::Handlers::SetCursor(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    if (LOWORD(lp) != HTCLIENT) return w.CallPrevious(message, wp, lp);
    // WM_SETCURSOR carries no position, so the system is asked for it. Only an enabled control
    // that sets a cursor ends the message here; otherwise the previous procedure picks one.
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(Hwnd(w.Handle()), &pt);
    CQuorUIBase* hit = CQuorUIBase::HitTest(w.root_.get(), {pt.x, pt.y}, true);
    if (hit && hit->IsEnabled() && hit->OnSetCursor()) return TRUE;
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::MouseButton(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    using Handler = void (CWindowInput::*)(unsigned, UIPoint);
    // at() throws for a message without an entry, so a message routed here has to be listed.
    static const std::map<unsigned, Handler> handlers = {
        {WM_MOUSEMOVE, &CWindowInput::MouseMove},         {WM_LBUTTONDOWN, &CWindowInput::LButtonDown},
        {WM_LBUTTONUP, &CWindowInput::LButtonUp},         {WM_LBUTTONDBLCLK, &CWindowInput::LButtonDblClk},
        {WM_RBUTTONDOWN, &CWindowInput::RButtonDown},     {WM_RBUTTONUP, &CWindowInput::RButtonUp},
        {WM_RBUTTONDBLCLK, &CWindowInput::RButtonDblClk},
    };
    ((*w.input_).*handlers.at(message))(static_cast<unsigned>(wp), PointOf(lp));
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::MouseLeave(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    w.input_->MouseLeave(0, {});
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::MouseWheel(CUIWnd& w, unsigned, WPARAM wp, LPARAM lp) {
    // Wheel messages carry screen coordinates, unlike the other mouse messages. The macros above
    // keep the sign, needed for monitors left of or above the primary one.
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ::ScreenToClient(Hwnd(w.Handle()), &pt);
    w.input_->MouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), {pt.x, pt.y});
    return 0;
}

std::intptr_t CUIWnd::Handlers::KeyDown(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // True from the router lets the key go on to the previous procedure; false ends it here.
    if (w.input_->KeyDown(static_cast<unsigned>(wp), static_cast<unsigned>(lp))) {
        return w.CallPrevious(message, wp, lp);
    }
    return 0;
}

std::intptr_t CUIWnd::Handlers::NextDialogControl(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // A nonzero low word means that wp is the handle of the control to focus, which is left to the
    // previous procedure. Otherwise wp is a direction, nonzero for backwards.
    if (LOWORD(lp) != 0) return w.CallPrevious(message, wp, lp);
    w.input_->NextDialogControl(wp != 0);
    return 0;
}

std::intptr_t CUIWnd::Handlers::Timer(CUIWnd& w, unsigned, WPARAM wp, LPARAM) {
    if (SystemMenuTimer(w, wp)) return 0;
    if (wp == kShadowShowTimer) {
        ::KillTimer(Hwnd(w.Handle()), kShadowShowTimer);
        w.ShowShadowBehind();
        return 0;
    }
    if (wp == kShadowRestackTimer) {
        ::KillTimer(Hwnd(w.Handle()), kShadowRestackTimer);
        ::SetWindowPos(Hwnd(w.Handle()), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    DispatchTimer(w.manager_, w.Handle(), static_cast<unsigned>(wp));
    return 0;
}

std::intptr_t CUIWnd::Handlers::ShowWindow(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    if (!wp && uidump::Enabled()) uidump::WindowHidden(w.Handle(), *w.root_, std::to_wstring(w.templateId_));
    if (CWindowShadow* shadow = w.root_->GetShadow()) {
        // Before the window maps: a shadow shown after it would be stacked
        // above it (Wine maps unmanaged windows on top).
        ScopedNoMinAnimation quiet(true);
        if (wp && !w.IsToolkitMaximised()) {
            shadow->ShowShadow();
        } else {
            shadow->HideShadow();
        }
    }
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::NcDestroy(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // The previous procedure runs while w still exists, and its result is kept in a local, since w
    // must not be touched after the delete. The object must therefore come from new.
    const std::intptr_t result = w.CallPrevious(message, wp, lp);
    delete &w;  // the window is gone: so is its skin
    return result;
}

}  // namespace QuorUI
