// The edit's text host: riched20's windowless rich-text service hosted
// through our ITextHost, and the edit's entry in its window's message
// filters. For the edit's Windows sources only (QuorEdit_win.cpp,
// QuorEditInput_win.cpp).
#pragma once

#include <windows.h>

#include <imm.h>
#include <richedit.h>
#include <textserv.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <set>

#include "runtime/Log.h"
#include "runtime/win/Handles.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowLayout.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace editwin {

// The interface ids as documented for the text services; the import
// libraries do not always carry them.
inline constexpr IID kIidTextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
inline constexpr IID kIidTextHost = {0x13e670f4, 0x1a5a, 0x11cf, {0xab, 0xeb, 0x00, 0xaa, 0x00, 0xb6, 0x5e, 0xa1}};

// The wheel reaches the text only with this key flag held (MK_CONTROL);
// otherwise the window scrolls its content as usual.
inline constexpr WPARAM kWheelKeyFlag = 0x0008;

// The text of a disabled edit: the skin's disabled grey.
inline constexpr COLORREF kDisabledTextColor = RGB(151, 151, 151);

// What the edit shows for each character of a password.
inline constexpr wchar_t kPasswordChar = L'\x25CF';

// The factory is looked up on the first call and the outcome is cached, a null one included: after
// a failed load, later calls return null without another try or log line, so callers must test the
// pointer.
inline PCreateTextServices TextServicesFactory() {
    // Loaded once and kept for the life of the process: services created from
    // it may outlive any one edit's bookkeeping.
    static const PCreateTextServices create = [] {
        HMODULE library = LoadLibraryW(L"riched20.dll");
        if (library == nullptr) {
            theLogger.Print(LogLevel::Error, "edit: riched20.dll cannot be loaded (error %lu)", GetLastError());
            return PCreateTextServices{};
        }
        // GetProcAddress returns a generic function pointer. The step through void* keeps
        // compilers from warning about a cast between unlike function types.
        auto fn = reinterpret_cast<PCreateTextServices>(
            reinterpret_cast<void*>(GetProcAddress(library, "CreateTextServices")));
        if (fn == nullptr) theLogger.Print(LogLevel::Error, "edit: riched20.dll has no CreateTextServices");
        return fn;
    }();
    return create;
}

