#include "ui/controls/QuorListCtrl.h"
#include "ui/core/Dpi.h"

#include <algorithm>
#include <vector>

#include "ui/core/AttributeTable.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

// Climbs the parent links until the next step up would be the container. A null control, or a
// climb that runs out of parents, gives null.
CQuorUIBase* ItemOfControl(const CQuorUIBase* container, CQuorUIBase* control) {
    for (CQuorUIBase* c = control; c != nullptr; c = c->GetParent()) {
        if (c->GetParent() == container) return c;
    }
    return nullptr;
}

// The result is not limited to the range: at position 5 with a line step of 30, ScrollLineUp gives
// -25. OnScroll hands it to SetPos and then works with what GetPos returns.
int ScrolledPosition(const CQuorScrollbar& bar, int code, int value, int lineStep) {
    const ScrollInfo info = bar.GetScrollInfo();
    switch (code) {
        case ScrollLineUp:
            return info.position - lineStep;
        case ScrollLineDown:
            return info.position + lineStep;
        case ScrollPageUp:
            return info.position - info.page;
        case ScrollPageDown:
            return info.position + info.page;
        case ScrollThumbTrack:
            return value;
        case ScrollToStart:
            return info.minimum;
        case ScrollToEnd:
            return info.maximum;
        default:
            return info.position;
    }
}

CQuorListCtrl::CQuorListCtrl() {
    SetKind(KindListCtrl);
}

CQuorListCtrl::~CQuorListCtrl() = default;

bool CQuorListCtrl::IsItem(const CQuorUIBase* child) {
    return child->GetKind() != KindScrollbar && child->GetName() != L"column";
}

const AttributeTable<CQuorListCtrl>& CQuorListCtrl::Attributes() {
    using B = CQuorListCtrl;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::view_, TextValue>(L"view", L"icon"),
        A::Field<&B::borderLeft_, IntValue>(L"borderleft", L"10"),
        A::Field<&B::borderTop_, IntValue>(L"bordertop", L"10"),
        A::Field<&B::borderRight_, IntValue>(L"borderright", L"10"),
        A::Field<&B::borderBottom_, IntValue>(L"borderbottom", L"10"),
        A::Field<&B::vspace_, IntValue>(L"vspace", L"10"),
        A::Field<&B::hspace_, IntValue>(L"hspace", L"10"),
        A::Field<&B::headCtrlId_, IntValue>(L"headctrlid", L"0"),
    };
    return table;
}

void CQuorListCtrl::ParseAttributes(const CXMLAttribute& reader) {
    CQuorPanel::ParseAttributes(reader);
    SetKind(KindListCtrl);
    Attributes().Read(*this, reader);
}

void CQuorListCtrl::SaveAttributes(CXMLAttribute& writer) const {
    CQuorPanel::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

// The copy does not take over items_, hot_, current_ or offset_. It starts unscrolled with nothing
// hot or selected, and its first layout adopts the item children it has.
std::unique_ptr<CQuorUIBase> CQuorListCtrl::Clone() const {
    auto copy = std::make_unique<CQuorListCtrl>();
    CopyPanelTo(*copy);
    copy->less_ = less_;
    Attributes().Copy(*this, *copy);
    copy->cellWidth_ = cellWidth_;
    copy->cellHeight_ = cellHeight_;
    return copy;
}

void CQuorListCtrl::SetSortComparator(std::function<bool(const CQuorUIBase*, const CQuorUIBase*)> less) {
    less_ = std::move(less);
}

CQuorUIBase* CQuorListCtrl::AddItem(std::wstring name, std::unique_ptr<CQuorUIBase> control) {
    if (!control) return nullptr;
    CQuorUIBase* item = control.get();
    item->SetName(std::move(name));
    // Adopting comes before AddChild, so a layout that runs while the child is added already finds
    // it in items_ and knows its cell size.
    Adopt(item);
    CQuorUIBase::AddChild(std::move(control));
    if (GetVScrollbar() != nullptr) GetVScrollbar()->BringToFront();
    if (less_) {
        std::vector<CQuorUIBase*> items;
        for (const auto& c : Children()) {
            if (IsItem(c.get())) items.push_back(c.get());
        }
        // The sort is stable: items the comparator treats as equal keep their present order.
        // PlaceCells walks Children(), so the order of the children is the order in the grid.
        std::stable_sort(items.begin(), items.end(),
                         [&](const CQuorUIBase* a, const CQuorUIBase* b) { return less_(a, b); });
        std::vector<std::unique_ptr<CQuorUIBase>> owned;
        for (CQuorUIBase* c : items) owned.push_back(RemoveChild(c));
        for (auto& c : owned) CQuorUIBase::AddChild(std::move(c));
        if (GetVScrollbar() != nullptr) GetVScrollbar()->BringToFront();
    }
    LayoutGrid();
    return item;
}

void CQuorListCtrl::Adopt(CQuorUIBase* item) {
    items_.insert(item);
    WireItemControl(item, true);
    item->ResetAlign();
    const UIRect design = item->GetDesignRect();
    // The cell grows and is not reduced here: items of 80x60 and 100x40 give a cell of 100x60.
    cellWidth_ = std::max(cellWidth_, design.Width());
    cellHeight_ = std::max(cellHeight_, design.Height());
}

void CQuorListCtrl::AdoptDeclaredItems() {
    for (const auto& c : Children()) {
        if (IsItem(c.get()) && items_.count(c.get()) == 0) Adopt(c.get());
    }
}

// The caller owns the returned control and may destroy it, so the list drops its own pointers to
// it first.
std::unique_ptr<CQuorUIBase> CQuorListCtrl::RemoveChild(CQuorUIBase* child) {
    items_.erase(child);
    if (hot_ == child) hot_ = nullptr;
    if (current_ == child) current_ = nullptr;
    return CQuorPanel::RemoveChild(child);
}

void CQuorListCtrl::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    // Adopting first gives the grid its cell size. LayoutGrid runs after the panel's layout so
    // that the cell positions are the ones that stay.
    AdoptDeclaredItems();
    CQuorPanel::LayoutChildren(type, cx, cy);
    LayoutGrid();
}

