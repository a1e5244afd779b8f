#include "ui/controls/QuorEdit.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "runtime/Log.h"
#include "ui/controls/QuorButtonCommon.h"
#include "ui/core/AttributeTable.h"
#include "ui/core/Dpi.h"
#include "ui/core/UIWndInput.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// Win32 values the keyboard rules work with (Tab, Return and Escape are the
// router's, ui/core/UIWndInput.h).
constexpr unsigned kKeyBack = 0x08;
constexpr unsigned kKeyDelete = 0x2E;
constexpr unsigned kKeyInsert = 0x2D;
constexpr unsigned kKeyC = 'C';
constexpr unsigned kKeyV = 'V';

// The border every edit of the skin draws around itself.
constexpr int kBorderWidth = 1;

// "left,top,right,bottom".
struct MarginValue {
    using Type = EditMargins;
    static EditMargins Read(const wchar_t*, std::wstring_view text) {
        int v[4] = {0, 0, 0, 0};
        ScanSeparatedInts(text, v, 4);
        return {v[0], v[1], v[2], v[3]};
    }
    static void Write(CXMLAttribute& writer, const wchar_t* name, const EditMargins& m) {
        writer.SetString(name, std::to_wstring(m.left) + L"," + std::to_wstring(m.top) + L"," +
                                   std::to_wstring(m.right) + L"," + std::to_wstring(m.bottom));
    }
};

constexpr unsigned kAlignmentBits = EditCenter | EditRight;

}  // namespace

bool EditTakesChar(unsigned style, wchar_t ch, bool ctrlHeld) {
    if ((style & EditNumber) && (ch < L'0' || ch > L'9')) return false;
    if (ch == L'\t' || ch == L'\r' || ch == L'\n') return ctrlHeld;
    return true;
}

UIRect EditInsetRect(const UIRect& rect, const EditMargins& m) {
    UIRect r{rect.left + m.left, rect.top + m.top, rect.right - m.right, rect.bottom - m.bottom};
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

namespace {

// Whether edits hosted now leave their service for later (the UI thread's).
bool& DeferringServices() {
    static bool deferring = false;
    return deferring;
}

}  // namespace

ScopedDeferredTextServices::ScopedDeferredTextServices() : previous_(DeferringServices()) {
    DeferringServices() = true;
}

ScopedDeferredTextServices::~ScopedDeferredTextServices() {
    DeferringServices() = previous_;
}

CQuorEdit::CQuorEdit() {
    SetKind(KindEdit);
}

CQuorEdit::~CQuorEdit() {
    // The service calls back into the control while it shuts down: release it
    // while the control is still whole.
    service_.reset();
}

// A row runs only when the element has its attribute: absent ones keep the
// constructor's defaults.
const AttributeTable<CQuorEdit>& CQuorEdit::Attributes() {
    using E = CQuorEdit;
    using A = Attr<E>;
    static const AttributeTable<E> table{
        A::Field<&E::fontId_, TextValue>(L"font", nullptr),
        A::Field<&E::textColor_, RgbValue>(L"fontcolor", nullptr),
        A::Flag<&E::style_, EditPassword>(L"password", nullptr),
        A::Flag<&E::style_, EditNumber>(L"number", nullptr),
        A::Field<&E::maxLength_, IntValue>(L"maxlength", nullptr),
        A::Flag<&E::style_, EditReadOnly>(L"readonly", nullptr),
        A::Flag<&E::style_, EditMultiLine>(L"multiline", nullptr),
        A::Field<&E::disableIme_, BoolValue>(L"disableime", nullptr),
        {L"alignment", nullptr,
         [](E& e, const wchar_t*, std::wstring_view v) {
             e.style_ &= ~kAlignmentBits;
             if (v == L"center") e.style_ |= EditCenter;
             if (v == L"right") e.style_ |= EditRight;
         },
         [](const E& e, CXMLAttribute& w, const wchar_t* n) {
             w.SetString(n, (e.style_ & EditCenter) ? L"center" : (e.style_ & EditRight) ? L"right" : L"left");
         },
         [](const E& from, E& to) { to.style_ = (to.style_ & ~kAlignmentBits) | (from.style_ & kAlignmentBits); }},
        A::Field<&E::margins_, MarginValue>(L"margin", nullptr),
        A::Field<&E::rich_, BoolValue>(L"rich", nullptr),
        A::Field<&E::vscrollbarId_, IntValue>(L"vscrollbarid", nullptr),
    };
    return table;
}

void CQuorEdit::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    if (GetCursorName().empty()) SetCursorName(L"ibeam");
    parsed_ = true;
    if (GetHost()) SetHost(GetHost());
}

