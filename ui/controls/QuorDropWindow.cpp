#include "ui/controls/QuorDropWindow.h"

#include <algorithm>

#include "runtime/Log.h"
#include "ui/controls/QuorComboBox.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Dpi.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

DropPlacement PlaceDropDown(const UIRect& wanted, const UIRect& work, int comboHeight) {
    DropPlacement placement{wanted, false};
    UIRect& r = placement.rect;
    const bool fits = r.left >= work.left && r.right <= work.right && r.top >= work.top && r.bottom <= work.bottom;
    if (!fits) {
        if (r.right > work.right) r = r.Offset(work.right - r.right, 0);
        // Tested after the right edge, so a list wider than the work area starts at its left edge.
        if (r.left < work.left) r = r.Offset(work.left - r.left, 0);
        if (r.bottom > work.bottom) {
            // Moves up by its own height plus the combo's, so its bottom meets the combo's top:
            // wanted 1000 to 1202 with a combo 24 high becomes 774 to 976.
            r = r.Offset(0, -(r.Height() + comboHeight));
            placement.above = true;
        }
    }
    if (r.top < 0) r = r.Offset(0, -r.top);
    return placement;
}

void RegisterDropWindow(CControlFactory& factory) {
    factory.SetDropWindowBuilder([](CSkinManager& manager) -> std::shared_ptr<CQuorDropWindow> {
        auto drop = std::make_shared<CQuorDropWindow>(manager);
        if (!drop->Create()) return nullptr;
        return drop;
    });
}

CQuorDropWindow::CQuorDropWindow(CSkinManager& manager) : manager_(manager) {}

CQuorDropWindow::~CQuorDropWindow() {
    if (combo_) combo_->SetDropped(false);
    // The pointers are cleared before the platform window goes, since the control tree they point
    // into may go with it.
    combo_ = nullptr;
    list_ = nullptr;
    root_ = nullptr;
    DestroyPlatformWindow();
}

bool CQuorDropWindow::Create() {
    if (!CreatePlatformWindow()) return false;
    // Without the default template the window still serves: each combo
    // attaches its own style's template before the list opens (ShowFor).
    if (!AttachTemplate(0)) theLogger.Print(LogLevel::Warning, "drop window: no template 0");
    return true;
}

bool CQuorDropWindow::AttachTemplate(int id) {
    if (id == templateId_) return list_ != nullptr;
    // Recorded before the lookup, so asking again for an id without a list returns false without
    // rebuilding it. The old list_ is dropped first because SkinWith replaces the tree that holds
    // it.
    templateId_ = id;
    list_ = nullptr;
    root_ = SkinWith(id);
    list_ = dynamic_cast<CQuorListView*>(FindDescendant(root_, L"drop.list"));
    if (!list_) return false;
    list_->RowCreated.Connect(this, &CQuorDropWindow::OnRowCreated);
    list_->RowLButtonUp.Connect(this, &CQuorDropWindow::OnRowLButtonUp);
    list_->RowMouseMove.Connect(this, &CQuorDropWindow::OnRowMouseMove);
    return true;
}

void CQuorDropWindow::ShowFor(CQuorComboBox* combo) {
    if (!combo) return;
    if (combo_ && combo_ != combo) Close();
    if (!AttachTemplate(combo->GetStyle())) {
        combo_ = nullptr;
        return;
    }
    combo_ = combo;
    // At the DPI of the combo's window, wherever the shared window was made.
    const int dpi = combo->GetDpi();
    if (root_ != nullptr) root_->SetDpi(dpi);

    const UIRect comboRect = combo->GetRect();
    const UIPoint anchor = ScreenAnchor(*combo);
    width_ = comboRect.Width();
    int x = anchor.x;
    if (combo->GetMaxDropWidth() > 0 && combo->GetMaxDropWidth() < width_) {
        x += width_ - combo->GetMaxDropWidth();
        width_ = combo->GetMaxDropWidth();
    }

    widestRow_ = -1;
    widestLength_ = 0;
    list_->RemoveAllItems();
    list_->SetBatch(true);
    for (int i = 0; i < combo->GetCount(); ++i) {
        list_->InsertItem(nullptr, std::wstring(), static_cast<std::uint32_t>(i));
    }
    list_->SetBatch(false);

    int height = list_->GetTotalRowHeight();
    if (const CQuorListView::Row* first = list_->GetItem(0)) {
        height = std::min(height, combo->GetMaxSize() * first->height);
    }
    const UIRect wanted{x, anchor.y, x + width_, anchor.y + height + ScaleToDpi(2, dpi)};
    const DropPlacement placement = PlaceDropDown(wanted, WorkAreaAt(anchor), comboRect.Height());
    above_ = placement.above;
    if (CQuorUIBase* top = FindDescendant(root_, L"frame.top")) top->SetVisible(above_);
    if (CQuorUIBase* bottom = FindDescendant(root_, L"frame.bottom")) bottom->SetVisible(!above_);

    shown_ = placement.rect.Offset(0, above_ ? ScaleToDpi(1, dpi) : -ScaleToDpi(1, dpi));
    LayoutWindow(shown_);
    ShowAt(shown_);
    visible_ = true;
    closedByPress_ = nullptr;
    combo->SetDropped(true);
    combo->SetStateFlag(StateChecked);
    combo->Invalidate();
}

