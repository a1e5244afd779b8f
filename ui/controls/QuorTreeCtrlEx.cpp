/*
 * Builds a tree of templated items, each a clone of a prototype control tied to a CTreeItem
 * record, and lays the open ones out as one indented, scrolling column. Parsing only gathers
 * prototypes, click rules and declared items; the declared items are made at the first layout with
 * a non-empty rectangle. Inserting, deleting, expanding and scrolling end in LayoutTree, which
 * sets the scrollbar, places the rows and then lays the selection and hover overlays over their
 * items. Keys are unique within a tree, and selection from the mouse, the keyboard or the skin
 * goes by key through SelectByKey.
 */
#include "ui/controls/QuorTreeCtrlEx.h"
#include "ui/core/Dpi.h"

#include <algorithm>
#include <functional>

#include "ui/core/AttributeTable.h"
#include "ui/core/UIWndInput.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

namespace {

// A plain control of a given kind: the overlays and the item prototypes.
class CTreeItemPart final : public CQuorUIBase {
public:
    // The kind also serves as a mark: the tree's Clone finds its two overlays again by it.
    explicit CTreeItemPart(int kind) { SetKind(kind); }
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<CTreeItemPart>(GetKind());
        CopyBaseTo(*copy);
        return copy;
    }
};

bool Listed(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether `control` or one of its ancestors up to `item` is listed.
bool ListedOnPath(const std::vector<std::wstring>& names, CQuorUIBase* control, const CQuorUIBase* item) {
    // Goes from the control that was hit up to and including the item, so a listed name covers all
    // that is nested in it. With "arrow" listed, a hit on an icon inside "arrow" fails on the icon
    // and succeeds one step up. Listing the item control's own name makes the whole item react.
    for (CQuorUIBase* c = control; c != nullptr; c = c->GetParent()) {
        if (Listed(names, c->GetName())) return true;
        if (c == item) break;
    }
    return false;
}

// The control itself counts as a match, and the first in document order wins.
CQuorUIBase* FindDepthFirst(CQuorUIBase* control, const std::wstring& name) {
    if (control->GetName() == name) return control;
    for (const auto& child : control->Children()) {
        if (CQuorUIBase* found = FindDepthFirst(child.get(), name)) return found;
    }
    return nullptr;
}

// Searches below `item` only, so the root record is never an answer.
CTreeItem* FindByKey(const CTreeItem& item, const std::wstring& key) {
    for (const auto& child : item.children) {
        if (child->key == key) return child.get();
        if (CTreeItem* found = FindByKey(*child, key)) return found;
    }
    return nullptr;
}

// Matches only the top control of an item; a part nested inside one has to go through ItemOf
// first.
CTreeItem* FindByControl(const CTreeItem& item, const CQuorUIBase* control) {
    for (const auto& child : item.children) {
        if (child->control == control) return child.get();
        if (CTreeItem* found = FindByControl(*child, control)) return found;
    }
    return nullptr;
}

// Reaches every descendant, whatever its expanded or shown flag, and leaves those flags as they
// are. It is used here only to hide; PlaceItems shows the rows again one by one.
void SetBranchVisible(const CTreeItem& item, bool visible) {
    for (const auto& child : item.children) {
        if (child->control->IsVisible() != visible) child->control->SetVisible(visible);
        SetBranchVisible(*child, visible);
    }
}

}  // namespace