// The screen's vertical DPI, asked once: the program is not DPI-aware per
// monitor, so it stays for the process (asking costs a screen DC, which
// under Wine was a third of making an edit's text service).
inline int ScreenDpiY() {
    // The value serves as the divisor of the unit conversions in BuildFormats and UpdateExtent, so
    // it must be positive. Without a screen DC, or with a reading of zero or less, it falls back
    // to 96.
    static const int dpi = [] {
        sys::win::WindowDC screen(nullptr);
        const int value = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

inline RECT ToRect(const UIRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// The high bit of GetKeyState means "down"; the low bit is only the toggle state and is masked
// off. The state is that of the message being processed rather than of the physical keyboard right
// now, so Ctrl and Shift match the key message FilterMessage is handling.
inline bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The range takes in moves and the wheel as well as the buttons. WM_SETCURSOR lies outside it,
// which is why FilterMessage tests for that one separately.
inline bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

inline bool IsWheel(UINT message) {
    return message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL;
}

// What remains after moves and wheel are presses, releases and double clicks. These are the
// messages for which FilterMessage pays for a hit test through the whole control tree.
inline bool IsButtonMessage(UINT message) {
    return IsMouseMessage(message) && message != WM_MOUSEMOVE && !IsWheel(message);
}

// Two separate ranges: the composition messages, and the later block that includes WM_IME_CHAR.
// FilterMessage relies on the second to treat WM_IME_CHAR as keyboard input.
inline bool IsImeMessage(UINT message) {
    return (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_KEYLAST) ||
           (message >= WM_IME_SETCONTEXT && message <= WM_IME_KEYUP);
}

// Walks up the parents from the control, which counts as contained in itself. A null on either
// side gives false, so FilterMessage may pass a hit test that found nothing or an edit without a
// scrollbar.
inline bool Contains(const CQuorUIBase* ancestor, const CQuorUIBase* control) {
    for (; control; control = control->GetParent()) {
        if (control == ancestor) return true;
    }
    return false;
}

}  // namespace editwin

// The struct below calls these as its own.
using namespace editwin;

// The text host, and the edit's entry in its window's message filters.
struct CQuorEdit::TextService final : public ITextHost, public IUIMessageFilter {
    explicit TextService(CQuorEdit& owner) : edit(owner) {}
    ~TextService() {
        // The filter entry goes first, so that no window message can reach this object while it is
        // being taken apart. The timers follow while their ids are still known, and the service is
        // deactivated before its last reference here is given up.
        RemoveMessageFilter(edit.GetHost(), this);
        for (UINT id : timers) KillTimer(Host(), id);
        if (services) {
            services->OnTxInPlaceDeactivate();
            services->Release();
        }
    }
    TextService(const TextService&) = delete;
    TextService& operator=(const TextService&) = delete;

    HWND Host() const { return static_cast<HWND>(edit.GetHost()); }

    // Without a service the answer is 0 and the status E_FAIL. Callers that must know whether the
    // service consumed the message pass hr, since a result of 0 is also a valid answer;
    // FilterMessage compares it with S_OK.
    LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0, HRESULT* hr = nullptr) const {
        LRESULT result = 0;
        const HRESULT h = services ? services->TxSendMessage(message, wparam, lparam, &result) : E_FAIL;
        if (hr) *hr = h;
        return result;
    }

    // Needs a service, as the pointer is not tested here, and an up-to-date inset_, since that
    // rectangle becomes the service's client area.
    void Activate() {
        const RECT client = ToRect(edit.inset_);
        services->OnTxInPlaceActivate(&client);
    }

    void BuildFormats() {
        const int dpi = ScreenDpiY();
        charFormat = CHARFORMATW{};
        charFormat.cbSize = sizeof(charFormat);
        charFormat.dwMask = CFM_COLOR;
        formatEnabled = edit.IsEnabled();
        charFormat.crTextColor = ContrastColour(L"", ColourUse::Text, ColourPlaceOf(edit),
                                                formatEnabled ? edit.textColor_ : kDisabledTextColor);
        HFONT font = nullptr;
        if (!edit.fontId_.empty() && edit.GetManager())
            font = static_cast<HFONT>(edit.GetManager()->FindFont(edit.fontId_, edit.GetDpi()));
        LOGFONTW lf{};
        if (font && GetObjectW(font, sizeof(lf), &lf) == sizeof(lf)) {
            charFormat.dwMask |= CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
            charFormat.yHeight = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1440, dpi);
            if (lf.lfWeight >= FW_BOLD) charFormat.dwEffects |= CFE_BOLD;
            if (lf.lfItalic) charFormat.dwEffects |= CFE_ITALIC;
            if (lf.lfUnderline) charFormat.dwEffects |= CFE_UNDERLINE;
            charFormat.bCharSet = lf.lfCharSet;
            charFormat.bPitchAndFamily = lf.lfPitchAndFamily;
            wcsncpy(charFormat.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
            if (!fallbackFace.empty()) {
                // The text has characters the skin's face cannot draw.
                wcsncpy(charFormat.szFaceName, fallbackFace.c_str(), LF_FACESIZE - 1);
                charFormat.bCharSet = fallbackCharset;
            }
        } else if (!edit.fontId_.empty()) {
            theLogger.Print(LogLevel::Warning, "edit: font \"%s\" not found; the text service keeps its own",
                            WideToUtf8(edit.fontId_).c_str());
        }

        paraFormat = PARAFORMAT{};
        paraFormat.cbSize = sizeof(paraFormat);
        paraFormat.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
        paraFormat.wAlignment = (edit.style_ & EditCenter)  ? PFA_CENTER
                                : (edit.style_ & EditRight) ? PFA_RIGHT
                                                            : PFA_LEFT;
        paraFormat.cTabCount = 1;
        paraFormat.rgxTabs[0] = 720;
        UpdateExtent();
    }

    // Converts the text rectangle to HIMETRIC, 2540 units to the inch: 192 pixels at 96 dpi become
    // 5080. The value is a snapshot handed out by TxGetExtent, so it must be computed again
    // whenever inset_ changes.
    void UpdateExtent() {
        const int dpi = ScreenDpiY();
        extent.cx = MulDiv(edit.inset_.Width(), 2540, dpi);
        extent.cy = MulDiv(edit.inset_.Height(), 2540, dpi);
    }

    // Computed from the style each time it is asked for, so nothing is stored here that could fall
    // out of step with style_.
    DWORD PropertyBits() const {
        DWORD bits = 0;
        if (edit.rich_) bits |= TXTBIT_RICHTEXT;
        if (edit.style_ & EditMultiLine) bits |= TXTBIT_MULTILINE | TXTBIT_WORDWRAP;
        if (edit.style_ & EditReadOnly) bits |= TXTBIT_READONLY;
        if (edit.style_ & EditPassword) bits |= TXTBIT_USEPASSWORD;
        return bits;
    }

    // The service's vertical scroll state, in the scrollbar's terms: the
    // position runs from the minimum to the text height less one page (the
    // service's maximum is the text height).
    void SyncScrollbar() {
        if (!services || !edit.vscroll_) return;
        LONG minimum = 0, maximum = 0, position = 0, page = 0;
        BOOL enabled = FALSE;
        if (FAILED(services->TxGetVScroll(&minimum, &maximum, &position, &page, &enabled))) return;
        // With a text height of 500 and a page of 200 the last position is 300. Text shorter than
        // a page would give a negative value, so the minimum is the floor and the range is then
        // empty.
        const int last = std::max<LONG>(minimum, maximum - page);
        edit.vscroll_->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, minimum, last, page, position);
    }

    // --- IUIMessageFilter ---
    std::intptr_t Filter(unsigned message, std::uintptr_t wparam, std::intptr_t lparam, bool& handled) override {
        std::intptr_t result = 0;
        handled = edit.FilterMessage(message, wparam, lparam, result);
        return result;
    }

    // --- IUnknown: the control owns the host; counting is not needed ---
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // The cast picks the ITextHost base explicitly, because the object also has the message
        // filter as a second base with its own address.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIidTextHost)) {
            *out = static_cast<ITextHost*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // --- ITextHost ---
    HDC TxGetDC() override { return GetDC(Host()); }
    INT TxReleaseDC(HDC dc) override { return ReleaseDC(Host(), dc); }
    WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override {
        // The visibility is set only when it really differs, so repeated requests from the service
        // do not touch the control. Horizontal requests are ignored.
        if ((bar == SB_VERT || bar == SB_BOTH) && edit.vscroll_ && edit.vscroll_->IsVisible() != (show != FALSE)) {
            edit.vscroll_->SetVisible(show != FALSE);
        }
        return TRUE;
    }
    WINBOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
    // The arguments are not used: SyncScrollbar reads range, page and position together from the
    // service, so the bar gets one consistent set.
    WINBOOL TxSetScrollRange(INT bar, LONG, INT, WINBOOL) override {
        if (bar == SB_VERT) SyncScrollbar();
        return TRUE;
    }
    WINBOOL TxSetScrollPos(INT bar, INT, WINBOOL) override {
        if (bar == SB_VERT) SyncScrollbar();
        return TRUE;
    }
    // The rectangle is ignored and the whole control is invalidated, since Paint composes
    // background and text together.
    void TxInvalidateRect(LPCRECT, WINBOOL) override { edit.Invalidate(); }
    void TxViewChange(WINBOOL update) override {
        if (update && Host()) UpdateWindow(Host());
    }
    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override {
        return CreateCaret(Host(), bitmap, width, height);
    }
    WINBOOL TxShowCaret(WINBOOL show) override { return show ? ShowCaret(Host()) : HideCaret(Host()); }
    WINBOOL TxSetCaretPos(INT x, INT y) override { return SetCaretPos(x, y); }
    WINBOOL TxSetTimer(UINT id, UINT timeout) override {
        // The id is recorded because FilterMessage claims only WM_TIMER messages whose id is in
        // this set; the destructor also uses it to stop what is still running.
        timers.insert(id);
        return SetTimer(Host(), id, timeout, nullptr) != 0;
    }
    void TxKillTimer(UINT id) override {
        KillTimer(Host(), id);
        timers.erase(id);
    }
    // No pixels are moved: the text is drawn over a background that must stay put while it
    // scrolls, so a full repaint takes the place of the scroll.
    void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override { edit.Invalidate(); }
    void TxSetCapture(WINBOOL capture) override {
        if (capture) {
            // Capture is released only if this window holds it and the edit is not the pressed
            // control.
            SetCapture(Host());
        } else if (GetCapture() == Host() && !edit.IsPressed()) {
            // While the window holds the press it releases the capture itself.
            ReleaseCapture();
        }
    }
    // Goes through the control's own focus handling rather than the Win32 call, so the toolkit's
    // focus control stays in step.
    void TxSetFocus() override { edit.SetFocus(); }
    void TxSetCursor(HCURSOR cursor, WINBOOL) override { SetCursor(cursor); }
    WINBOOL TxScreenToClient(LPPOINT point) override { return ScreenToClient(Host(), point); }
    WINBOOL TxClientToScreen(LPPOINT point) override { return ClientToScreen(Host(), point); }
    HRESULT TxActivate(LONG* oldState) override {
        if (oldState) *oldState = 0;
        return S_OK;
    }
    HRESULT TxDeactivate(LONG) override { return S_OK; }
    // The same host client coordinates that Paint passes to TxDraw as bounds; the two must agree
    // for caret and mouse positions to match the drawn text.
    HRESULT TxGetClientRect(LPRECT rect) override {
        *rect = ToRect(edit.inset_);
        return S_OK;
    }
    // Zero because the margins are already taken off in inset_; an inset here would apply them
    // twice.
    HRESULT TxGetViewInset(LPRECT rect) override {
        *rect = RECT{0, 0, 0, 0};
        return S_OK;
    }
    // Hands out a pointer to the member, not a copy, so the structure has to live as long as the
    // service may read it.
    HRESULT TxGetCharFormat(const CHARFORMATW** format) override {
        *format = &charFormat;
        return S_OK;
    }
    HRESULT TxGetParaFormat(const PARAFORMAT** format) override {
        *format = &paraFormat;
        return S_OK;
    }
    COLORREF TxGetSysColor(int index) override {
        return index == COLOR_WINDOW ? static_cast<COLORREF>(edit.GetBkColor()) : GetSysColor(index);
    }
    // Transparent, so that the skin's background, which Paint copies into the surface before
    // TxDraw, shows behind the text.
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
        *style = TXTBACK_TRANSPARENT;
        return S_OK;
    }
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned one.
    HRESULT TxGetMaxLength(DWORD* length) override {
        *length = static_cast<DWORD>(std::max(edit.maxLength_, 0));
        return S_OK;
    }
    // A single-line edit only scrolls sideways to follow the caret; the vertical bar exists for
    // the service in multi-line edits alone.
    HRESULT TxGetScrollBars(DWORD* bars) override {
        *bars = (edit.style_ & EditMultiLine) ? (WS_VSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL) : ES_AUTOHSCROLL;
        return S_OK;
    }
    // Takes effect only with TXTBIT_USEPASSWORD, which PropertyBits sets from the password style.
    HRESULT TxGetPasswordChar(TCHAR* ch) override {
        *ch = kPasswordChar;
        return S_OK;
    }
    HRESULT TxGetAcceleratorPos(LONG* position) override {
        *position = -1;
        return S_OK;
    }
    HRESULT TxGetExtent(LPSIZEL size) override {
        *size = extent;
        return S_OK;
    }
    HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
    HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
    // Only the bits named in the mask may be reported, the others stay zero.
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override {
        *bits = PropertyBits() & mask;
        return S_OK;
    }
    HRESULT TxNotify(DWORD code, void*) override {
        if (code == EN_CHANGE) {
            edit.OnServiceTextChanged();
        } else if (code == EN_SELCHANGE) {
            // Keeps the caret in view whenever the selection moves, including moves made by code
            // rather than by typing.
            Send(EM_SCROLLCARET);
        }
        return S_OK;
    }
    HIMC TxImmGetContext() override { return ImmGetContext(Host()); }
    void TxImmReleaseContext(HIMC context) override { ImmReleaseContext(Host(), context); }
    HRESULT TxGetSelectionBarWidth(LONG* width) override {
        *width = 0;
        return S_OK;
    }

    CQuorEdit& edit;
    ITextServices* services = nullptr;
    CHARFORMATW charFormat{};
    PARAFORMAT paraFormat{};
    SIZEL extent{};
    HIMC savedIme = nullptr;
    bool imeDetached = false;
    std::set<UINT> timers;
    bool formatEnabled = true;  // the character format was built for an enabled edit
    // A face for the whole text when the skin's cannot draw all of it (the
    // service keeps one format for plain text); empty for the skin's.
    std::wstring fallbackFace;
    BYTE fallbackCharset = DEFAULT_CHARSET;
    UISurface drawSurface;      // the region under the control, with the text drawn in
};

}  // namespace QuorUI