std::wstring CQuorEdit::GetText() const {
    return service_ ? ServiceText() : CQuorUIBase::GetText();
}

void CQuorEdit::SetText(std::wstring raw) {
    if (!raw.empty()) EnsureTextService();
    // The same text again changes nothing (a fresh dialog clears its empty
    // edits; each setting costs the text service a reflow).
    if (service_ && raw == CQuorUIBase::GetText() && raw == ServiceText()) {
        ShowPlaceholder(raw.empty() && !HasFocus());
        return;
    }
    const bool empty = raw.empty();
    CQuorUIBase::SetText(std::move(raw));
    ShowPlaceholder(empty && !HasFocus());
    if (service_) {
        settingText_ = true;
        ServiceSetText(CQuorUIBase::GetText());
        settingText_ = false;
    }
}

void CQuorEdit::ShowPlaceholder(bool show) {
    CQuorUIBase* mask = Placeholder();
    if (mask && mask->IsVisible() != show) mask->SetVisible(show);
}

void CQuorEdit::OnSetFocus() {
    if (!IsEnabled() || !IsVisible()) return;
    EnsureTextService();
    ShowPlaceholder(false);
    ModifyState(StateActive, 0);
    if (service_) ServiceFocus(true);
    sigFocus(this, true);
}

void CQuorEdit::OnKillFocus() {
    if (GetText().empty()) ShowPlaceholder(true);
    ModifyState(0, StateActive);
    if (service_) ServiceFocus(false);
    sigFocus(this, false);
}

EditKeyVerdict CQuorEdit::OnEditKey(EditKeyMessage message, unsigned key, unsigned flags, bool ctrlHeld,
                                    bool shiftHeld) {
    switch (message) {
        case EditKeyMessage::KeyDown:
            lastKeyErased_ = false;
            if (TakeClipboardKey(key, ctrlHeld, shiftHeld)) return EditKeyVerdict::Drop;
            sigKeyDown(this, key, flags);
            if (key == kKeyBack || key == kKeyDelete) lastKeyErased_ = true;
            if (key == kKeyTab) {
                if (GetHost()) HostBridge().PostHostMessage(GetHost(), kMsgNextDlgCtl, shiftHeld ? 1 : 0, 0);
                return shiftHeld ? EditKeyVerdict::PrevControl : EditKeyVerdict::NextControl;
            }
            // Enter types through its character message only, so that a service
            // acting on the key itself cannot break a line behind the rule.
            return key == kKeyEscape || key == kKeyReturn ? EditKeyVerdict::Drop : EditKeyVerdict::PassOn;
        case EditKeyMessage::KeyUp:
            sigKeyUp(this, key, flags);
            return EditKeyVerdict::PassOn;
        case EditKeyMessage::Char: {
            const auto ch = static_cast<wchar_t>(key);
            if (!EditTakesChar(style_, ch, ctrlHeld)) return EditKeyVerdict::Drop;
            if (ch == L'\r' || ch == L'\n') {
                // Ctrl+Enter arrives as a line feed, plain Enter as a return:
                // either way one break, and only where there are lines.
                const bool writable = (style_ & EditMultiLine) && !(style_ & EditReadOnly);
                return writable ? EditKeyVerdict::LineBreak : EditKeyVerdict::Drop;
            }
            return EditKeyVerdict::PassOn;
        }
    }
    return EditKeyVerdict::PassOn;
}

bool CQuorEdit::TakeClipboardKey(unsigned key, bool ctrlHeld, bool shiftHeld) {
    const bool paste = (ctrlHeld && key == kKeyV) || (shiftHeld && !ctrlHeld && key == kKeyInsert);
    const bool copy = ctrlHeld && !shiftHeld && (key == kKeyC || key == kKeyInsert);
    if (paste && paste_ && !(style_ & EditReadOnly)) {
        std::wstring text;
        return ReadClipboard(text) && paste_(text);
    }
    if (copy && copy_ && !HidesText()) {
        const std::optional<std::wstring> text = copy_();
        if (!text) return false;
        WriteClipboard(*text);
        return true;
    }
    return false;
}

