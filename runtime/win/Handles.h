// Owners of Win32 handles, one small type per kind, for every layer of the
// win build: whoever gets a handle puts it into one of these at once, and
// nothing is freed by hand.
//
//   sys::win::Icon icon(static_cast<HICON>(::LoadImageW(...)));  // DestroyIcon
//   sys::win::Menu menu(::CreatePopupMenu());        // DestroyMenu
//   sys::win::GdiObject<HFONT> font(::CreateFontIndirectW(&lf));
//   sys::win::MemoryDC dc(screen);                   // CreateCompatibleDC .. DeleteDC
//   sys::win::WindowDC dc(hwnd);                     // GetDC .. ReleaseDC
//   sys::win::ScopedSelectObject keep(dc.Get(), font.Get());  // the previous one back
//   sys::win::KernelHandle process(info.hProcess);   // CloseHandle
//   sys::win::FileHandle file(::CreateFileW(...));   // INVALID_HANDLE_VALUE is none
//   sys::win::Clipboard clipboard(hwnd);             // OpenClipboard .. CloseClipboard
//   sys::win::GlobalMemory text(::GlobalAlloc(GMEM_MOVEABLE, n));
//
// A new kind is one traits struct (the handle type, the value that means
// none, how to free it) and a `using` line below; docs/development.md shows
// one.
#pragma once

#include <windows.h>

#include <utility>

namespace sys::win {

// Owns one handle; moves, never copies. `Traits` says what "none" is and
// how a handle is freed.
template <class Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle h) : h_(h) {}
    ~Unique() { Reset(); }
    Unique(Unique&& o) noexcept : h_(o.Release()) {}
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Handle Get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::None(); }
    // Frees the handle held (if any) and holds `h`.
    void Reset(Handle h = Traits::None()) {
        if (h_ != Traits::None()) Traits::Free(h_);
        h_ = h;
    }
    // Gives the handle up without freeing it (ownership passed elsewhere).
    [[nodiscard]] Handle Release() { return std::exchange(h_, Traits::None()); }

private:
    Handle h_ = Traits::None();
};

namespace traits {

// Most kinds answer null for none.
template <class H>
struct NullIsNone {
    using Handle = H;
    static H None() { return nullptr; }
};

template <class H>
struct Gdi : NullIsNone<H> {
    static void Free(H h) { ::DeleteObject(h); }
};
struct Icon : NullIsNone<HICON> {
    static void Free(HICON h) { ::DestroyIcon(h); }
};
struct Menu : NullIsNone<HMENU> {
    static void Free(HMENU h) { ::DestroyMenu(h); }
};
struct MemoryDC : NullIsNone<HDC> {
    static void Free(HDC h) { ::DeleteDC(h); }
};
struct Kernel : NullIsNone<HANDLE> {
    static void Free(HANDLE h) { ::CloseHandle(h); }
};
struct Global : NullIsNone<HGLOBAL> {
    static void Free(HGLOBAL h) { ::GlobalFree(h); }
};
// CreateFile answers INVALID_HANDLE_VALUE, not null, when it fails.
struct File {
    using Handle = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static void Free(HANDLE h) { ::CloseHandle(h); }
};

}  // namespace traits

using Icon = Unique<traits::Icon>;
using Menu = Unique<traits::Menu>;
// A pen, brush, font, bitmap or region.
template <class H>
using GdiObject = Unique<traits::Gdi<H>>;
using KernelHandle = Unique<traits::Kernel>;
using FileHandle = Unique<traits::File>;
// Memory for the clipboard: Release it once SetClipboardData has taken it.
using GlobalMemory = Unique<traits::Global>;

// A memory DC compatible with `dc` (the screen's when null).
class MemoryDC : public Unique<traits::MemoryDC> {
public:
    MemoryDC() = default;
    explicit MemoryDC(HDC compatibleWith) : Unique(::CreateCompatibleDC(compatibleWith)) {}
};

// A window's DC (the screen's for a null window) for the owner's life: of
// the client area, or with Whole of the window's frame too.
class WindowDC {
public:
    enum class Area { Client, Whole };
    explicit WindowDC(HWND hwnd, Area area = Area::Client)
        : hwnd_(hwnd), dc_(area == Area::Whole ? ::GetWindowDC(hwnd) : ::GetDC(hwnd)) {}
    ~WindowDC() {
        if (dc_ != nullptr) ::ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Selects an object into a DC; the previous one goes back at scope exit.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object)
        : dc_(dc), previous_(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelectObject() {
        if (previous_ != nullptr) ::SelectObject(dc_, previous_);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Saves the DC's state (objects, colours, modes, clip) and restores it at
// scope exit.
class ScopedSaveDC {
public:
    explicit ScopedSaveDC(HDC dc) : dc_(dc), id_(::SaveDC(dc)) {}
    ~ScopedSaveDC() {
        if (id_ != 0) ::RestoreDC(dc_, id_);
    }
    ScopedSaveDC(const ScopedSaveDC&) = delete;
    ScopedSaveDC& operator=(const ScopedSaveDC&) = delete;

private:
    HDC dc_;
    int id_;
};

// The clipboard held open for the owner's life; IsOpen says whether it
// could be opened (another program may hold it).
class Clipboard {
public:
    explicit Clipboard(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ~Clipboard() {
        if (open_) ::CloseClipboard();
    }
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace sys::win
