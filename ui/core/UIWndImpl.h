// The window layer's own parts, shared by its Windows sources and by nothing
// else: the map from OS window to CUIWnd, the coordinate helpers, the state
// a CUIWnd keeps beside its tree, and its message handlers.
//
//   UIWnd_win.cpp         subclassing, attaching and rebuilding, the short
//                         window procedure that dispatches to the handlers
//   UIWndHost_win.cpp     the host bridge of controls in skinned windows
//   UIWndClient_win.cpp   painting, sizing, shaped regions, client input
//   UIWndFrame_win.cpp    the skinned frame: non-client messages, caption
//                         buttons, system commands, maximise and restore
//   UIWndToolTip_win.cpp  the tooltip window and its tools
//   UIWndAccessible_win.cpp  the accessible objects and their WinEvents
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <windowsx.h>

#include <cstdint>
#include <map>
#include <string>

#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"

namespace QuorUI {

inline HWND Hwnd(WindowHandle h) {
    return static_cast<HWND>(h);
}

// Every skinned window of the thread; not locked (UI thread only).
std::map<HWND, CUIWnd*>& WindowMap();

// Makes the window layer's bridge the controls' host bridge (once).
void InstallWindowBridge();

// The accessible objects (UIWndAccessible_win.cpp): objects naming a control
// that goes are disconnected; a window's event ids go with the window; the
// model's events become WinEvents once installed.
void AccessibleControlGone(const CQuorUIBase* control);
void AccessibleWindowGone(WindowHandle hwnd);
void InstallAccessibleEvents();

inline UIPoint PointOf(LPARAM lp) {
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

inline UIRect RectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

inline UIRect WindowRectOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return RectOf(r);
}

struct WindowMetrics {
    UIRect window;  // screen
    UIRect client;  // window coordinates
};
WindowMetrics MetricsOf(HWND hwnd);

// The system's minimise and restore animation off while it lives (a window
// with a shadow would otherwise animate without it).
class ScopedNoMinAnimation {
public:
    explicit ScopedNoMinAnimation(bool active) {
        if (!active) return;
        info_.cbSize = sizeof(info_);
        if (!::SystemParametersInfoW(SPI_GETANIMATION, sizeof(info_), &info_, 0) || !info_.iMinAnimate) return;
        ANIMATIONINFO off = info_;
        off.iMinAnimate = 0;
        changed_ = ::SystemParametersInfoW(SPI_SETANIMATION, sizeof(off), &off, 0) != FALSE;
    }
    ~ScopedNoMinAnimation() {
        if (changed_) ::SystemParametersInfoW(SPI_SETANIMATION, sizeof(info_), &info_, 0);
    }
    ScopedNoMinAnimation(const ScopedNoMinAnimation&) = delete;
    ScopedNoMinAnimation& operator=(const ScopedNoMinAnimation&) = delete;

private:
    ANIMATIONINFO info_{};
    bool changed_ = false;
};

inline constexpr UINT kMsgUahDrawCaption = 174;
inline constexpr UINT kMsgPopupSystemMenu = 787;

struct CUIWnd::Impl {
    // Style facts copied at attach.
    bool hasCaption = false;
    bool hasThickFrame = false;
    bool hasSysMenu = false;
    bool hasMaxBox = false;
    bool hasMinBox = false;
    bool dialogFrame = false;
    UISurface back;
    bool backNeedsBitmap = true;
    HWND tooltip = nullptr;
    // Controls registered with the tooltip window, with the rectangle and
    // text it has of each: a layout that changes neither sends nothing (a
    // tooltip message is dear under Wine, and every layout asks again).
    struct Tool {
        UIRect rect;
        std::wstring text;
    };
    std::map<CQuorUIBase*, Tool> tools;
    CQuorUIBase* ncHot = nullptr;  // frame child under the mouse
    bool ncTracking = false;
};

// One handler per message the layer handles; each answers what the window
// procedure returns. The procedure looks them up by message (UIWnd_win.cpp).
struct CUIWnd::Handlers {
    using Handler = std::intptr_t (*)(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);

    // UIWndClient_win.cpp
    static std::intptr_t Size(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t MoveShadow(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t EraseBackground(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t Paint(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t MinMaxInfo(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t SetCursor(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t MouseButton(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t MouseLeave(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t MouseWheel(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t KeyDown(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NextDialogControl(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t Timer(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t ShowWindow(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcDestroy(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    // The window went to a monitor of another DPI: lengths, fonts and images
    // for it, then the system's suggested rectangle and a new layout.
    static std::intptr_t DpiChanged(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    // UIWndAccessible_win.cpp
    static std::intptr_t AccessibleObject(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t AccDefaultAction(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    // The high-contrast theme or the system colours changed: read again, repaint.
    static std::intptr_t ColoursChanged(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);

    // UIWndFrame_win.cpp: always
    static std::intptr_t DrawCaption(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t PopupSystemMenu(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcActivate(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t SetText(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    // UIWndFrame_win.cpp: only while the skinned frame shows
    static std::intptr_t NcCalcSize(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcPaint(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t HitTestFrame(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcMouseMove(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcMouseLeave(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcLButtonDown(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t NcLButtonDblClk(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static std::intptr_t SysCommand(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);

    // The system menu after a click on the window icon (UIWndFrame_win.cpp).
    static bool SystemMenuTimer(CUIWnd& w, WPARAM id);
    // Mouse messages to the tooltip window (UIWndToolTip_win.cpp).
    static void RelayToToolTip(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp);
    static bool Framed(const CUIWnd& w);
};

}  // namespace QuorUI
