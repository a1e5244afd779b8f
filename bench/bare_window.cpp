// The yardstick of the main window's start-up benchmark: a bare Win32 window
// program of about the main window's size. It stamps its first paint as
// Fendrel.exe's windows do (ui/core/FirstPaint.h, template id 0), and writes
// the file named by FENDREL_UI_DUMP after it, so both programs are timed the
// same way from process creation.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "ui/core/FirstPaint.h"

namespace {

bool g_reported = false;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EndPaint(window, &ps);
            QuorUI::firstpaint::WindowPainted(window, 0);
            if (!g_reported) {
                g_reported = true;
                if (const char* path = std::getenv("FENDREL_UI_DUMP")) {
                    if (FILE* f = std::fopen(path, "w")) {
                        std::fputs("{\"windows\": [{\"id\": \"bare\", \"controls\": []}]}", f);
                        std::fclose(f);
                    }
                }
            }
            return 0;
        }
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
    wc.lpszClassName = L"FendrelBareWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 552,
                                  302, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