// Can be called when nothing is open: hiding and resetting the combo are each skipped if there is
// nothing to do.
void CQuorDropWindow::Close() {
    if (visible_) Hide();
    visible_ = false;
    if (combo_) {
        combo_->SetDropped(false);
        combo_->SetStateFlag(StateUnchecked);
        combo_->Invalidate();
    }
    combo_ = nullptr;
}

void CQuorDropWindow::Forget(const CQuorComboBox* combo) {
    if (closedByPress_ == combo) closedByPress_ = nullptr;
    if (combo_ != combo) return;
    // Cleared before Close, which would otherwise call into the combo being destroyed.
    combo_ = nullptr;
    Close();
}

void CQuorDropWindow::OnPressIn(WindowHandle pressed) {
    // Without the null test, a null handle would match a popup that has no window and count as a
    // press inside it.
    if (pressed != nullptr && pressed == hwnd_) return;
    // Taken before Close clears combo_. A press while nothing is shown resets the record.
    closedByPress_ = visible_ ? combo_ : nullptr;
    Close();
}

bool CQuorDropWindow::ClosedByPress(const CQuorComboBox* combo) {
    const bool closed = combo != nullptr && closedByPress_ == combo;
    // Cleared whichever combo asks, so one closing press suppresses at most one opening.
    closedByPress_ = nullptr;
    return closed;
}

void CQuorDropWindow::OnRowCreated(void* /*data*/, void* value, std::vector<CQuorUIBase*>& controls) {
    if (!combo_) return;
    const int index = static_cast<int>(reinterpret_cast<std::uintptr_t>(value));
    bool handled = false;
    combo_->sigRowFill.Emit(index, controls, handled);
    // Rows filled by a receiver get no text here and do not count for the widest row.
    if (handled) return;
    const std::wstring text = combo_->GetString(index);
    for (CQuorUIBase* control : controls) {
        if (CQuorUIBase* value_static = FindDescendant(control, L"value")) {
            value_static->SetText(text);
            break;
        }
    }
    // Compares character counts, not pixels, and a tie keeps the earlier row: lengths 4, 7, 7
    // filled in order give row 1.
    if (widestRow_ < 0 || text.size() > widestLength_) {
        widestRow_ = index;
        widestLength_ = text.size();
    }
}

void CQuorDropWindow::OnRowLButtonUp(int index, CQuorUIBase* control, unsigned keys, UIPoint point) {
    // Kept in a local because a receiver may close the list, which clears combo_, before the
    // selection is set.
    CQuorComboBox* combo = combo_;
    if (!combo || index < 0) return;
    bool handled = false;
    combo->sigRowClicked.Emit(index, combo, control, keys, point, handled);
    if (!handled) combo->SetCurSel(index);
    Close();
}

void CQuorDropWindow::MoveChoice(int step) {
    if (!visible_ || !combo_ || !list_ || list_->GetRowCount() == 0) return;
    if (list_->GetCurrent() < 0 && combo_->GetCurSel() >= 0 && combo_->GetCurSel() < list_->GetRowCount()) {
        list_->SelectItem(combo_->GetCurSel(), true);
        list_->EnsureRowVisible(combo_->GetCurSel());
        return;
    }
    for (int i = 0; i < (step < 0 ? -step : step); ++i) {
        list_->OnNavigationKey(step < 0 ? CQuorListView::KeyUp : CQuorListView::KeyDown, false);
    }
}

void CQuorDropWindow::TakeChoice() {
    const int index = list_ && visible_ ? list_->GetCurrent() : -1;
    if (index < 0) {
        Close();
        return;
    }
    OnRowLButtonUp(index, nullptr, 0, {});
}

void CQuorDropWindow::OnRowMouseMove(int /*index*/, CQuorUIBase* /*control*/, unsigned /*keys*/, UIPoint /*point*/) {
    // The list keeps its own hover style; nothing more to do here.
}

}  // namespace QuorUI
