/*
 * Picks a window's DPI from the override, the window itself, the screen or finally 96, taking the
 * first positive answer.
 */
#include <windows.h>

#include "ui/core/Dpi.h"

namespace QuorUI {

namespace {
int g_override = 0;
}  // namespace

void SetWindowDpiOverride(int dpi) {
    g_override = dpi > 0 ? dpi : 0;
}

int WindowDpi(WindowHandle hwnd) {
    if (g_override > 0) return g_override;
    // Windows 10 1607 and later; earlier systems have one DPI for all.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up by name, and once only: a direct import would stop the program loading where
    // user32 lacks this function.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (hwnd != nullptr && getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(static_cast<HWND>(hwnd)); dpi > 0) return static_cast<int>(dpi);
    }
    // Also the path for a null window.
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : kBaseDpi;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace QuorUI
