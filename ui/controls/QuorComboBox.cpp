#include "ui/controls/QuorComboBox.h"
#include "ui/core/Dpi.h"

#include "ui/controls/QuorButtonCommon.h"
#include "ui/controls/QuorDropWindow.h"
#include "ui/core/AttributeTable.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

CQuorComboBox::CQuorComboBox() {
    SetKind(KindComboBox);
}

CQuorComboBox::~CQuorComboBox() {
    // The drop-down must not keep serving a combo that is gone.
    if (dropped_) {
        if (CQuorDropWindow* drop = DropWindow()) drop->Forget(this);
    }
}

const AttributeTable<CQuorComboBox>& CQuorComboBox::Attributes() {
    using B = CQuorComboBox;
    using A = Attr<B>;
    // One table drives reading, writing and cloning, so a row added here covers all three. The
    // defaults repeat the members' initial values.
    static const AttributeTable<B> table{
        A::Field<&B::maxSize_, IntValue>(L"max_size", L"15"),
        A::Field<&B::style_, IntValue>(L"style", L"0"),
        A::Field<&B::maxDropWidth_, IntValue>(L"maxdropwindowwidth", L"0"),
    };
    return table;
}

void CQuorComboBox::ParseAttributes(const CXMLAttribute& reader) {
    CQuorPanel::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

std::unique_ptr<CQuorUIBase> CQuorComboBox::Clone() const {
    auto copy = std::make_unique<CQuorComboBox>();
    CopyPanelTo(*copy);
    copy->strings_ = strings_;
    // Set directly, not through SetCurSel, so cloning emits no selection signal. dropped_ is left
    // false because the drop window still serves the original.
    copy->current_ = current_;
    Attributes().Copy(*this, *copy);
    return copy;
}

void CQuorComboBox::SaveAttributes(CXMLAttribute& writer) const {
    CQuorPanel::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorComboBox::AddString(std::wstring text) {
    strings_.push_back(std::move(text));
}

void CQuorComboBox::InsertString(std::wstring text, int index) {
    // An index equal to the count also appends: with 3 strings, 3 and -1 both add at the end.
    if (index < 0 || index >= GetCount()) {
        AddString(std::move(text));
        return;
    }
    strings_.insert(strings_.begin() + index, std::move(text));
}

std::wstring CQuorComboBox::GetString(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return strings_[static_cast<std::size_t>(index)];
}

void CQuorComboBox::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) return;
    current_ = index;
    SetText(strings_[static_cast<std::size_t>(index)]);
    Invalidate();
    // Emitted last, so receivers already see the new index and text. Setting the current index
    // again signals again.
    sigSelectionChanged.Emit(this, index);
}

void CQuorComboBox::ResetContent() {
    strings_.clear();
    current_ = -1;
}

CQuorDropWindow* CQuorComboBox::DropWindow() const {
    return GetManager() ? GetManager()->GetDropWindow() : nullptr;
}

void CQuorComboBox::OnLButtonDown(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    SetFocus();
    SetStateFlag(StateDown);
    Invalidate();
    if (CQuorDropWindow* drop = DropWindow()) {
        // A press on the combo whose list is open closes the list; the
        // window layer may have closed it already on the same press.
        const bool wasOpen = drop->ClosedByPress(this) || drop->IsShowingFor(this);
        // When the window layer closed the list first, IsShowingFor is already false and only
        // ClosedByPress prevents reopening. It is asked first because asking also clears the
        // record.
        if (wasOpen) {
            drop->Close();
        } else {
            drop->ShowFor(this);
        }
    }
    CQuorPanel::OnLButtonDown(keys, point);
}

void CQuorComboBox::OnLButtonUp(unsigned keys, UIPoint point) {
    ModifyState(StateNormal, StateDown);
    Invalidate();
    CQuorPanel::OnLButtonUp(keys, point);
}

unsigned CQuorComboBox::DialogCode() const {
    return DlgWantArrows | (dropped_ ? unsigned{DlgWantEnter | DlgWantEscape} : 0u);
}

void CQuorComboBox::OnKeyDown(unsigned key, unsigned /*flags*/) {
    if (key == KeyTab && GetHost()) {
        HostBridge().PostHostMessage(GetHost(), kMsgNextDlgCtl, IsKeyHeld(KeyShift) ? 1 : 0, 0);
        return;
    }
    if (!IsEnabled() || !IsVisible() || !HasFocus()) return;
    CQuorDropWindow* drop = DropWindow();
    if (!drop) return;
    const bool open = drop->IsShowingFor(this);
    switch (key) {
        case KeyF4:
            if (open) {
                drop->Close();
            } else {
                drop->ShowFor(this);
            }
            break;
        case KeyUp:
        case KeyDown:
            if (open) {
                drop->MoveChoice(key == KeyUp ? -1 : 1);
            } else {
                drop->ShowFor(this);
            }
            break;
        case KeyReturn:
            if (open) drop->TakeChoice();
            break;
        case KeyEscape:
            if (open) drop->Close();
            break;
        default:
            break;
    }
}

void CQuorComboBox::DescribeAccessible(AccessibleFacts& facts) const {
    facts.hasValue = true;
    facts.value = GetText();
    facts.action = kAccActionOpen;
    facts.states |= AccHasPopup;
}

bool CQuorComboBox::DoDefaultAction() {
    if (!IsVisible() || !IsEnabled()) return false;
    CQuorDropWindow* drop = DropWindow();
    if (!drop) return false;
    SetFocus();
    if (drop->IsShowingFor(this)) {
        drop->Close();
    } else {
        drop->ShowFor(this);
    }
    return true;
}

void CQuorComboBox::OnKillFocus() {
    // The drop window may be showing another combo's list, which this combo must not close.
    if (!dropped_) return;
    if (CQuorDropWindow* drop = DropWindow()) drop->Close();
}

void CQuorComboBox::OnDpiChanged(int from, int to) {
    maxDropWidth_ = RescaleDpi(maxDropWidth_, from, to);
}

}  // namespace QuorUI