// Empty pieces are dropped and blanks are kept: "a,,b" gives "a" and "b", while "a, b" gives "a"
// and " b". An empty text gives an empty list.
std::vector<std::wstring> SplitNameList(const std::wstring& text) {
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no comma left, find answers npos and min turns it into the text's length; start
        // then becomes length + 1, which ends the loop.
        const std::size_t end = std::min(text.find(L',', start), text.size());
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

CQuorTreeCtrlEx::CQuorTreeCtrlEx() {
    SetKind(KindListCtrl);
}

CQuorTreeCtrlEx::~CQuorTreeCtrlEx() = default;

const AttributeTable<CQuorTreeCtrlEx>& CQuorTreeCtrlEx::Attributes() {
    using B = CQuorTreeCtrlEx;
    using A = Attr<B>;
    // Read, Write and Copy all work from this table, so a length added here is parsed, saved and
    // cloned together.
    static const AttributeTable<B> table{
        A::Field<&B::vspace_, IntValue>(L"vspace", L"10"),
        A::Field<&B::indent_, IntValue>(L"indent", L"10"),
    };
    return table;
}

void CQuorTreeCtrlEx::SaveAttributes(CXMLAttribute& writer) const {
    CQuorPanel::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorTreeCtrlEx::ParseAttributes(const CXMLAttribute& reader) {
    CQuorPanel::ParseAttributes(reader);
    SetKind(KindListCtrl);
    Attributes().Read(*this, reader);
    auto makePart = [&](const CXMLAttribute& element, int kind) {
        // Manager and host are set before the attributes are read, so they are in place for
        // whatever the part or its child controls look up. Without a manager the part gets no
        // child controls.
        auto part = std::make_unique<CTreeItemPart>(kind);
        part->SetManager(GetManager());
        part->SetHost(GetHost());
        part->ParseAttributes(element);
        if (GetManager() != nullptr) GetManager()->CreateChildControls(element, GetHost(), part.get());
        return part;
    };
    CXMLAttribute child;
    for (bool more = reader.FirstChild(child); more; more = child.NextSibling(child)) {
        const std::wstring tag = child.GetTagName();
        if (tag == L"SelectedItemStyle" || tag == L"ForedItemStyle") {
            auto part = makePart(child, tag == L"SelectedItemStyle" ? KindItemPart : KindItemPartEx);
            // Stays hidden until an item is selected or hovered and PlaceOverlay shows it.
            part->SetVisible(false);
            (tag == L"SelectedItemStyle" ? selectedStyle_ : hoverStyle_) = part.get();
            CQuorUIBase::AddChild(std::move(part));
        } else if (tag == L"Items") {
            declaredSelection_ = child.GetString(L"selected");
            CXMLAttribute d;
            for (bool next = child.FirstChild(d); next; next = d.NextSibling(d)) {
                if (d.GetTagName() != L"Item") continue;
                // Only noted down here: the templates may follow the items in the skin, so nothing
                // can be cloned until parsing is over.
                declared_.push_back({d.GetString(L"template"), d.GetString(L"key"), d.GetString(L"parent"),
                                     d.GetBool(L"expanded", false)});
            }
        } else if (tag == L"ItemTemplates") {
            CXMLAttribute t;
            for (bool next = child.FirstChild(t); next; next = t.NextSibling(t)) {
                if (t.GetTagName() != L"ItemTemplate") continue;
                auto prototype = makePart(t, KindWindow);
                // The height given here becomes the row height, since TotalHeight and PlaceItems
                // read the design rectangle of the clone. The row's width comes from the tree
                // instead.
                prototype->SetDesignRect({0, 0, t.GetInt(L"width", 0), t.GetInt(L"height", 0)});
                TreeItemTemplate record;
                record.clickExpand = SplitNameList(t.GetString(L"clickexpand"));
                record.doubleClickExpand = SplitNameList(t.GetString(L"doubleclickexpand"));
                record.activatePoints = SplitNameList(t.GetString(L"activatepoints"));
                record.selectPos = t.GetString(L"selectpos");
                record.hotPos = t.GetString(L"hotpos");
                // A later template of the same name replaces the rules, which fits InsertItem
                // taking the last prototype of that name. The name has to be read before the
                // prototype is moved away below.
                templates_[prototype->GetName()] = std::move(record);
                prototypes_.push_back(std::move(prototype));
            }
        }
    }
    if (GetVScrollbar() != nullptr) GetVScrollbar()->BringToFront();
}

std::unique_ptr<CQuorUIBase> CQuorTreeCtrlEx::Clone() const {
    auto copy = std::make_unique<CQuorTreeCtrlEx>();
    CopyPanelTo(*copy);
    Attributes().Copy(*this, *copy);
    // The mark that the declared items were made is not copied, so the clone makes its own set at
    // its first layout.
    copy->templates_ = templates_;
    copy->declared_ = declared_;
    copy->declaredSelection_ = declaredSelection_;
    // Items are not part of a template: their controls stay behind.
    for (std::size_t i = Children().size(); i-- > 0;) {
        if (FindByControl(root_, Children()[i].get()) != nullptr) copy->RemoveChild(copy->Children()[i].get());
    }
    for (const auto& p : prototypes_) copy->prototypes_.push_back(p->Clone());
    // The overlay pointers must name the copy's own children, not those of the source, so they are
    // looked up by kind.
    for (const auto& c : copy->Children()) {
        if (c->GetKind() == KindItemPart) copy->selectedStyle_ = c.get();
        if (c->GetKind() == KindItemPartEx) copy->hoverStyle_ = c.get();
    }
    return copy;
}

// Null for an unknown name; callers then treat the item as having no click points and no overlay
// parts.
const TreeItemTemplate* CQuorTreeCtrlEx::FindTemplate(const std::wstring& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

CTreeItem* CQuorTreeCtrlEx::InsertItem(const std::wstring& templateName, const std::wstring& key, CTreeItem* parent,
                                       std::uintptr_t userData) {
    // A key already in the tree is refused with null, which keeps every lookup by key unambiguous.
    if (FindItem(key) != nullptr) return nullptr;
    const CQuorUIBase* prototype = nullptr;
    for (const auto& p : prototypes_) {
        if (p->GetName() == templateName) prototype = p.get();  // the last of that name
    }
    if (prototype == nullptr) return nullptr;
    CTreeItem* owner = parent != nullptr ? parent : &root_;
    auto item = std::make_unique<CTreeItem>();
    // Stays null on the first level even though the root record owns the item; the other methods
    // test for null to choose root_.children.
    item->parent = parent;
    item->key = key;
    item->userData = userData;
    auto control = prototype->Clone();
    control->SetHost(GetHost());
    item->control = control.get();
    WireItemControl(item->control, true);
    CQuorUIBase::AddChild(std::move(control));
    if (GetVScrollbar() != nullptr) GetVScrollbar()->BringToFront();
    // Taken before the move. The record lives on the heap, so the pointer stays good when the
    // vector grows.
    CTreeItem* result = item.get();
    owner->children.push_back(std::move(item));
    // A child of a closed branch waits hidden until the branch opens.
    if (parent != nullptr && (!parent->expanded || !parent->control->IsVisible())) result->control->SetVisible(false);
    LayoutTree();
    Invalidate();
    return result;
}

// Takes the controls of a whole branch out of the tree, descendants first. The records stay until
// DeleteItem erases the top one, and the selection must have been cleared before, since only hot_
// is looked after here.
void CQuorTreeCtrlEx::Forget(CTreeItem* item) {
    for (auto& child : item->children) Forget(child.get());
    if (hot_ == item) {
        hot_ = nullptr;
        if (hoverStyle_ != nullptr) hoverStyle_->SetVisible(false);
    }
    RemoveChild(item->control);
}

void CQuorTreeCtrlEx::DeleteItem(CTreeItem* item) {
    if (item == nullptr) return;
    // Walking up from the selection finds out whether it lies anywhere in the doomed branch:
    // deleting A while its grandchild is selected clears the selection as well.
    for (CTreeItem* s = selected_; s != nullptr; s = s->parent) {
        if (s == item) {
            // The selection goes first, while the item still exists.
            CTreeItem* previous = selected_;
            previous->selected = false;
            selected_ = nullptr;
            if (selectedStyle_ != nullptr) selectedStyle_->SetVisible(false);
            // The previous item is still whole during this signal; its controls and record go
            // right after, so a receiver must not keep the pointer.
            SelectionChanged.Emit(nullptr, previous);
            break;
        }
    }
    Forget(item);
    auto& siblings = item->parent != nullptr ? item->parent->children : root_.children;
    // Erasing the owning pointer destroys the record with all its descendants, so `item` must not
    // be used past this point.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == item; }),
                   siblings.end());
    LayoutTree();
    Invalidate();
}

// Goes through DeleteItem, so a selection is cleared and reported in the usual way before its item
// goes.
void CQuorTreeCtrlEx::DeleteAllItems() {
    while (!root_.children.empty()) DeleteItem(root_.children.back().get());
}

CTreeItem* CQuorTreeCtrlEx::FindItem(const std::wstring& key) const {
    return FindByKey(root_, key);
}

// First finds the item control that holds the part, then the record of that control. Children of
// the tree that are no items, such as the overlays, give null.
CTreeItem* CQuorTreeCtrlEx::ItemOf(CQuorUIBase* control) const {
    CQuorUIBase* itemControl = ItemOfControl(this, control);
    return itemControl != nullptr ? FindByControl(root_, itemControl) : nullptr;
}

// Changes the flag without a signal. The layout that follows shows or hides the branch, and null
// is ignored.
void CQuorTreeCtrlEx::Expand(CTreeItem* item, bool expand) {
    if (item == nullptr) return;
    item->expanded = expand;
    LayoutTree();
    Invalidate();
}

void CQuorTreeCtrlEx::SetItemShown(CTreeItem* item, bool shown) {
    if (item == nullptr) return;
    item->shown = shown;
    if (!shown) {
        // Hides the whole branch with the item but keeps the expanded flags, so showing the item
        // again brings back the rows that were open.
        item->control->SetVisible(false);
        SetBranchVisible(*item, false);
    } else if (item->parent == nullptr || (item->parent->expanded && item->parent->control->IsVisible())) {
        // Reached only when nothing above the item hides it. Otherwise the shown flag is enough,
        // and PlaceItems shows the row once the branch opens. First-level items depend on this
        // line, because PlaceItems does not show those.
        item->control->SetVisible(true);
    }
    LayoutTree();
    Invalidate();
}

// Each row counts with its gap: with rows of 20 and vspace_ 10, two rows give 60, and an open one
// with a single child makes it 90. An item that is not shown drops out together with its branch.
int CQuorTreeCtrlEx::TotalHeight(const CTreeItem& item) const {
    int total = 0;
    for (const auto& child : item.children) {
        if (!child->shown) continue;
        // Items are spaced as the layout places them, so that the last one
        // can be scrolled fully into view.
        total += child->control->GetDesignRect().Height() + vspace_;
        if (child->expanded) total += TotalHeight(*child);
    }
    return total;
}

// Answers the top of the next free row, so siblings continue below whatever an open branch took
// up.
int CQuorTreeCtrlEx::PlaceItems(const CTreeItem& item, int y, int level, const UIRect& area) {
    for (const auto& child : item.children) {
        CQuorUIBase* c = child->control;
        if (level > 0 && child->shown && !c->IsVisible()) c->SetVisible(true);
        // A hidden item takes no space, and its branch is passed over too.
        if (!c->IsVisible()) continue;
        const int height = c->GetDesignRect().Height();
        c->SetRect({area.left, y, area.right, y + height});
        if (level > 0) {
            // The row keeps the full width and only its parts move: at level 2 with indent_ 10
            // they shift by 20. The shift adds to where the parts stand now, so they must be back
            // at their unindented places before each pass.
            for (const auto& part : c->Children()) part->SetRect(part->GetRect().Offset(indent_ * level, 0));
        }
        y += height + vspace_;
        if (child->expanded) {
            y = PlaceItems(*child, y, level + 1, area);
        } else {
            // Also hides rows left visible from when the branch was open, including those of open
            // branches inside it.
            SetBranchVisible(*child, false);
        }
    }
    return y;
}

void CQuorTreeCtrlEx::PlaceOverlay(CQuorUIBase* overlay, const CTreeItem& item, bool hover) {
    const TreeItemTemplate* record = FindTemplate(item.control->GetName());
    const std::wstring name = record != nullptr ? (hover ? record->hotPos : record->selectPos) : std::wstring();
    // Without a named part the overlay covers the whole item. A name that matches no part leaves
    // the overlay's rectangle unchanged.
    CQuorUIBase* target = name.empty() ? item.control : FindDepthFirst(item.control, name);
    if (target != nullptr) overlay->SetRect(target->GetRect());
    // The selection overlay follows its item's visibility, so closing a branch hides the mark
    // without ending the selection.
    overlay->SetVisible(hover ? true : item.control->IsVisible());
}

void CQuorTreeCtrlEx::LayoutTree() {
    const UIRect area = GetRect();
    if (area.IsEmpty()) return;
    CQuorScrollbar* bar = GetVScrollbar();
    const int total = TotalHeight(root_);
    if (area.Height() < total && bar != nullptr) {
        // With a total of 500 in a height of 200 the offset stays within 0 to 300. This matters
        // after a branch closes or an item goes, when the old offset may lie past the new end.
        offset_ = std::clamp(offset_, 0, total - area.Height());
        bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, total - area.Height(), area.Height(),
                           offset_);
        bar->SetVisible(true);
    } else {
        offset_ = 0;
        if (bar != nullptr) {
            bar->SetVisible(false);
            bar->SetPos(0);
        }
    }
    // Called on the base by name, because this class's own LayoutChildren would lead straight back
    // here. It has to run before PlaceItems, whose rectangles are meant to stand.
    CQuorPanel::LayoutChildren(1);
    UIRect placed = area;
    if (bar != nullptr && bar->IsVisible()) placed.right -= bar->GetDesignRect().Width();
    PlaceItems(root_, area.top - offset_, 0, placed);
    // The overlays copy rectangles that PlaceItems has just set, so they come last.
    if (selected_ != nullptr && selectedStyle_ != nullptr) PlaceOverlay(selectedStyle_, *selected_, false);
    if (hot_ != nullptr && hoverStyle_ != nullptr) PlaceOverlay(hoverStyle_, *hot_, true);
}

void CQuorTreeCtrlEx::CreateDeclaredItems() {
    // Set first, because the calls below run layouts of their own and must not start the creation
    // a second time.
    declaredDone_ = true;
    for (const DeclaredTreeItem& d : declared_) {
        // A parent has to be declared before its children: a parent key not found yet gives null,
        // and the item lands on the first level.
        CTreeItem* item = InsertItem(d.templateName, d.key, d.parentKey.empty() ? nullptr : FindItem(d.parentKey));
        if (item != nullptr && d.expanded) Expand(item, true);
    }
    // Comes after the loop, when every declared item that could be made exists.
    if (!declaredSelection_.empty()) SelectByKey(declaredSelection_);
}

void CQuorTreeCtrlEx::LayoutChildren(unsigned, unsigned cx, unsigned cy) {
    // A tree without a size yet puts this off to a later layout.
    if (!declaredDone_ && !GetRect().IsEmpty()) CreateDeclaredItems();
    CQuorPanel::LayoutChildren(1, cx, cy);
    LayoutTree();
}

void CQuorTreeCtrlEx::OnScroll(int code, int value, CQuorScrollbar* scrollbar) {
    if (scrollbar == nullptr || scrollbar != GetVScrollbar()) return;
    // A line step is a tenth of the visible height, so a tree 300 high scrolls by 30.
    scrollbar->SetPos(ScrolledPosition(*scrollbar, code, value, GetRect().Height() / 10));
    offset_ = scrollbar->GetPos();
    LayoutTree();
    Invalidate();
}

void CQuorTreeCtrlEx::SelectByKey(const std::wstring& key) {
    CTreeItem* found = FindItem(key);
    CTreeItem* previous = selected_;
    // An unknown key clears the selection, and the signal goes out only if there was one to clear.
    if (found == nullptr) {
        if (previous == nullptr) return;
        previous->selected = false;
        previous->control->Invalidate();
        selected_ = nullptr;
        if (selectedStyle_ != nullptr) selectedStyle_->SetVisible(false);
        SelectionChanged.Emit(nullptr, previous);
        return;
    }
    // The old mark is taken off before the new one is set. When both are the same item, the other
    // order would leave it unmarked; in that case the signal still goes out, with the same item
    // twice.
    if (previous != nullptr) {
        previous->selected = false;
        previous->control->Invalidate();
    }
    found->selected = true;
    selected_ = found;
    found->control->Invalidate();
    if (selectedStyle_ != nullptr) {
        // Invalidated before and after the move, so that both the place it leaves and the place it
        // takes are repainted.
        selectedStyle_->Invalidate();
        PlaceOverlay(selectedStyle_, *found, false);
        selectedStyle_->Invalidate();
    }
    // Sent last, so a receiver sees the flags, selected_ and the overlay already in their new
    // state.
    SelectionChanged.Emit(found, previous);
}

void CQuorTreeCtrlEx::OnKeyDown(unsigned key, unsigned) {
    if (root_.children.empty()) return;
    CTreeItem* target = nullptr;
    if (selected_ == nullptr) {
        // With nothing selected, whatever key arrives picks the first item of the first level.
        target = root_.children.front().get();
    } else {
        // Up and down stay among the siblings of the selected item; they neither enter an open
        // branch nor leave the level.
        auto& siblings = selected_->parent != nullptr ? selected_->parent->children : root_.children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == selected_; });
        const std::size_t index = static_cast<std::size_t>(it - siblings.begin());
        switch (key) {
            case kKeyUp:
                // The first of its level stays where it is.
                if (index > 0) target = siblings[index - 1].get();
                break;
            case kKeyDown:
                if (index + 1 < siblings.size()) target = siblings[index + 1].get();
                break;
            case kKeyLeft:
            case kKeyRight:
                // The target is the item already selected, so both selection signals go out again
                // after the branch has opened or closed.
                target = selected_;
                Expand(target, key == kKeyRight);
                break;
            default:
                break;
        }
    }
    if (target == nullptr) return;
    SelectByKey(target->key);
    KeySelectionChanged.Emit(selected_);
}

