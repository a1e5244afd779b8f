/*
 * Loads a skin package, finds its window templates and turns them into windows painted in memory
 * or into real OS windows. Loading comes first, since the templates come from the skin manager;
 * MakeWindow and OpenWindow then both resolve an id or name through FindTemplate and build from
 * that manager. PaintWindow draws a laid-out window into a surface. FillSampleRows walks a control
 * tree and has DeviceRowWriter put the text into the list rows.
 */
#include "tools/gallery/GallerySkin.h"

#include <cstdint>
#include <iterator>
#include <memory>

#include "ui/controls/Controls.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/Dpi.h"
#include "ui/core/Image.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

namespace gallery {

GallerySkin::GallerySkin() {
    RegisterStandardControls(factory_);
    RegisterWindowClasses(factory_);
    // Control families that have not arrived yet are drawn by the base control.
    for (const wchar_t* tag : kFallbackTags) {
        // Only a tag that the two calls above left free gets the fallback, so they must run first.
        if (!factory_.HasTag(tag)) factory_.RegisterTag(tag, [] { return std::make_unique<CQuorUIBase>(); });
    }
    // The manager gets a pointer to factory_, which has to outlive it: factory_ is declared first
    // in the class and so is destroyed last.
    manager_.SetObjectFactory(&factory_);
}

bool GallerySkin::Load(HMODULE module) {
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    return manager_.LoadFromResource(module, L"SKIN", 219) && manager_.IsLoaded();
}

bool GallerySkin::LoadFromMemory(const void* data, std::size_t size) {
    return manager_.LoadFromMemory(data, size) && manager_.IsLoaded();
}

// Two passes, so that an id wins over a name: if one template is named "200" and a later one has
// the id "200", the later one is found.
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
        // Only the size of the design rectangle is kept; its position is dropped so that painting
        // starts at 0,0.
        const UIRect design = window->GetDesignRect();
        window->SetRect({0, 0, design.Width(), design.Height()});
    }
    return window;
}

namespace {

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Only a window whose user data is 1 ends the message loop. ShowTemplate sets it after the
    // save branch, so a window destroyed there posts no quit message.
    if (msg == WM_DESTROY && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 1) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// A probe window without a host is built first, to read the frame, text and design size that the
// OS window needs at creation.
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
    // On a second call this fails because the class exists, and the first registration goes on
    // serving; hence the result is not checked.
    RegisterClassW(&wc);

    DWORD style = WS_POPUP | extraStyle;
    FrameBorders borders;
    if (const CQuorFrame* frame = probe->GetFrame()) {
        borders = frame->Borders();
        style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        if (frame->FindChild(L"btnSysmax") != nullptr) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    }
    // The template's size at the DPI its window will have (ui/core/Dpi.h).
    const int dpi = WindowDpi(nullptr);
    // The borders are added to the design size below, so both need the same DPI. At twice
    // kBaseDpi, a design 400 wide with borders of 8 asks for 800 + 16 + 16 = 832.
    borders = {ScaleToDpi(borders.left, dpi), ScaleToDpi(borders.top, dpi), ScaleToDpi(borders.right, dpi),
               ScaleToDpi(borders.bottom, dpi)};
    const UIRect design = RescaleRect(probe->GetDesignRect(), kBaseDpi, dpi);
    // Copied out before the probe is released; the frame pointer above ends with the probe too.
    const std::wstring text = probe->GetRawText().empty() ? entry->name : probe->GetRawText();
    probe.reset();
    HWND hwnd = CreateWindowExW(0, L"FendrelGalleryWindow", text.c_str(), style, x, y,
                                design.Width() + borders.left + borders.right,
                                design.Height() + borders.top + borders.bottom, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    // A window that could not be skinned is destroyed here, so the caller gets either a skinned
    // window or null.
    if (!ApplySkin(manager_, hwnd, _wtoi(id.c_str()))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

CQuorUIBase& Root(CQuorWnd& window) { return window; }

UISize WindowSize(const CQuorWnd& window) { return {window.GetRect().Width(), window.GetRect().Height()}; }

// Fails on an empty window. A surface that already has the right size is reused, so repeated
// painting does not create it anew.
bool PaintWindow(CQuorWnd& window, UISurface& target) {
    const UISize size = WindowSize(window);
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (!target.IsValid() || target.Width() != size.cx || target.Height() != size.cy) {
        if (!target.Create(size.cx, size.cy)) return false;
    }
    window.Paint(target, {0, 0, size.cx, size.cy});
    return true;
}

void DeviceRowWriter::OnRowCreated(void*, void* value, std::vector<CQuorUIBase*>& controls) {
    const auto n = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(value));
    const std::wstring texts[] = {
        L"KVM " + std::to_wstring(n % 7), L"SN" + std::to_wstring(100000 + n), n % 3 ? L"在线" : L"离线",
        L"192.168." + std::to_wstring(n / 250) + L"." + std::to_wstring(n % 250),
        L"00:11:22:33:" + std::to_wstring(10 + n % 90) + L":" + std::to_wstring(10 + n / 90 % 90)};
    // The texts go, in order, to each control's "cell", else to each of its
    // children (a one-column row of several lines), else to the control.
    std::vector<CQuorUIBase*> targets;
    for (CQuorUIBase* control : controls) {
        if (CQuorUIBase* cell = control->FindChild(L"cell")) {
            targets.push_back(cell);
        } else if (!control->Children().empty()) {
            for (const auto& child : control->Children()) targets.push_back(child.get());
        } else {
            targets.push_back(control);
        }
    }
    // Stops at the shorter of the two lists: spare controls keep their text, spare texts are
    // dropped.
    for (std::size_t i = 0; i < targets.size() && i < std::size(texts); ++i) targets[i]->SetText(texts[i]);
}

void FillSampleRows(CQuorUIBase& root, DeviceRowWriter& writer, int count) {
    if (auto* list = dynamic_cast<CQuorListView*>(&root)) {
        // Connected before the first insert, so that the writer hears of each row. The walk ends
        // at a list and does not enter its children.
        list->RowCreated.Connect(&writer, &DeviceRowWriter::OnRowCreated);
        list->SetBatch(true);
        for (int i = 0; i < count; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
        list->SetBatch(false);
        return;
    }
    for (const auto& child : root.Children()) FillSampleRows(*child, writer, count);
}

}  // namespace gallery
}  // namespace QuorUI
