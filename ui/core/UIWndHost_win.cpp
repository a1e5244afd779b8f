// The host bridge of controls in skinned windows, and the map from OS
// window to CUIWnd through which the bridge finds a control's window.
#include "ui/core/UIWndImpl.h"

#include "ui/core/UIWndInput.h"

namespace QuorUI {

IHostBridge& PlatformHostBridge();

// Built on first use. The map holds plain pointers and owns no window, so an entry must be removed
// before its CUIWnd is deleted.
std::map<HWND, CUIWnd*>& WindowMap() {
    static std::map<HWND, CUIWnd*> map;
    return map;
}

// GetClientRect starts at (0, 0), so its right and bottom are a width and a height. With the
// window at (100, 100), the client origin at (104, 130) on the screen and a client area of 392 by
// 266, client becomes (4, 30) to (396, 296).
WindowMetrics MetricsOf(HWND hwnd) {
    RECT w{};
    RECT c{};
    ::GetWindowRect(hwnd, &w);
    ::GetClientRect(hwnd, &c);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int dx = origin.x - w.left;
    const int dy = origin.y - w.top;
    return {RectOf(w), {dx, dy, dx + c.right, dy + c.bottom}};
}

namespace {

// The bridge of controls in skinned windows: OS requests as the platform
// bridge does them, the references from the window's input router.
CWindowInput* InputOf(WindowHandle h) {
    CUIWnd* w = CUIWnd::FromHandle(h);
    // Null both for a window without a CUIWnd and for one that has no input router yet; the
    // callers below check for it.
    return w ? w->InputOrNull() : nullptr;
}

class WindowHostBridge final : public IHostBridge {
public:
    void SendHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        PlatformHostBridge().SendHostMessage(h, m, w, l);
    }
    void PostHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        PlatformHostBridge().PostHostMessage(h, m, w, l);
    }
    void InvalidateHost(WindowHandle h, const UIRect& r, bool frame, bool now) override {
        PlatformHostBridge().InvalidateHost(h, r, frame, now);
    }
    void StartHostTimer(WindowHandle h, unsigned id, unsigned ms) override {
        PlatformHostBridge().StartHostTimer(h, id, ms);
    }
    void StopHostTimer(WindowHandle h, unsigned id) override { PlatformHostBridge().StopHostTimer(h, id); }
    void SetCursor(NativeHandle cursor) override { PlatformHostBridge().SetCursor(cursor); }
    UIColor SystemMenuColor() override { return PlatformHostBridge().SystemMenuColor(); }
    CQuorUIBase* FocusControl(WindowHandle h) override {
        CWindowInput* input = InputOf(h);
        return input ? input->Focus() : nullptr;
    }
    CQuorUIBase* PressedControl(WindowHandle h) override {
        CWindowInput* input = InputOf(h);
        return input ? input->Pressed() : nullptr;
    }
    void SetFocusControl(WindowHandle h, CQuorUIBase* c) override {
        // False says the focus does not come from the keyboard, so it turns no focus marks on and
        // scrolls nothing into view.
        if (CWindowInput* input = InputOf(h)) input->SetFocusControl(c, false);
    }
    void ForgetControl(WindowHandle h, CQuorUIBase* c) override {
        // Done before the lookup, so the accessible objects let go of the control even when its
        // window is no longer in the map.
        AccessibleControlGone(c);
        if (CUIWnd* w = CUIWnd::FromHandle(h)) {
            if (w->InputOrNull()) w->Input().Forget(c);
            w->DropToolTip(c);
        }
    }
    void RegisterToolTip(WindowHandle h, CQuorUIBase* c) override {
        if (CUIWnd* w = CUIWnd::FromHandle(h)) w->UpdateToolTip(c);
    }
    UIPoint CursorInClient(WindowHandle h) override { return PlatformHostBridge().CursorInClient(h); }
};

}  // namespace

// Later calls do nothing. The bridge is static because SetHostBridge gets its address, which must
// stay valid as long as controls exist.
void InstallWindowBridge() {
    static WindowHostBridge bridge;
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetHostBridge(&bridge);
    InstallAccessibleEvents();
}

}  // namespace QuorUI
