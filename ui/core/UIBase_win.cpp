// The OS side of a control's host requests: messages, repainting, timers
// and cursors of the host window. The window layer (which knows the focus,
// pressed and hot controls and the tooltips) installs its own bridge over
// this one; without it those references are simply absent.
#include "ui/core/UIBase.h"

#include <windows.h>

namespace QuorUI {

namespace {

HWND AsWindow(WindowHandle host) {
    return static_cast<HWND>(host);
}

class Win32HostBridge final : public IHostBridge {
public:
    void SendHostMessage(WindowHandle host, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
        ::SendMessageW(AsWindow(host), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
    }
    void PostHostMessage(WindowHandle host, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
        ::PostMessageW(AsWindow(host), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
    }
    void InvalidateHost(WindowHandle host, const UIRect& rect, bool frame, bool now) override {
        RECT r{rect.left, rect.top, rect.right, rect.bottom};
        if (frame) {
            UINT flags = RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE;
            if (now) flags |= RDW_UPDATENOW;
            ::RedrawWindow(AsWindow(host), &r, nullptr, flags);
            return;
        }
        ::InvalidateRect(AsWindow(host), &r, FALSE);
        if (now) ::UpdateWindow(AsWindow(host));
    }
    void StartHostTimer(WindowHandle host, unsigned id, unsigned milliseconds) override {
        ::SetTimer(AsWindow(host), id, milliseconds, nullptr);
    }
    void StopHostTimer(WindowHandle host, unsigned id) override { ::KillTimer(AsWindow(host), id); }
    void SetCursor(NativeHandle cursor) override {
        ::SetCursor(cursor ? static_cast<HCURSOR>(cursor) : ::LoadCursorW(nullptr, IDC_ARROW));
    }
    UIColor SystemMenuColor() override { return static_cast<UIColor>(::GetSysColor(COLOR_MENU)); }
    CQuorUIBase* FocusControl(WindowHandle) override { return nullptr; }
    CQuorUIBase* PressedControl(WindowHandle) override { return nullptr; }
    void SetFocusControl(WindowHandle, CQuorUIBase*) override {}
    void ForgetControl(WindowHandle, CQuorUIBase*) override {}
    void RegisterToolTip(WindowHandle, CQuorUIBase*) override {}
    UIPoint CursorInClient(WindowHandle host) override {
        POINT p{};
        if (!::GetCursorPos(&p) || !::ScreenToClient(AsWindow(host), &p)) return {-1, -1};
        return {p.x, p.y};
    }
};

}  // namespace

IHostBridge& PlatformHostBridge() {
    static Win32HostBridge bridge;
    return bridge;
}

}  // namespace QuorUI
