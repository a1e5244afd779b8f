#include "tools/gallery/GallerySkin.h"

#include <memory>

#include "ui/controls/Controls.h"
#include "ui/core/Image.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

// The combo boxes' shared drop-down window does not exist yet; the skin load
// only needs an object to stand for it.
class CQuorDropWindow {};

namespace gallery {

GallerySkin::GallerySkin() {
    RegisterStandardControls(factory_);
    RegisterWindowClasses(factory_);
    // Control families that have not arrived yet are drawn by the base control.
    for (const wchar_t* tag : kFallbackTags) {
        if (!factory_.HasTag(tag)) factory_.RegisterTag(tag, [] { return std::make_unique<CQuorUIBase>(); });
    }
    factory_.SetDropWindowBuilder([](CSkinManager&) { return std::make_shared<CQuorDropWindow>(); });
    manager_.SetObjectFactory(&factory_);
}

bool GallerySkin::Load(HMODULE module) {
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    return manager_.LoadFromResource(module, L"SKIN", 219) && manager_.IsLoaded();
}

bool GallerySkin::LoadFromMemory(const void* data, std::size_t size) {
    return manager_.LoadFromMemory(data, size) && manager_.IsLoaded();
}

std::wstring GallerySkin::FindTemplate(std::wstring_view idOrName) const {
    for (const SkinWindowEntry& e : manager_.WindowTemplates()) {
        if (e.id == idOrName) return e.id;
    }
    for (const SkinWindowEntry& e : manager_.WindowTemplates()) {
        if (e.name == idOrName) return e.id;
    }
    return {};
}

WindowPtr GallerySkin::MakeWindow(std::wstring_view idOrName, WindowHandle host) {
    const std::wstring id = FindTemplate(idOrName);
    if (id.empty()) return WindowPtr(nullptr, [](CQuorWnd*) {});
    WindowPtr window = manager_.CreateWindowFromTemplate(id, host);
    if (window) {
        const UIRect design = window->GetDesignRect();
        window->SetRect({0, 0, design.Width(), design.Height()});
    }
    return window;
}

namespace {

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 1) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HWND GallerySkin::OpenWindow(std::wstring_view idOrName, int x, int y, DWORD extraStyle) {
    const std::wstring id = FindTemplate(idOrName);
    const SkinWindowEntry* entry = id.empty() ? nullptr : manager_.FindWindowTemplate(id);
    WindowPtr probe = id.empty() ? WindowPtr(nullptr, [](CQuorWnd*) {}) : manager_.CreateWindowFromTemplate(id, nullptr);
    if (entry == nullptr || !probe) return nullptr;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"FendrelGalleryWindow";
    RegisterClassW(&wc);

    DWORD style = WS_POPUP | extraStyle;
    FrameBorders borders;
    if (const CQuorFrame* frame = probe->GetFrame()) {
        borders = frame->Borders();
        style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        if (frame->FindChild(L"btnSysmax") != nullptr) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    }
    const UIRect design = probe->GetDesignRect();
    const std::wstring text = probe->GetRawText().empty() ? entry->name : probe->GetRawText();
    probe.reset();
    HWND hwnd = CreateWindowExW(0, L"FendrelGalleryWindow", text.c_str(), style, x, y,
                                design.Width() + borders.left + borders.right,
                                design.Height() + borders.top + borders.bottom, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    if (!ApplySkin(manager_, hwnd, _wtoi(id.c_str()))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

CQuorUIBase& Root(CQuorWnd& window) { return window; }

UISize WindowSize(const CQuorWnd& window) { return {window.GetRect().Width(), window.GetRect().Height()}; }

bool PaintWindow(CQuorWnd& window, UISurface& target) {
    const UISize size = WindowSize(window);
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (!target.IsValid() || target.Width() != size.cx || target.Height() != size.cy) {
        if (!target.Create(size.cx, size.cy)) return false;
    }
    window.Paint(target, {0, 0, size.cx, size.cy});
    return true;
}

}  // namespace gallery
}  // namespace QuorUI
