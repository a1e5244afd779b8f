// The drop-down's popup: a hidden tool window of class "QuorComboboxWindow",
// skinned with the combo's template and shown topmost without taking the
// activation from the window that holds the combo.
#include "ui/controls/QuorDropWindow.h"

#include <windows.h>

// The combo box's header is not included here: the window layer's headers
// and the panel's declare the wheel-lines query differently.
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

constexpr wchar_t kClassName[] = L"QuorComboboxWindow";

HWND Hwnd(WindowHandle h) {
    return static_cast<HWND>(h);
}

bool RegisterDropClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) return true;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
}

// Every press in a skinned window reaches the drop-down of its manager.
void ClosePopupOnPress(CSkinManager& manager, WindowHandle pressed) {
    if (CQuorDropWindow* drop = manager.ExistingDropWindow()) drop->OnPressIn(pressed);
}

}  // namespace

bool CQuorDropWindow::CreatePlatformWindow() {
    if (!RegisterDropClass()) return false;
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"quor", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return false;
    hwnd_ = hwnd;
    SetDropDownPressHook(&ClosePopupOnPress);
    return true;
}

void CQuorDropWindow::DestroyPlatformWindow() {
    if (hwnd_) DestroyWindow(Hwnd(hwnd_));
    hwnd_ = nullptr;
}

CQuorUIBase* CQuorDropWindow::SkinWith(int id) {
    RemoveSkin(hwnd_);
    // Attaching lays the tree out at the window's size; ShowFor sizes it
    // again. (A posted size message would arrive after a list opened with
    // this template and lay it out at nothing: a black list.)
    if (!ApplySkin(manager_, hwnd_, id)) return nullptr;
    return GetSkinWindow(hwnd_);
}

UIPoint CQuorDropWindow::ScreenAnchor(const CQuorUIBase& combo) const {
    POINT p{combo.GetRect().left, combo.GetRect().bottom};
    if (combo.GetHost() && IsWindow(Hwnd(combo.GetHost()))) ClientToScreen(Hwnd(combo.GetHost()), &p);
    return {p.x, p.y};
}

UIRect CQuorDropWindow::WorkAreaAt(UIPoint point) const {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    if (!GetMonitorInfoW(monitor, &info)) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

void CQuorDropWindow::LayoutWindow(const UIRect& rect) {
    // Sizing the window lays its tree out (the window layer's WM_SIZE).
    SetWindowPos(Hwnd(hwnd_), nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (root_) root_->Invalidate();
}

void CQuorDropWindow::ShowAt(const UIRect& rect) {
    SetWindowPos(Hwnd(hwnd_), HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CQuorDropWindow::Hide() {
    ShowWindow(Hwnd(hwnd_), SW_HIDE);
}

}  // namespace QuorUI
