// The yardstick of the dialog-opening benchmark (bench/dialogs_bench.py): a
// small window with one button filling it; a click on it opens the modal
// dialog of native_dialog.rc, which Escape closes again. The dialog stamps
// its first paint after the click as Fendrel.exe's windows do
// (ui/core/FirstPaint.h, template id 1; the button window is id 0), counting
// the paint done once the dialog and every control in it have drawn. The
// button window's screen rectangle goes to the file named by FENDREL_UI_DUMP
// after its first paint, for the driver to click.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "ui/core/FirstPaint.h"

namespace {

constexpr int kDialog = 100;
constexpr int kOpen = 10;

// Paints the window, then its controls (windows of their own: the window
// shows whole once they have drawn too), then stamps the paint.
void PaintAndStamp(HWND window, int id) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QuorUI::firstpaint::WindowPainted(window, id);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_PAINT:
            PaintAndStamp(dialog, 1);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        default:
            return FALSE;
    }
}

void WriteDump(HWND window) {
    const char* path = std::getenv("FENDREL_UI_DUMP");
    RECT r{};
    if (path == nullptr || !GetWindowRect(window, &r)) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f,
                     "{\"windows\": [{\"id\": \"native\", \"rect\": [%ld, %ld, %ld, %ld], \"controls\": "
                     "[{\"name\": \"open\", \"rect\": [%ld, %ld, %ld, %ld], \"visible\": true}]}]}",
                     r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom);
        std::fclose(f);
    }
}

bool g_dumped = false;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            RECT client{};
            GetClientRect(window, &client);
            CreateWindowExW(0, L"BUTTON", L"Open", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, client.right,
                            client.bottom, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOpen)),
                            reinterpret_cast<CREATESTRUCTW*>(lparam)->hInstance, nullptr);
            return 0;
        }
        case WM_PAINT: {
            PaintAndStamp(window, 0);
            if (!g_dumped) {
                g_dumped = true;
                WriteDump(window);
            }
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == kOpen) {
                DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialog), window, DialogProc, 0);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"FendrelNativeDialogYardstick";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"native dialog", WS_POPUP | WS_VISIBLE, 100, 100, 200, 60,
                                  nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(GetActiveWindow(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
