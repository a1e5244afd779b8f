/*
 * Loads the skin from the running module's resources and answers from real windows: the control's
 * host for screen points, the system for the work area, the popup's own handle for its visibility.
 */
#include "tests/native/ui_combo/ComboSkin.h"

#include <windows.h>

namespace fendrel_test {

bool ComboSkin::Load() {
    return manager_.LoadFromResource(GetModuleHandleW(nullptr), L"SKIN", 219);
}

QuorUI::UIPoint ComboSkin::ScreenOf(const QuorUI::CQuorUIBase& control, QuorUI::UIPoint client) {
    POINT p{client.x, client.y};
    HWND host = static_cast<HWND>(control.GetHost());
    // Without a live host window the client point comes back unchanged.
    if (host && IsWindow(host)) ClientToScreen(host, &p);
    return {p.x, p.y};
}

QuorUI::UIRect ComboSkin::WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return {r.left, r.top, r.right, r.bottom};
}

bool ComboSkin::PopupShown(const QuorUI::CQuorDropWindow& drop, const QuorUI::UIRect& rect) {
    HWND hwnd = static_cast<HWND>(drop.Handle());
    RECT r{};
    if (!hwnd || !IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r)) return false;
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    // Being visible is not enough: style, window class and all four screen edges must match too.
    return (ex & WS_EX_TOPMOST) && (ex & WS_EX_TOOLWINDOW) && lstrcmpW(cls, L"QuorComboboxWindow") == 0 &&
           QuorUI::UIRect{r.left, r.top, r.right, r.bottom} == rect;
}

}  // namespace fendrel_test