void CQuorTreeCtrlEx::OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point) {
    if (event == ItemMouse::Leave) {
        // A leave inside the tree's own area is not a real one; a following move settles which
        // item is hot.
        if (GetRect().Contains(point) || hot_ == nullptr) return;
        CTreeItem* hot = hot_;
        hot_ = nullptr;
        if (hoverStyle_ != nullptr && hoverStyle_->IsVisible()) hoverStyle_->SetVisible(false);
        ItemMouseLeave.Emit(hot, control, keys, point);
        return;
    }
    CTreeItem* item = ItemOf(control);
    if (item == nullptr) return;
    switch (event) {
        case ItemMouse::LButtonDown:
            ItemLButtonDown.Emit(item, control, keys, point);
            break;
        case ItemMouse::LButtonUp: {
            ItemLButtonUp.Emit(item, control, keys, point);
            // Copied by value, because a receiver of the signal sent for an activation point may
            // delete the item and its key with it.
            const std::wstring key = item->key;
            const TreeItemTemplate* record = FindTemplate(item->control->GetName());
            if (record != nullptr && ListedOnPath(record->clickExpand, control, item->control))
                Expand(item, !item->expanded);
            // One click on an activation point reports what a double click would, so receivers
            // need a single handler for opening an item.
            if (record != nullptr && ListedOnPath(record->activatePoints, control, item->control)) {
                ItemLButtonDblClk.Emit(item, control, keys, point);
            }
            // A receiver may have removed the item: select it by its key.
            if (FindItem(key) != nullptr && selected_ != FindItem(key)) SelectByKey(key);
            break;
        }
        case ItemMouse::LButtonDblClk: {
            const TreeItemTemplate* record = FindTemplate(item->control->GetName());
            // Either list switches off the rule for the whole item: a template with only click
            // points ignores double clicks for opening, as its double-click list is empty. When
            // this is true the record exists, which the test below depends on.
            const bool anyList =
                record != nullptr && (!record->clickExpand.empty() || !record->doubleClickExpand.empty());
            // Without expand points a double click anywhere opens or closes the item.
            if (!anyList || ListedOnPath(record->doubleClickExpand, control, item->control)) {
                // An item without children has nothing to open, so its flag is left alone.
                if (!item->children.empty()) Expand(item, !item->expanded);
            }
            ItemLButtonDblClk.Emit(item, control, keys, point);
            break;
        }
        case ItemMouse::RButtonDown:
            ItemRButtonDown.Emit(item, control, keys, point);
            break;
        case ItemMouse::RButtonUp:
            ItemRButtonUp.Emit(item, control, keys, point);
            break;
        case ItemMouse::Move:
            if (item == hot_) return;
            // The old item's leave goes out before the new item's enter, while hot_ still names
            // the old one.
            if (hot_ != nullptr) ItemMouseLeave.Emit(hot_, control, keys, point);
            hot_ = item;
            if (hoverStyle_ != nullptr) {
                PlaceOverlay(hoverStyle_, *item, true);
                hoverStyle_->Invalidate();
            }
            ItemMouseEnter.Emit(item, control, keys, point);
            break;
        case ItemMouse::Leave:
            break;
    }
}

