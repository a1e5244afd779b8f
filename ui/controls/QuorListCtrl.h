// CQuorListCtrl: a container that places application-supplied item controls
// in a grid of equal cells, left to right and top to bottom, scrolls them
// vertically through the panel's scrollbar, tracks the hot and the current
// (selected) item and reports item activity through signals.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ui/controls/ItemRelay.h"
#include "ui/controls/QuorPanel.h"

namespace QuorUI {

using ListItemSignal = sigslot::signal4<CQuorUIBase*, CQuorUIBase*, unsigned, UIPoint>;
using ItemSelectionSignal = sigslot::signal2<CQuorUIBase*, CQuorUIBase*>;

// The child of `container` that holds `control` (the control itself when it
// is a direct child); null when the control is not inside the container.
CQuorUIBase* ItemOfControl(const CQuorUIBase* container, CQuorUIBase* control);

class CQuorListCtrl : public CQuorPanel, public ItemRelay<CQuorListCtrl, ListItemSignal> {
public:
    CQuorListCtrl();
    ~CQuorListCtrl() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    int AccessibleRole() const override { return RoleList; }
    void OnScroll(int code, int value, CQuorScrollbar* scrollbar) override;
    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;
    void OnLButtonUp(unsigned keys, UIPoint point) override;
    // A removed item is no longer hot or current.
    std::unique_ptr<CQuorUIBase> RemoveChild(CQuorUIBase* child) override;

    // Children built from the skin's own elements are taken as items (in
    // document order) when the list is first laid out.
    // Names, wires and adds the item, grows the cell to its design size and
    // lays the grid out again. Returns the item.
    virtual CQuorUIBase* AddItem(std::wstring name, std::unique_ptr<CQuorUIBase> control);

    // Orders the items (children) when set; applied as items are added.
    void SetSortComparator(std::function<bool(const CQuorUIBase*, const CQuorUIBase*)> less);

    CQuorUIBase* GetHotItem() const { return hot_; }
    CQuorUIBase* GetCurrentItem() const { return current_; }
    UISize GetCellSize() const { return {cellWidth_, cellHeight_}; }
    int GetScrollOffset() const { return offset_; }
    const std::wstring& GetView() const { return view_; }
    // An item: any child that is neither a scrollbar nor named "column".
    static bool IsItem(const CQuorUIBase* child);

    // The item signals come from ItemRelay.
    ListItemSignal ItemReserved;  // never emitted
    ItemSelectionSignal SelectionChanged;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    friend ItemRelay;
    // An item's mouse, relayed by the item signals.
    void OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point);
    // view, the borders, vspace, hspace, headctrlid.
    static const AttributeTable<CQuorListCtrl>& Attributes();
    void LayoutGrid();
    void PlaceCells(int width);
    // Children declared in the skin become items at the first layout.
    void AdoptDeclaredItems();
    void Adopt(CQuorUIBase* item);

    std::set<const CQuorUIBase*> items_;
    std::function<bool(const CQuorUIBase*, const CQuorUIBase*)> less_;
    std::wstring view_ = L"icon";
    CQuorUIBase* hot_ = nullptr;
    CQuorUIBase* current_ = nullptr;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int borderLeft_ = 10;
    int borderTop_ = 10;
    int borderRight_ = 10;
    int borderBottom_ = 10;
    int vspace_ = 10;
    int hspace_ = 10;
    int headCtrlId_ = 0;
    int offset_ = 0;
};

// The position a scroll command gives: line and page steps, thumb value,
// start or end; the current position for other codes.
int ScrolledPosition(const CQuorScrollbar& bar, int code, int value, int lineStep);

}  // namespace QuorUI
