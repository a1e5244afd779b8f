// fendrel-gallery: looks at the toolkit's drawing.
//
//   fendrel-gallery [--sheet] [--save FILE]    the draw-attribute sheet
//   fendrel-gallery --window ID [--save FILE]  a window template of the
//                                              shipped skin, by id or name
//   fendrel-gallery --list                     the skin's window templates
//   --dpi N                                    a window template laid out,
//                                              lettered and drawn at N DPI
//
// The sheet is shown in a plain window. A window template is applied to a
// real OS window through the window layer, so its frame and controls work
// with mouse and keyboard. With --save, the picture (a window with its frame)
// is painted once, written to FILE as PNG and the program exits. A path
// starting with "/" is taken as a host path under Wine's Z: drive.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "GallerySheet.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/core/Dpi.h"
#include "ui/core/Image.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

namespace {

using namespace QuorUI;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* back = reinterpret_cast<UISurface*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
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
            if (back != nullptr && back->IsValid()) {
                UISurface screen;
                screen.Attach(dc, back->Width(), back->Height());
                screen.Copy({0, 0, back->Width(), back->Height()}, *back, {0, 0});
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

int RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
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

// Shows the picture until the window is closed.
int Show(UISurface& back, const std::wstring& title) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"FendrelGallery";
    RegisterClassW(&wc);
    RECT frame{0, 0, back.Width(), back.Height()};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&frame, style, FALSE);
    HWND hwnd = CreateWindowW(L"FendrelGallery", title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, &back);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "fendrel-gallery: cannot create the window\n");
        return 1;
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return RunMessageLoop();
}

// A window template on a real OS window (or painted once into `save`).
int ShowTemplate(gallery::GallerySkin& skin, const std::wstring& id, const std::wstring& save) {
    HWND hwnd = skin.OpenWindow(id, 120, 100);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "fendrel-gallery: cannot create the window for %ls\n", id.c_str());
        return 1;
    }
    // List pages show a dozen made-up devices, so the list can be scrolled,
    // selected and resized as in the program.
    static gallery::DeviceRowWriter rows;
    if (CQuorWnd* root = GetSkinWindow(hwnd)) {
        gallery::FillSampleRows(*root, rows, 12);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    if (!save.empty()) {
        UISurface image;
        const bool ok = RenderSkinnedWindow(hwnd, image) && SaveSurfacePng(image, save);
        if (!ok) std::fprintf(stderr, "fendrel-gallery: cannot write %ls\n", save.c_str());
        DestroyWindow(hwnd);
        return ok ? 0 : 1;
    }
    // The program ends when this window is closed.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (CQuorWnd* root = GetSkinWindow(hwnd)) {
        if (CWindowShadow* shadow = root->GetShadow()) shadow->ShowShadow();
    }
    SetForegroundWindow(hwnd);
    return RunMessageLoop();
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring savePath;
    std::wstring window;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--save" && i + 1 < argc) {
            savePath = HostPath(argv[++i]);
        } else if (arg == L"--window" && i + 1 < argc) {
            window = argv[++i];
        } else if (arg == L"--sheet") {
            window.clear();
        } else if (arg == L"--dpi" && i + 1 < argc) {
            SetWindowDpiOverride(_wtoi(argv[++i]));
        } else if (arg == L"--list") {
            list = true;
        } else {
            std::fprintf(stderr, "usage: fendrel-gallery [--sheet | --window ID [--dpi N] | --list] [--save FILE]\n");
            LocalFree(argv);
            return 2;
        }
    }
    LocalFree(argv);

    UISurface back;
    std::wstring title = L"Fendrel gallery";
    gallery::GalleryResources sheetResources;
    gallery::GallerySkin skin;
    if (list || !window.empty()) {
        if (!skin.Load()) {
            std::fprintf(stderr, "fendrel-gallery: the embedded skin does not load\n");
            return 1;
        }
    }
    if (list) {
        for (const SkinWindowEntry& e : skin.Manager().WindowTemplates()) {
            std::printf("%ls\t%ls\n", e.id.c_str(), e.name.c_str());
        }
        return 0;
    }
    if (window.empty()) {
        if (!back.Create(gallery::kSheetWidth, gallery::kSheetHeight)) {
            std::fprintf(stderr, "fendrel-gallery: cannot create the drawing surface\n");
            return 1;
        }
        gallery::PaintSheet(back, sheetResources);
    } else {
        const std::wstring id = skin.FindTemplate(window);
        if (id.empty()) {
            std::fprintf(stderr, "fendrel-gallery: no window template %ls (see --list)\n", window.c_str());
            return 1;
        }
        return ShowTemplate(skin, id, savePath);
    }

    if (!savePath.empty()) {
        const bool ok = SaveSurfacePng(back, savePath);
        if (!ok) std::fprintf(stderr, "fendrel-gallery: cannot write %ls\n", savePath.c_str());
        return ok ? 0 : 1;
    }
    return Show(back, title);
}
