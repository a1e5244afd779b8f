/*
 * Finds the dialog item anew on each call, so no window handle is kept and an id without a window
 * does nothing.
 */
#include <windows.h>

#include "ui/controls/QuorWinCtrl.h"

namespace QuorUI::native_item {

namespace {

HWND Item(WindowHandle host, int id) {
    return GetDlgItem(static_cast<HWND>(host), id);
}

}  // namespace

int ComboHeight(WindowHandle host, int id) {
    HWND item = Item(host, id);
    if (!item) return 0;
    wchar_t cls[32] = {};
    GetClassNameW(item, cls, 32);
    // The class name is compared whole, ignoring case, so a window of any other class reports 0
    // and keeps the control's height.
    if (lstrcmpiW(cls, L"ComboBox") != 0) return 0;
    RECT r{};
    GetWindowRect(item, &r);
    return r.bottom - r.top;
}

void Move(WindowHandle host, int id, const UIRect& rect) {
    if (HWND item = Item(host, id)) MoveWindow(item, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void Show(WindowHandle host, int id, bool visible) {
    if (HWND item = Item(host, id)) ShowWindow(item, visible ? SW_SHOW : SW_HIDE);
}

void Invalidate(WindowHandle host, int id) {
    // FALSE leaves the background unerased when the item repaints.
    if (HWND item = Item(host, id)) InvalidateRect(item, nullptr, FALSE);
}

}  // namespace QuorUI::native_item