void CQuorListCtrl::PlaceCells(int width) {
    const UIRect area = GetRect();
    // With borders and hspace_ of 10, a cell width of 90 and a width of 400, columns is (10 + 400
    // - 20) / 100 = 3 and gap is max(10, 110 / 4) = 27, so the cells start at 37, 154 and 271. The
    // caller has ruled out a cell width of 0, and columns + 1 keeps the second division valid when
    // no column fits.
    const int columns = std::max(0, (hspace_ + width - borderRight_ - borderLeft_) / (hspace_ + cellWidth_));
    const int gap = std::max(hspace_, (width - columns * cellWidth_ - borderRight_ - borderLeft_) / (columns + 1));
    int i = 0, row = 0;
    for (const auto& c : Children()) {
        if (!IsItem(c.get())) continue;
        if (i >= columns) {
            ++row;
            i = 0;
        }
        const int left = area.left + borderLeft_ + i * cellWidth_ + (i + 1) * gap;
        const int top = area.top + borderTop_ + row * (vspace_ + cellHeight_) - offset_;
        c->SetRect(UIRect::FromSize(left, top, cellWidth_, cellHeight_));
        ++i;
    }
}

void CQuorListCtrl::LayoutGrid() {
    const UIRect area = GetRect();
    CQuorScrollbar* bar = GetVScrollbar();
    int width = area.Width();
    // Without an area or a cell size there is nothing to place, and PlaceCells must not divide by
    // an empty cell.
    if (width == 0 || area.Height() == 0 || cellWidth_ == 0 || cellHeight_ == 0) {
        if (bar != nullptr && bar->IsVisible()) bar->SetVisible(false);
        return;
    }
    PlaceCells(width);
    int contentBottom = area.top + borderBottom_;
    for (const auto& c : Children()) {
        // The last item lies in the lowest row, so its value is the one that stays. Adding offset_
        // undoes the scrolling: a bottom of 350 at offset 40 with a border of 10 gives 400, and in
        // an area ending at 300 the maximum is 100.
        if (IsItem(c.get())) contentBottom = c->GetRect().bottom + offset_ + borderBottom_;
    }
    const bool overflow = contentBottom > area.bottom && bar != nullptr;
    const int maximum = contentBottom - area.bottom;
    if (overflow) {
        // When the content has become shorter, the old offset could lie past its end.
        offset_ = std::min(offset_, maximum);
        width -= bar->GetDesignRect().Width();
    } else {
        offset_ = 0;
    }
    // The second pass uses the settled offset and leaves room for the scrollbar if there is one.
    PlaceCells(width);
    if (bar == nullptr) return;
    if (overflow) {
        bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, maximum, area.Height(),
                           std::min(offset_, maximum));
        bar->SetVisible(true);
    } else {
        bar->SetVisible(false);
        bar->SetPos(0);
    }
}

