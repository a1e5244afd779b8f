// The edit's text service: riched20's windowless rich-text service, loaded at
// run time, hosted through our ITextHost. The service draws into a DC and
// talks to the host window (caret, capture, timers, input-method context);
// the control forwards the host window's messages to it from the message
// filter and tells it about size, focus and format changes.
//
// This file makes the service and passes text, focus, layout and scrolling
// to it; the host is in QuorEditTextHost.h, the message filter and drawing
// in QuorEditInput_win.cpp.
#include "ui/controls/QuorEditTextHost.h"
#include "ui/core/Dpi.h"
#include "ui/core/FontFallback.h"

#include "runtime/win/ClipboardText.h"

namespace QuorUI {

void CQuorEdit::TextServiceDeleter::operator()(TextService* service) const {
    delete service;
}

void CQuorEdit::OnDpiChanged(int from, int to) {
    margins_ = {RescaleDpi(margins_.left, from, to), RescaleDpi(margins_.top, from, to),
                RescaleDpi(margins_.right, from, to), RescaleDpi(margins_.bottom, from, to)};
    if (!service_ || !service_->services) return;
    // The font made for the new DPI becomes the service's default format.
    service_->BuildFormats();
    service_->services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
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
    // Text the skin's font cannot draw (Chinese in an English system's face)
    // takes a face that can, as font linking would.
    HFONT font = nullptr;
    if (!fontId_.empty() && GetManager()) font = static_cast<HFONT>(GetManager()->FindFont(fontId_, GetDpi()));
    std::wstring face;
    if (!MissingGlyphRuns(font, text).empty()) face = FallbackFace(font, text);
    const bool changed = face != service_->fallbackFace;
    if (changed) {
        service_->fallbackFace = face;
        service_->fallbackCharset = static_cast<BYTE>(FallbackCharset(face.empty() ? std::wstring_view() : text));
        service_->BuildFormats();
        service_->services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    }
    if (!face.empty() || changed) {
        // The text already there takes it too.
        CHARFORMATW f = service_->charFormat;
        f.dwMask = CFM_FACE | CFM_CHARSET;
        service_->Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&f));
    }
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

bool CQuorEdit::ReadClipboard(std::wstring& text) const {
    return sys::win::GetClipboardText(static_cast<HWND>(GetHost()), text);
}

void CQuorEdit::WriteClipboard(const std::wstring& text) const {
    if (!sys::win::PutClipboardText(static_cast<HWND>(GetHost()), text)) {
        theLogger.Print(LogLevel::Error, "edit: the clipboard did not take the text (%lu)", GetLastError());
    }
}

std::intptr_t CQuorEdit::SendServiceMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
    return service_ ? service_->Send(message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)) : 0;
}

}  // namespace QuorUI
