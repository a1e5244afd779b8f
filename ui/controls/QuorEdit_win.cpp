// The edit's text service: riched20's windowless rich-text service, loaded at
// run time, hosted through our ITextHost. The service draws into a DC and
// talks to the host window (caret, capture, timers, input-method context);
// the control forwards the host window's messages to it from the message
// filter and tells it about size, focus and format changes.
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

namespace {

// The interface ids as documented for the text services; the import
// libraries do not always carry them.
constexpr IID kIidTextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
constexpr IID kIidTextHost = {0x13e670f4, 0x1a5a, 0x11cf, {0xab, 0xeb, 0x00, 0xaa, 0x00, 0xb6, 0x5e, 0xa1}};

// The wheel reaches the text only with this key flag held (MK_CONTROL);
// otherwise the window scrolls its content as usual.
constexpr WPARAM kWheelKeyFlag = 0x0008;

// The text of a disabled edit: the skin's disabled grey.
constexpr COLORREF kDisabledTextColor = RGB(151, 151, 151);

// What the edit shows for each character of a password.
constexpr wchar_t kPasswordChar = L'\x25CF';

PCreateTextServices TextServicesFactory() {
    // Loaded once and kept for the life of the process: services created from
    // it may outlive any one edit's bookkeeping.
    static const PCreateTextServices create = [] {
        HMODULE library = LoadLibraryW(L"riched20.dll");
        if (library == nullptr) {
            theLogger.Print(LogLevel::Error, "edit: riched20.dll cannot be loaded (error %lu)", GetLastError());
            return PCreateTextServices{};
        }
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
int ScreenDpiY() {
    static const int dpi = [] {
        sys::win::WindowDC screen(nullptr);
        const int value = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

RECT ToRect(const UIRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

bool IsWheel(UINT message) {
    return message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL;
}

bool IsButtonMessage(UINT message) {
    return IsMouseMessage(message) && message != WM_MOUSEMOVE && !IsWheel(message);
}

bool IsImeMessage(UINT message) {
    return (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_KEYLAST) ||
           (message >= WM_IME_SETCONTEXT && message <= WM_IME_KEYUP);
}

bool Contains(const CQuorUIBase* ancestor, const CQuorUIBase* control) {
    for (; control; control = control->GetParent()) {
        if (control == ancestor) return true;
    }
    return false;
}

}  // namespace

// The text host, and the edit's entry in its window's message filters.
struct CQuorEdit::TextService final : public ITextHost, public IUIMessageFilter {
    explicit TextService(CQuorEdit& owner) : edit(owner) {}
    ~TextService() {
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

    LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0, HRESULT* hr = nullptr) const {
        LRESULT result = 0;
        const HRESULT h = services ? services->TxSendMessage(message, wparam, lparam, &result) : E_FAIL;
        if (hr) *hr = h;
        return result;
    }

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
        charFormat.crTextColor = formatEnabled ? edit.textColor_ : kDisabledTextColor;
        HFONT font = nullptr;
        if (!edit.fontId_.empty() && edit.GetManager())
            font = static_cast<HFONT>(edit.GetManager()->FindFont(edit.fontId_));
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

    void UpdateExtent() {
        const int dpi = ScreenDpiY();
        extent.cx = MulDiv(edit.inset_.Width(), 2540, dpi);
        extent.cy = MulDiv(edit.inset_.Height(), 2540, dpi);
    }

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
        if ((bar == SB_VERT || bar == SB_BOTH) && edit.vscroll_ && edit.vscroll_->IsVisible() != (show != FALSE)) {
            edit.vscroll_->SetVisible(show != FALSE);
        }
        return TRUE;
    }
    WINBOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
    WINBOOL TxSetScrollRange(INT bar, LONG, INT, WINBOOL) override {
        if (bar == SB_VERT) SyncScrollbar();
        return TRUE;
    }
    WINBOOL TxSetScrollPos(INT bar, INT, WINBOOL) override {
        if (bar == SB_VERT) SyncScrollbar();
        return TRUE;
    }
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
        timers.insert(id);
        return SetTimer(Host(), id, timeout, nullptr) != 0;
    }
    void TxKillTimer(UINT id) override {
        KillTimer(Host(), id);
        timers.erase(id);
    }
    void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override { edit.Invalidate(); }
    void TxSetCapture(WINBOOL capture) override {
        if (capture) {
            SetCapture(Host());
        } else if (GetCapture() == Host() && !edit.IsPressed()) {
            // While the window holds the press it releases the capture itself.
            ReleaseCapture();
        }
    }
    void TxSetFocus() override { edit.SetFocus(); }
    void TxSetCursor(HCURSOR cursor, WINBOOL) override { SetCursor(cursor); }
    WINBOOL TxScreenToClient(LPPOINT point) override { return ScreenToClient(Host(), point); }
    WINBOOL TxClientToScreen(LPPOINT point) override { return ClientToScreen(Host(), point); }
    HRESULT TxActivate(LONG* oldState) override {
        if (oldState) *oldState = 0;
        return S_OK;
    }
    HRESULT TxDeactivate(LONG) override { return S_OK; }
    HRESULT TxGetClientRect(LPRECT rect) override {
        *rect = ToRect(edit.inset_);
        return S_OK;
    }
    HRESULT TxGetViewInset(LPRECT rect) override {
        *rect = RECT{0, 0, 0, 0};
        return S_OK;
    }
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
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
        *style = TXTBACK_TRANSPARENT;
        return S_OK;
    }
    HRESULT TxGetMaxLength(DWORD* length) override {
        *length = static_cast<DWORD>(std::max(edit.maxLength_, 0));
        return S_OK;
    }
    HRESULT TxGetScrollBars(DWORD* bars) override {
        *bars = (edit.style_ & EditMultiLine) ? (WS_VSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL) : ES_AUTOHSCROLL;
        return S_OK;
    }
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
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override {
        *bits = PropertyBits() & mask;
        return S_OK;
    }
    HRESULT TxNotify(DWORD code, void*) override {
        if (code == EN_CHANGE) {
            edit.OnServiceTextChanged();
        } else if (code == EN_SELCHANGE) {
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
    UISurface drawSurface;      // the region under the control, with the text drawn in
};

void CQuorEdit::TextServiceDeleter::operator()(TextService* service) const {
    delete service;
}

void CQuorEdit::CreateTextService() {
    const PCreateTextServices create = TextServicesFactory();
    if (!create || !GetHost()) return;
    inset_ = EditInsetRect(GetRect(), margins_);
    service_.reset(new TextService(*this));
    service_->BuildFormats();
    IUnknown* unknown = nullptr;
    const HRESULT hr = create(nullptr, service_.get(), &unknown);
    if (FAILED(hr) || unknown == nullptr) {
        theLogger.Print(LogLevel::Error, "edit: CreateTextServices failed (0x%08lx)", static_cast<unsigned long>(hr));
        service_.reset();
        return;
    }
    void* services = nullptr;
    unknown->QueryInterface(kIidTextServices, &services);
    unknown->Release();
    if (services == nullptr) {
        theLogger.Print(LogLevel::Error, "edit: the text service has no ITextServices interface");
        service_.reset();
        return;
    }
    service_->services = static_cast<ITextServices*>(services);
    if (style_ & EditMultiLine) service_->services->OnTxPropertyBitsChange(TXTBIT_WORDWRAP, TXTBIT_WORDWRAP);
    service_->Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SCROLL);
    service_->Send(EM_EXLIMITTEXT, 0, std::max(maxLength_, 0));
    // A new service is empty: most edits of a template start so.
    const std::wstring text = CQuorUIBase::GetText();
    if (!text.empty()) service_->services->TxSetText(text.c_str());
    // Active from the start, so that the text draws before the first focus.
    service_->Activate();
    // A new service belongs to an edit that nobody has focused yet (and the
    // window may still be building its tree: no focus to ask about).
    ShowPlaceholder(text.empty());
    // Windows of the toolkit pass every message here first; a plain host
    // window routes them itself.
    AddMessageFilter(GetHost(), service_.get());
}

std::wstring CQuorEdit::ServiceText() const {
    GETTEXTLENGTHEX lengthQuery{GTL_DEFAULT | GTL_NUMCHARS, 1200};
    const auto length = service_->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GETTEXTEX query{};
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_DEFAULT;
    query.codepage = 1200;  // UTF-16
    const auto copied =
        service_->Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

void CQuorEdit::ServiceSetText(const std::wstring& text) {
    service_->services->TxSetText(text.c_str());
    Invalidate();
}

void CQuorEdit::ServiceFocus(bool gained) {
    TextService& s = *service_;
    if (gained) {
        if (disableIme_ && !s.imeDetached) {
            s.savedIme = ImmAssociateContext(s.Host(), nullptr);
            s.imeDetached = true;
        }
        s.Activate();
        s.Send(WM_SETFOCUS);
    } else {
        if (s.imeDetached) {
            ImmAssociateContext(s.Host(), s.savedIme);
            s.imeDetached = false;
            s.savedIme = nullptr;
        }
        s.Send(WM_KILLFOCUS);
    }
    Invalidate();
}

void CQuorEdit::ServiceLayoutChanged() {
    TextService& s = *service_;
    s.UpdateExtent();
    DWORD mask = TXTBIT_EXTENTCHANGE | TXTBIT_CLIENTRECTCHANGE;
    DWORD bits = mask;
    if (style_ & EditMultiLine) {
        mask |= TXTBIT_MULTILINE;
        bits |= TXTBIT_MULTILINE;
    }
    s.services->OnTxPropertyBitsChange(mask, bits);
    s.Activate();
    s.SyncScrollbar();
}

void CQuorEdit::ServiceSetSel(int start, int end) {
    service_->Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    service_->Send(EM_SCROLLCARET);
    Invalidate();
}

void CQuorEdit::ServiceScroll(int code, int value) {
    WPARAM request = 0;
    switch (code) {
        case ScrollLineUp:
            request = SB_LINEUP;
            break;
        case ScrollLineDown:
            request = SB_LINEDOWN;
            break;
        case ScrollPageUp:
            request = SB_PAGEUP;
            break;
        case ScrollPageDown:
            request = SB_PAGEDOWN;
            break;
        case ScrollThumbTrack:
            request = MAKEWPARAM(SB_THUMBPOSITION, value);
            break;
        case ScrollToStart:
            request = SB_TOP;
            break;
        case ScrollToEnd:
            request = SB_BOTTOM;
            break;
        default:
            return;
    }
    service_->Send(WM_VSCROLL, request, 0);
    service_->SyncScrollbar();
    Invalidate();
}

bool CQuorEdit::ServiceTextTaller() const {
    LONG minimum = 0, maximum = 0, position = 0, page = 0;
    BOOL enabled = FALSE;
    if (FAILED(service_->services->TxGetVScroll(&minimum, &maximum, &position, &page, &enabled))) return false;
    return maximum - minimum > page && page > 0;
}

std::intptr_t CQuorEdit::SendServiceMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
    return service_ ? service_->Send(message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)) : 0;
}

bool CQuorEdit::FilterMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam, std::intptr_t& result) {
    if (!service_ || !IsVisible() || !IsEnabled()) return false;
    TextService& s = *service_;
    const UINT msg = message;
    const auto w = static_cast<WPARAM>(wparam);
    const auto l = static_cast<LPARAM>(lparam);

    if (msg == WM_GETDLGCODE) {
        // Only the focused edit speaks for the window. Enter and Escape stay
        // with the dialog (they are commands 1 and 2) except in a writable
        // multi-line edit, where Ctrl+Enter breaks a line; Tab moves through
        // the toolkit's own focus order.
        if (!HasFocus()) return false;
        const bool lines = (style_ & EditMultiLine) && !(style_ & EditReadOnly);
        result = lines ? DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL
                       : DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTTAB;
        return true;
    }
    if (IsWheel(msg) && !(GET_KEYSTATE_WPARAM(w) & kWheelKeyFlag)) return false;

    if (IsMouseMessage(msg) || msg == WM_SETCURSOR) {
        const bool pressed = IsPressed();
        POINT pt{};
        if (msg == WM_SETCURSOR) {
            GetCursorPos(&pt);
            ScreenToClient(s.Host(), &pt);
        } else {
            pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            if (IsWheel(msg)) ScreenToClient(s.Host(), &pt);
        }
        const UIPoint at{pt.x, pt.y};
        bool overChild = false;
        if (!pressed) {
            if (IsButtonMessage(msg)) {
                CQuorUIBase* root = this;
                while (root->GetParent()) root = root->GetParent();
                // The placeholder lies over the text: a press on it is a
                // press on the edit, and the window must not focus the hint.
                CQuorUIBase* hit = HitTest(root, at, true);
                if (!Contains(this, hit)) return false;
                overChild = hit != this && !Contains(vscroll_, hit);
            }
            if (!GetRect().Contains(at)) return false;
            if (vscroll_ && vscroll_->IsVisible() && vscroll_->GetRect().Contains(at)) return false;
        }
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN) {
            // A press is no keyboard move: the dotted indicator goes.
            if (CQuorUIBase* focus = HostBridge().FocusControl(GetHost())) RemoveFocusIndicator(*focus);
            SetFocus();
        }
        if (msg == WM_SETCURSOR) {
            const RECT client = ToRect(inset_);
            s.services->OnTxSetCursor(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr, &client, pt.x, pt.y);
            return false;
        }
        HRESULT hr = S_FALSE;
        result = s.Send(msg, w, l, &hr);
        // Presses stay with the window (focus, pressed control, capture);
        // the moves of a drag inside the text are the edit's alone.
        return overChild || (hr == S_OK && pressed && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP);
    }