// A move sent to the tree itself is over no item, so the hover ends. The signal carries a null
// control for that reason, and hot_ is cleared before it goes out.
void CQuorTreeCtrlEx::OnMouseMove(unsigned keys, UIPoint point) {
    CQuorPanel::OnMouseMove(keys, point);
    if (hoverStyle_ != nullptr && hoverStyle_->IsVisible()) hoverStyle_->SetVisible(false);
    CTreeItem* hot = hot_;
    hot_ = nullptr;
    if (hot != nullptr) ItemMouseLeave.Emit(hot, nullptr, keys, point);
}

void CQuorTreeCtrlEx::OnMouseLeave(unsigned keys, UIPoint point) {
    CQuorPanel::OnMouseLeave(keys, point);
    if (hoverStyle_ != nullptr && hoverStyle_->IsVisible()) hoverStyle_->SetVisible(false);
    CTreeItem* hot = hot_;
    hot_ = nullptr;
    if (hot != nullptr) ItemMouseLeave.Emit(hot, nullptr, keys, point);
}

void CQuorTreeCtrlEx::OnDpiChanged(int from, int to) {
    RescaleLengths(from, to, vspace_, indent_);
    // The prototypes are not children of the tree, so they are told of the new DPI here; otherwise
    // items cloned later would come out at the old scale.
    for (auto& p : prototypes_) p->SetDpi(to);
}

}  // namespace QuorUI