void CQuorEdit::SetSel(int start, int end) {
    EnsureTextService();
    if (service_) ServiceSetSel(start, end);
}

void CQuorEdit::OnScrollBar(int code, int value, CQuorScrollbar*) {
    if (service_) ServiceScroll(code, value);
}

void CQuorEdit::DescribeAccessible(AccessibleFacts& facts) const {
    if (style_ & EditReadOnly) facts.states |= AccReadOnly;
    if (HidesText()) return;
    facts.hasValue = true;
    facts.value = GetText();
}

void CQuorEdit::OnServiceTextChanged() {
    sigTextChanged(this);
    if (!settingText_) RaiseAccEvent(*this, AccEvent::ValueChange);
    // Read-only edits show results as they grow: keep the last line in view.
    if (FollowTextHeight() && (style_ & EditReadOnly)) ServiceScroll(ScrollToEnd, 0);
}

bool CQuorEdit::FollowTextHeight() {
    const bool taller = ServiceTextTaller();
    if (vscroll_ && taller != vscroll_->IsVisible()) {
        vscroll_->SetVisible(taller);
        Invalidate();
    }
    return taller;
}

void CQuorEdit::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
    PlaceScrollbar();
    const UIRect inset = EditInsetRect(GetRect(), margins_);
    const bool moved = inset != inset_;
    inset_ = inset;
    // Only a new text rectangle concerns the service: a window lays all its
    // controls out again for a change anywhere (a page shown, a button
    // moved), and each telling cost the service a reactivation.
    if (service_ && moved) {
        ServiceLayoutChanged();
        FollowTextHeight();
    }
    // Children built after the text was given (skin order) follow it here.
    ShowPlaceholder(GetText().empty() && !HasFocus());
}

void CQuorEdit::PlaceScrollbar() {
    if (!vscroll_) return;
    // Inside the edit's one-pixel border, so the border stays whole.
    const int border = ScaleToDpi(kBorderWidth, GetDpi());
    const UIRect r = EditInsetRect(GetRect(), {0, border, border, border});
    const int width = vscroll_->GetDesignRect().Width();
    vscroll_->SetRect({r.right - width, r.top, r.right, r.bottom});
}

void CQuorEdit::AttachScrollbar() {
    if (vscroll_ || vscrollbarId_ <= 0 || !GetManager()) return;
    std::unique_ptr<CQuorScrollbar> bar = CQuorScrollbar::CloneTemplate(*GetManager(), vscrollbarId_);
    if (!bar) return;
    vscroll_ = bar.get();
    vscroll_->SetVisible(false);
    vscroll_->sigScroll.Connect(this, &CQuorEdit::OnScrollBar);
    AddChild(std::move(bar));
    vscroll_->SetHost(GetHost());
    PlaceScrollbar();
}

void CQuorEdit::SetHost(WindowHandle host) {
    CQuorUIBase::SetHost(host);
    if (!host || !parsed_ || service_) return;
    AttachScrollbar();
    if (DeferringServices() && CQuorUIBase::GetText().empty()) {
        serviceDeferred_ = true;
        return;
    }
    serviceDeferred_ = false;
    CreateTextService();
}

void CQuorEdit::EnsureTextService() {
    if (!serviceDeferred_) return;
    serviceDeferred_ = false;
    if (GetHost() && !service_) CreateTextService();
}

void CQuorEdit::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorEdit::Clone() const {
    auto copy = std::make_unique<CQuorEdit>();
    CopyBaseTo(*copy);
    CopyEditTo(*copy);
    return copy;
}

void CQuorEdit::CopyEditTo(CQuorEdit& copy) const {
    Attributes().Copy(*this, copy);
    copy.parsed_ = parsed_;
    copy.inset_ = inset_;
    // The children were cloned in order: the copy's scrollbar sits where ours does.
    if (vscroll_) {
        const auto& mine = Children();
        const auto at = std::find_if(mine.begin(), mine.end(), [&](const auto& c) { return c.get() == vscroll_; });
        const auto index = static_cast<std::size_t>(std::distance(mine.begin(), at));
        if (index < copy.Children().size()) {
            copy.vscroll_ = static_cast<CQuorScrollbar*>(copy.Children()[index].get());
            copy.vscroll_->sigScroll.Connect(&copy, &CQuorEdit::OnScrollBar);
        }
    }
}

}  // namespace QuorUI