    const bool keyboard = msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSCHAR ||
                          msg == WM_UNICHAR || IsImeMessage(msg);
    if (keyboard) {
        if (!HasFocus()) return false;
        const bool ctrl = KeyHeld(VK_CONTROL);
        const bool shift = KeyHeld(VK_SHIFT);
        const auto flags = static_cast<unsigned>(l);
        EditKeyVerdict verdict = EditKeyVerdict::PassOn;
        if (msg == WM_KEYDOWN)
            verdict = OnEditKey(EditKeyMessage::KeyDown, static_cast<unsigned>(w), flags, ctrl, shift);
        if (msg == WM_KEYUP) verdict = OnEditKey(EditKeyMessage::KeyUp, static_cast<unsigned>(w), flags, ctrl, shift);
        if (msg == WM_CHAR || msg == WM_IME_CHAR) {
            verdict = OnEditKey(EditKeyMessage::Char, static_cast<unsigned>(w), flags, ctrl, shift);
        }
        if (verdict == EditKeyVerdict::LineBreak) {
            s.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r"));
        }
        if (verdict != EditKeyVerdict::PassOn) {
            result = 0;
            return true;
        }
        HRESULT hr = S_FALSE;
        result = s.Send(msg, w, l, &hr);
        // A service that does not take composed characters gets them typed.
        if (msg == WM_IME_CHAR && hr != S_OK) result = s.Send(WM_CHAR, w, l, &hr);
        return msg == WM_CHAR || msg == WM_IME_CHAR || hr == S_OK;
    }

