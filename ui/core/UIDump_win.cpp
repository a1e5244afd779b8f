#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "runtime/win/Handles.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIDump.h"

namespace QuorUI {
namespace uidump {

namespace {

const wchar_t* DumpPath() {
    static const std::wstring path = [] {
        wchar_t value[MAX_PATH * 2] = {};
        const DWORD n = GetEnvironmentVariableW(L"FENDREL_UI_DUMP", value, static_cast<DWORD>(std::size(value)));
        // A result of the buffer size or more means the value did not fit, and the dump stays off:
        // 519 characters pass, 520 do not.
        return n > 0 && n < std::size(value) ? std::wstring(value, n) : std::wstring();
    }();
    return path.empty() ? nullptr : path.c_str();
}

// Window handle -> its JSON object, in creation order of the handles' values.
std::map<WindowHandle, std::string>& Windows() {
    static std::map<WindowHandle, std::string> windows;
    return windows;
}

// The process's GDI objects. Wine answers GetGuiResources with 0 (a stub);
// there they are the used entries of the process's GDI handle table, which
// the PEB names (GdiSharedHandleTable, at 0xF8 in the 64-bit PEB): 65,536
// entries of 24 bytes, the object's type in the byte at 12, 0 when free.
unsigned long GdiObjects() {
    if (const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); n > 0) return n;
#if defined(__x86_64__)
    // The PEB's address is at 0x60 of the 64-bit TEB, which GS points at.
    const unsigned char* peb = nullptr;
    asm("movq %%gs:0x60, %0" : "=r"(peb));
    const auto* table = peb ? *reinterpret_cast<const unsigned char* const*>(peb + 0xF8) : nullptr;
    if (table == nullptr) return 0;
    unsigned long used = 0;
    for (std::size_t i = 0; i < 0x10000; ++i) used += table[i * 24 + 12] != 0;
    return used;
#else
    return 0;
#endif
}

void WriteDump() {
    // The GDI object count goes with every dump: a soak reads it.
    std::string doc = "{\"gdi_objects\": " + std::to_string(GdiObjects()) + ", \"windows\": [";
    bool first = true;
    for (const auto& [window, json] : Windows()) {
        doc += first ? "\n" : ",\n";
        doc += json;
        first = false;
    }
    doc += "\n]}\n";
    const std::wstring path = DumpPath();
    const std::wstring temp = path + L".tmp";
    sys::win::FileHandle file(
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file.Get(), doc.data(), static_cast<DWORD>(doc.size()), &written, nullptr);
    file.Reset();  // closed before the rename
    if (ok && written == doc.size()) MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

bool Enabled() {
    return DumpPath() != nullptr;
}

namespace {

// Windows painted since they were last shown. A window's first paint after
// it is shown goes, as one line, into the dump's ".shown" file as well: a
// window shown again (the program keeps closed dialogs) must show its new
// content from that very paint, which the dump itself cannot tell.
std::map<WindowHandle, bool>& PaintedSinceShown() {
    static std::map<WindowHandle, bool> painted;
    return painted;
}

void AppendFirstPaint(const std::string& json) {
    const std::wstring path = std::wstring(DumpPath()) + L".shown";
    sys::win::FileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    std::string line = json;
    for (char& c : line) {
        if (c == '\n') c = ' ';
    }
    line += '\n';
    DWORD written = 0;
    ::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Record(WindowHandle window, const CQuorUIBase& root, const std::wstring& templateId, bool shown) {
    HWND hwnd = static_cast<HWND>(window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT r{};
    GetWindowRect(hwnd, &r);
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, static_cast<int>(std::size(title)));
    char handle[32];
    std::snprintf(handle, sizeof(handle), "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    std::string json = DumpWindowJson(root, handle, title, templateId, {r.left, r.top, r.right, r.bottom},
                                      {origin.x, origin.y}, shown);
    // A window seen for the first time gets false. Paint, paint, hide, paint thus appends a line
    // for the first and the last paint. This comes before the unchanged test, so the flag is right
    // even when the JSON is the same.
    bool& painted = PaintedSinceShown()[window];
    if (shown && !painted) AppendFirstPaint(json);
    painted = shown;
    auto& windows = Windows();
    auto it = windows.find(window);
    if (it != windows.end() && it->second == json) return;
    windows[window] = std::move(json);
    WriteDump();
}

}  // namespace

void WindowPainted(WindowHandle window, const CQuorUIBase& root, const std::wstring& templateId) {
    if (Enabled()) Record(window, root, templateId, IsWindowVisible(static_cast<HWND>(window)) != FALSE);
}

void WindowHidden(WindowHandle window, const CQuorUIBase& root, const std::wstring& templateId) {
    // False is passed outright because WM_SHOWWINDOW arrives while the window is still visible.
    if (Enabled()) Record(window, root, templateId, false);
}

void WindowDestroyed(WindowHandle window) {
    if (!Enabled()) return;
    // Handle values are reused: a flag left behind would swallow the first-paint line of a later
    // window.
    PaintedSinceShown().erase(window);
    if (Windows().erase(window) > 0) WriteDump();
}

}  // namespace uidump
}  // namespace QuorUI
