#include "ui/controls/QuorButton.h"

#include <iterator>

#include "ui/controls/QuorButtonCommon.h"
#include "ui/core/AttributeTable.h"
#include "ui/skin/SkinValues.h"

namespace QuorUI {

namespace {

// Both ParseButtonType and the type attribute read their names through this table, so a new type
// name is added once, here.
constexpr NamedValueEntry<ButtonType> kButtonTypes[] = {
    {L"push", ButtonType::Push},
    {L"check", ButtonType::Check},
    {L"radio", ButtonType::Radio},
};
using ButtonTypeValue = NamedValue<kButtonTypes>;

}  // namespace

ButtonType ParseButtonType(std::wstring_view text) {
    return ButtonTypeValue::Read(nullptr, text);
}

// The button's own attributes, read after the common ones. Check reads
// before group, so reading a checked radio button unchecks no sibling.
const AttributeTable<CQuorButton>& CQuorButton::Attributes() {
    using B = CQuorButton;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::type_, ButtonTypeValue>(L"type", L"push"),
        A::Set<&B::checked_, BoolValue, &B::SetChecked>(L"check", L"false"),
        A::Field<&B::group_, IntValue>(L"group", L"0"),
        A::Field<&B::default_, BoolValue>(L"default", L"false"),
        A::Field<&B::cancel_, BoolValue>(L"cancel", L"false"),
    };
    return table;
}

CQuorButton::CQuorButton() {
    SetKind(KindButton);
}

void CQuorButton::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

void CQuorButton::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorButton::Clone() const {
    auto copy = std::make_unique<CQuorButton>();
    CopyBaseTo(*copy);
    // Copying goes through the same table as reading and saving, so a field listed there reaches
    // clones too.
    Attributes().Copy(*this, *copy);
    return copy;
}

void CQuorButton::SetChecked(bool checked) {
    const bool changed = (checked_ != 0) != checked;
    checked_ = checked ? 1 : 0;
    if (changed) RaiseAccEvent(*this, AccEvent::StateChange);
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
        // The mask must equal StateMoving exactly; an attribute that combines it with other states
        // does not count.
        if (DrawAttributeAt(i)->stateMask == StateMoving) return true;
    }
    return false;
}

void CQuorButton::OnMouseMove(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    // ShowHot has already asked for a redraw when it answers true. Otherwise a redraw is needed
    // only if an image follows the cursor, and then on every move.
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
        // The flag is updated before the command is posted. Push buttons and radio buttons in
        // group 0 also post, with their flag unchanged.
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

unsigned CQuorButton::DialogCode() const {
    unsigned code = DlgButton;
    if (type_ == ButtonType::Push) code |= DlgPushButton;
    if (type_ == ButtonType::Radio) code |= DlgRadio;
    if (default_) code |= DlgDefault;
    if (cancel_) code |= DlgCancel;
    return code;
}

bool CQuorButton::PressByKey() {
    if (!IsVisible() || !IsEnabled() || !GetHost()) return false;
    ToggleByKey();
    PostCommand(*this, 0, kCommandFromKey);
    return true;
}

int CQuorButton::AccessibleRole() const {
    switch (type_) {
        case ButtonType::Check:
            return RoleCheckButton;
        case ButtonType::Radio:
            return RoleRadioButton;
        default:
            return RolePushButton;
    }
}

void CQuorButton::DescribeAccessible(AccessibleFacts& facts) const {
    if (type_ == ButtonType::Push) {
        facts.action = kAccActionPress;
        return;
    }
    if (IsChecked()) facts.states |= AccChecked;
    facts.action = type_ == ButtonType::Check && IsChecked() ? kAccActionUncheck : kAccActionCheck;
}

bool CQuorButton::DoDefaultAction() {
    if (!IsVisible() || !IsEnabled()) return false;
    ToggleByKey();
    PostCommand(*this);
    return true;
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
            PostCommand(*this, 0, kCommandFromKey);
            break;
        default:
            break;
    }
}

}  // namespace QuorUI
