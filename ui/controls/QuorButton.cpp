#include "ui/controls/QuorButton.h"

#include <iterator>

#include "ui/controls/QuorButtonCommon.h"
#include "ui/skin/SkinValues.h"

namespace QuorUI {

ButtonType ParseButtonType(std::wstring_view text) {
    if (text == L"check") return ButtonType::Check;
    if (text == L"radio") return ButtonType::Radio;
    return ButtonType::Push;
}

namespace {

const wchar_t* ButtonTypeName(ButtonType type) {
    switch (type) {
        case ButtonType::Check:
            return L"check";
        case ButtonType::Radio:
            return L"radio";
        default:
            return L"push";
    }
}

}  // namespace

// The button's own attributes, read after the common ones.
struct ButtonAttributeTable {
    using Row = AttributeRow<CQuorButton>;
    static constexpr Row rows[] = {
        {L"type", L"push", [](CQuorButton& b, std::wstring_view v) { b.type_ = ParseButtonType(v); },
         [](const CQuorButton& b, CXMLAttribute& w, const wchar_t* n) { w.SetString(n, ButtonTypeName(b.type_)); }},
        {L"check", L"false", [](CQuorButton& b, std::wstring_view v) { b.SetChecked(ParseSkinBool(v)); },
         [](const CQuorButton& b, CXMLAttribute& w, const wchar_t* n) { w.SetBool(n, b.checked_ != 0); }},
        {L"group", L"0", [](CQuorButton& b, std::wstring_view v) { b.group_ = ParseSkinInt(v); },
         [](const CQuorButton& b, CXMLAttribute& w, const wchar_t* n) { w.SetInt(n, b.group_); }},
    };
};

CQuorButton::CQuorButton() {
    SetKind(KindButton);
}

void CQuorButton::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    ReadAttributeRows(*this, reader, ButtonAttributeTable::rows);
}

void CQuorButton::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    WriteAttributeRows(*this, writer, ButtonAttributeTable::rows);
}

std::unique_ptr<CQuorUIBase> CQuorButton::Clone() const {
    auto copy = std::make_unique<CQuorButton>();
    CopyBaseTo(*copy);
    copy->type_ = type_;
    copy->checked_ = checked_;
    copy->group_ = group_;
    return copy;
}

void CQuorButton::SetChecked(bool checked) {
    checked_ = checked ? 1 : 0;
    SetStateFlag(checked ? StateChecked : StateUnchecked);
    if (checked && type_ == ButtonType::Radio && group_ != 0 && GetParent()) {
        for (const auto& sibling : GetParent()->Children()) {
            if (sibling.get() == this || sibling->GetKind() != KindButton) continue;
            auto* other = dynamic_cast<CQuorButton*>(sibling.get());
            if (other == nullptr || other->group_ != group_) continue;
            other->checked_ = 0;
            other->SetStateFlag(StateUnchecked);
            other->Invalidate();
        }
        SetStateFlag(StateChecked);
    }
    Invalidate();
}

bool CQuorButton::HasCursorFollowingImage() const {
    for (std::size_t i = 0; i < DrawAttributeCount(); ++i) {
        if (DrawAttributeAt(i)->stateMask == StateMoving) return true;
    }
    return false;
}

void CQuorButton::OnMouseMove(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    if (!ShowHot(*this) && HasCursorFollowingImage()) Invalidate();
    CQuorUIBase::OnMouseMove(keys, point);
}

void CQuorButton::OnMouseLeave(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    ShowNormal(*this);
    CQuorUIBase::OnMouseLeave(keys, point);
}

void CQuorButton::OnLButtonDown(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    ShowDown(*this);
    CQuorUIBase::OnLButtonDown(keys, point);
}

void CQuorButton::OnLButtonUp(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    // A press dragged off the button was turned back to normal on the way
    // out, so only a release that still finds it down is a click.
    if ((GetState() & StateDown) != 0) {
        if (type_ == ButtonType::Check) {
            SetChecked(!IsChecked());
        } else if (type_ == ButtonType::Radio && group_ != 0) {
            SetChecked(true);
        }
        PostCommand(*this);
    }
    ModifyState(StateNormal, StateDown);
    CQuorUIBase::OnLButtonUp(keys, point);
}

void CQuorButton::ToggleByKey() {
    // A grouped radio button that is already checked stays checked: keys
    // must not leave its group without a choice.
    if (type_ == ButtonType::Radio && group_ != 0 && IsChecked()) return;
    SetChecked(!IsChecked());
}

void CQuorButton::OnKeyDown(unsigned key, unsigned /*flags*/) {
    if (!IsVisible() || !IsEnabled() || !HasFocus() || !GetHost()) return;
    const bool shift = IsKeyHeld(KeyShift);
    switch (key) {
        case KeyTab:
        case KeyRight:
        case KeyDown:
            HostBridge().PostHostMessage(GetHost(), kMsgNextDlgCtl, shift ? 1 : 0, 0);
            break;
        case KeyLeft:
        case KeyUp:
            HostBridge().PostHostMessage(GetHost(), kMsgNextDlgCtl, shift ? 0 : 1, 0);
            break;
        case KeyReturn:
        case KeySpace:
            ToggleByKey();
            PostCommand(*this);
            break;
        default:
            break;
    }
}

}  // namespace QuorUI