    if (msg == WM_HELP) {
        s.Send(msg, w, l);
        return false;
    }
    if (msg == WM_TIMER && s.timers.count(static_cast<UINT>(w))) {
        result = s.Send(msg, w, l);
        return true;
    }
    return false;
}

void CQuorEdit::Paint(UISurface& target, const UIRect& update) {
    CQuorUIBase::Paint(target, update);
    const UIRect rect = GetRect();
    if (!service_ || !IsVisible() || rect.IsEmpty()) return;
    UIRect clip = Intersect(update, rect);
    if (clip.IsEmpty()) clip = rect;
    // Where the control lies in the target, as the base paint placed it.
    const CQuorUIBase* parent = GetParent();
    const bool parentIsRoot = !parent || !parent->GetParent();
    const int dx = parentIsRoot ? 0 : -parent->GetRect().left;
    const int dy = parentIsRoot ? 0 : -parent->GetRect().top;

    if (service_->formatEnabled != IsEnabled()) {
        // Enabling reaches descendants without a call to them: follow it here.
        service_->BuildFormats();
        service_->services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
        // The text already there keeps its colour unless told.
        CHARFORMATW colour{};
        colour.cbSize = sizeof(colour);
        colour.dwMask = CFM_COLOR;
        colour.crTextColor = service_->charFormat.crTextColor;
        service_->Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&colour));
    }
    UISurface& own = service_->drawSurface;
    if (!own.IsValid() || own.Width() != rect.Width() || own.Height() != rect.Height()) {
        if (!own.Create(rect.Width(), rect.Height())) return;
    }
    const UIRect local = clip.Offset(-rect.left, -rect.top);
    own.Copy(local, target, {clip.left + dx, clip.top + dy});

    // The service draws in host client coordinates; move the surface's origin
    // so that they land on its pixels.
    HDC dc = static_cast<HDC>(own.NativeDC());
    POINT oldOrigin{};
    SetViewportOrgEx(dc, -rect.left, -rect.top, &oldOrigin);
    // The service draws whole lines: a line scrolled half out of view must
    // not spill over the border.
    const int savedDc = SaveDC(dc);
    IntersectClipRect(dc, inset_.left, inset_.top, inset_.right, inset_.bottom);
    const RECTL bounds{inset_.left, inset_.top, inset_.right, inset_.bottom};
    RECT updateRect = ToRect(clip);
    service_->services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &updateRect,
                               nullptr, 0, TXTVIEW_ACTIVE);
    RestoreDC(dc, savedDc);
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    GdiFlush();
    target.Copy(clip.Offset(dx, dy), own, {local.left, local.top});
}

}  // namespace QuorUI