void CQuorListCtrl::OnScroll(int code, int value, CQuorScrollbar* scrollbar) {
    if (scrollbar == nullptr || scrollbar != GetVScrollbar()) return;
    scrollbar->SetPos(ScrolledPosition(*scrollbar, code, value, std::min(cellHeight_, 30)));
    offset_ = scrollbar->GetPos();
    LayoutGrid();
    Invalidate();
}

void CQuorListCtrl::OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point) {
    if (event == ItemMouse::Leave) {
        // Leaving one control while the point is still within the list does not end the hot state.
        // A move over another item or over the list itself does that.
        if (GetRect().Contains(point) || hot_ == nullptr) return;
        CQuorUIBase* hot = hot_;
        hot_ = nullptr;
        ItemMouseLeave.Emit(hot, control, keys, point);
        return;
    }
    CQuorUIBase* item = ItemOfControl(this, control);
    if (item == nullptr) return;
    switch (event) {
        case ItemMouse::LButtonDown:
            ItemLButtonDown.Emit(item, control, keys, point);
            item->SetStateFlag(StateDown);
            item->Invalidate();
            break;
        case ItemMouse::LButtonUp: {
            ItemLButtonUp.Emit(item, control, keys, point);
            // The release counts as a selection if the item still carries the pressed flag and is
            // not the current one already.
            if (!(item->GetState() & StateDown) || item == current_) return;
            item->SetStateFlag(StateChecked);
            item->Invalidate();
            CQuorUIBase* previous = current_;
            // current_ changes after this signal, so a receiver that calls GetCurrentItem still
            // gets the previous item.
            SelectionChanged.Emit(item, previous);
            if (previous != nullptr) {
                previous->SetStateFlag(StateUnchecked);
                previous->Invalidate();
            }
            current_ = item;
            item->SetStateFlag(StateNormal);
            item->Invalidate();
            break;
        }
        case ItemMouse::RButtonDown:
            ItemRButtonDown.Emit(item, control, keys, point);
            item->SetStateFlag(StateDown);
            item->Invalidate();
            break;
        case ItemMouse::RButtonUp:
            ItemRButtonUp.Emit(item, control, keys, point);
            item->SetStateFlag(StateNormal);
            break;
        case ItemMouse::LButtonDblClk:
            ItemLButtonDblClk.Emit(item, control, keys, point);
            break;
        case ItemMouse::Move:
            if (item == hot_) return;
            // The old item's leave is sent before the new item's enter, and hot_ already names the
            // new item when the enter goes out.
            if (hot_ != nullptr) ItemMouseLeave.Emit(hot_, control, keys, point);
            hot_ = item;
            ItemMouseEnter.Emit(item, control, keys, point);
            break;
        case ItemMouse::Leave:
            break;
    }
}

// A move that arrives at the list itself is not over an item, so the hot item is left. hot_ is
// cleared before the signal, so a receiver sees no hot item.
void CQuorListCtrl::OnMouseMove(unsigned keys, UIPoint point) {
    if (hot_ == nullptr) return;
    CQuorUIBase* hot = hot_;
    hot_ = nullptr;
    ItemMouseLeave.Emit(hot, nullptr, keys, point);
}

void CQuorListCtrl::OnMouseLeave(unsigned keys, UIPoint point) {
    if (hot_ == nullptr) return;
    CQuorUIBase* hot = hot_;
    hot_ = nullptr;
    ItemMouseLeave.Emit(hot, nullptr, keys, point);
}

void CQuorListCtrl::OnLButtonUp(unsigned keys, UIPoint point) {
    CQuorPanel::OnLButtonUp(keys, point);
    if (current_ == nullptr) return;
    CQuorUIBase* previous = current_;
    // A release on the list's own surface clears the selection. Here current_ is already null when
    // the signal goes out, unlike in OnItemMouse.
    current_ = nullptr;
    SelectionChanged.Emit(nullptr, previous);
    previous->SetStateFlag(StateUnchecked);
    previous->Invalidate();
}

void CQuorListCtrl::OnDpiChanged(int from, int to) {
    RescaleLengths(from, to, cellWidth_, cellHeight_, borderLeft_, borderTop_, borderRight_, borderBottom_, vspace_,
                   hspace_, offset_);
}

}  // namespace QuorUI
