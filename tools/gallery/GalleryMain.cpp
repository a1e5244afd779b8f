// fendrel-gallery [--save FILE]: shows the drawing sheet in a plain window;
// with --save, paints it once, writes the pixels to FILE as PNG and exits.
// A path starting with "/" is taken as a host path under Wine's Z: drive.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "GallerySheet.h"
#include "ui/core/Image.h"
#include "ui/core/Surface.h"

namespace {

using namespace QuorUI;

struct Gallery {
    gallery::GalleryResources resources;
    UISurface back;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* g = reinterpret_cast<Gallery*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (g != nullptr && g->back.IsValid()) {
                UISurface screen;
                screen.Attach(dc, gallery::kSheetWidth, gallery::kSheetHeight);
                screen.Copy({0, 0, gallery::kSheetWidth, gallery::kSheetHeight}, g->back, {0, 0});
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

std::wstring HostPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') {
        for (auto& c : path) {
            if (c == L'/') c = L'\\';
        }
        path = L"Z:" + path;
    }
    return path;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring savePath;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--save" && i + 1 < argc) savePath = HostPath(argv[++i]);
    }
    LocalFree(argv);

    Gallery g;
    if (!g.back.Create(gallery::kSheetWidth, gallery::kSheetHeight)) {
        std::fprintf(stderr, "fendrel-gallery: cannot create the drawing surface\n");
        return 1;
    }
    gallery::PaintSheet(g.back, g.resources);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"FendrelGallery";
    RegisterClassW(&wc);
    RECT frame{0, 0, gallery::kSheetWidth, gallery::kSheetHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&frame, style, FALSE);
    HWND hwnd = CreateWindowW(L"FendrelGallery", L"Fendrel gallery", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, &g);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "fendrel-gallery: cannot create the window\n");
        return 1;
    }
    ShowWindow(hwnd, savePath.empty() ? SW_SHOW : SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);

    if (!savePath.empty()) {
        const bool ok = SaveSurfacePng(g.back, savePath);
        DestroyWindow(hwnd);
        if (!ok) std::fprintf(stderr, "fendrel-gallery: cannot write %ls\n", savePath.c_str());
        return ok ? 0 : 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
