/*
 * Stacks item controls into one scrolling column while keeping their hierarchy apart from them:
 * the controls are flat children of the tree, and the nodes below root_ hold order, nesting and
 * open state. A node arrives through AddItem or, for children declared in the skin, at the first
 * layout that meets them, and leaves through RemoveChild. Adding, expanding and scrolling all end
 * in LayoutTree, which settles the scrollbar before it places the rows. Mouse events of the items
 * pass through OnItemMouse and go out as signals, with hot_ and current_ as the state kept between
 * them.
 */
#include "ui/controls/QuorTreeCtrl.h"
#include "ui/core/Dpi.h"

#include <algorithm>

#include "ui/core/AttributeTable.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

namespace {

// Depth first, in display order. The starting node itself is not compared, so a search from the
// root cannot answer the root. Nodes are held by unique_ptr, so a result stays good while its
// siblings are sorted or added to.
TreeNode* Search(TreeNode& node, const CQuorUIBase* control) {
    for (auto& child : node.children) {
        if (child->control == control) return child.get();
        if (TreeNode* found = Search(*child, control)) return found;
    }
    return nullptr;
}

}  // namespace

CQuorTreeCtrl::CQuorTreeCtrl() {
    SetKind(KindListCtrl);
}

CQuorTreeCtrl::~CQuorTreeCtrl() = default;

// Parsing, saving and cloning all go through this one table, so a field listed here takes part in
// all three.
const AttributeTable<CQuorTreeCtrl>& CQuorTreeCtrl::Attributes() {
    using B = CQuorTreeCtrl;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::borderLeft_, IntValue>(L"borderleft", L"10"),
        A::Field<&B::borderTop_, IntValue>(L"bordertop", L"10"),
        A::Field<&B::borderRight_, IntValue>(L"borderright", L"10"),
        A::Field<&B::borderBottom_, IntValue>(L"borderbottom", L"10"),
        A::Field<&B::vspace_, IntValue>(L"vspace", L"10"),
    };
    return table;
}

void CQuorTreeCtrl::ParseAttributes(const CXMLAttribute& reader) {
    CQuorPanel::ParseAttributes(reader);
    // Set again because the base reader has just run; whatever kind it leaves, the tree ends as a
    // list control.
    SetKind(KindListCtrl);
    Attributes().Read(*this, reader);
}

void CQuorTreeCtrl::SaveAttributes(CXMLAttribute& writer) const {
    CQuorPanel::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorTreeCtrl::Clone() const {
    auto copy = std::make_unique<CQuorTreeCtrl>();
    CopyPanelTo(*copy);
    Attributes().Copy(*this, *copy);
    return copy;
}

namespace {

// Takes the node of `control` out of the tree below `node`, its children
// taking its place. True when found.
bool Unlink(TreeNode& node, const CQuorUIBase* control) {
    for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        if ((*it)->control == control) {
            // Moved out before the erase, so that the children can still be read once the slot is
            // gone.
            std::unique_ptr<TreeNode> gone = std::move(*it);
            it = node.children.erase(it);
            // The children rise one level; on the first level their parent control becomes null,
            // as the root's control is.
            for (auto& child : gone->children) child->parentControl = node.control;
            // After the erase `it` names the next sibling, so the children land where their parent
            // was: A, B(b1, b2), C without B becomes A, b1, b2, C.
            node.children.insert(it, std::make_move_iterator(gone->children.begin()),
                                 std::make_move_iterator(gone->children.end()));
            // The insert may have moved the vector's storage, so the loop must not go on with
            // `it`.
            return true;
        }
        if (Unlink(**it, control)) return true;
    }
    return false;
}

}  // namespace

// The node and both remembered pointers go before the control is handed out, so the tree keeps no
// pointer to a control it no longer owns.
std::unique_ptr<CQuorUIBase> CQuorTreeCtrl::RemoveChild(CQuorUIBase* child) {
    Unlink(root_, child);
    if (hot_ == child) hot_ = nullptr;
    if (current_ == child) current_ = nullptr;
    return CQuorPanel::RemoveChild(child);
}

TreeNode* CQuorTreeCtrl::FindNode(const CQuorUIBase* control) {
    // Null for a null control, which AddItem relies on to put items without a parent on the first
    // level.
    return control != nullptr ? Search(root_, control) : nullptr;
}

CQuorUIBase* CQuorTreeCtrl::AddItem(CQuorUIBase* parent, std::unique_ptr<CQuorUIBase> control,
                                    std::uint32_t userValue) {
    if (!control) return nullptr;
    CQuorUIBase* item = control.get();
    TreeNode* parentNode = FindNode(parent);
    if (parentNode == nullptr) parentNode = &root_;
    auto node = std::make_unique<TreeNode>();
    node->parentControl = parentNode->control;
    node->control = item;
    node->userValue = userValue;
    parentNode->children.push_back(std::move(node));
    // A level with an ordering is sorted again after each append; the stable sort keeps equal
    // items in order of arrival.
    if (parentNode->less) {
        std::stable_sort(parentNode->children.begin(), parentNode->children.end(),
                         [&](const auto& a, const auto& b) { return parentNode->less(*a, *b); });
    }
    WireItemControl(item, true);
    item->ResetAlign();
    // The node is already linked here, so a layout finds it and does not take the control for a
    // new first-level item.
    CQuorUIBase::AddChild(std::move(control));
    if (GetVScrollbar() != nullptr) GetVScrollbar()->BringToFront();
    LayoutTree();
    Invalidate();
    return item;
}

// With vspace_ 10 and rows of 20, two closed rows give 30 + 30 - 10 = 50; opening one with a
// single child adds 20 + 10, which makes 80.
int CQuorTreeCtrl::TotalHeight(const TreeNode& node) const {
    if (node.children.empty()) return 0;
    int total = 0;
    for (const auto& child : node.children) {
        total += child->control->GetDesignRect().Height() + vspace_;
        // An open branch is spaced from the next item like any other row.
        if (child->expanded && !child->children.empty()) total += TotalHeight(*child) + vspace_;
    }
    return total - vspace_;
}

// Descends through closed and open branches alike and leaves the expanded flags alone, so inner
// branches come back as they were when the outer one opens.
void CQuorTreeCtrl::HideBelow(const TreeNode& node) {
    for (const auto& child : node.children) {
        if (child->control->IsVisible()) child->control->SetVisible(false);
        HideBelow(*child);
    }
}

// Answers the top of the next free row, which carries the position through the recursion. With
// vspace_ 10, a row of 20 at y 10 puts its first child at 40, and a child of 20 puts the next
// sibling at 70.
int CQuorTreeCtrl::PlaceNodes(const TreeNode& node, int y, int left, int right) {
    for (const auto& child : node.children) {
        CQuorUIBase* c = child->control;
        if (!c->IsVisible()) c->SetVisible(true);
        const int height = c->GetDesignRect().Height();
        c->SetRect({left, y, right, y + height});
        y += height + vspace_;
        if (child->expanded) {
            y = PlaceNodes(*child, y, left, right);
        } else {
            HideBelow(*child);
        }
    }
    return y;
}

void CQuorTreeCtrl::LayoutTree() {
    const UIRect area = GetRect();
    CQuorScrollbar* bar = GetVScrollbar();
    const int total = TotalHeight(root_);
    if (area.Height() >= total) {
        offset_ = 0;
        if (bar != nullptr) {
            bar->SetVisible(false);
            bar->SetPos(0);
        }
    } else if (bar != nullptr) {
        // Closing a branch can leave the offset past the end: at height 200, an offset of 280
        // becomes 200 when the total falls to 400. The upper bound is positive here, as clamp
        // needs.
        offset_ = std::clamp(offset_, 0, total - area.Height());
        bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, total - area.Height(), area.Height(),
                           offset_);
        bar->SetVisible(true);
    }
    int width = area.Width();
    // Read after the bar has been shown or hidden above, so the rows give up its width only when
    // it is there.
    if (bar != nullptr && bar->IsVisible()) width -= bar->GetDesignRect().Width();
    PlaceNodes(root_, area.top + borderTop_ - offset_, area.left + borderLeft_, area.left + width - borderRight_);
}

void CQuorTreeCtrl::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    // Children declared in the skin are first-level items, in document order.
    for (const auto& c : Children()) {
        CQuorUIBase* child = c.get();
        // Skipping controls that have a node makes repeated layouts harmless.
        if (child->GetKind() == KindScrollbar || FindNode(child) != nullptr) continue;
        auto node = std::make_unique<TreeNode>();
        node->control = child;
        root_.children.push_back(std::move(node));
        WireItemControl(child, true);
        child->ResetAlign();
    }
    CQuorPanel::LayoutChildren(type, cx, cy);
    // Comes after the panel's own layout, so that the rows' rectangles set here are the ones that
    // stand.
    LayoutTree();
}

void CQuorTreeCtrl::Expand(CQuorUIBase* control, bool expand) {
    TreeNode* node = FindNode(control);
    if (node == nullptr) return;
    node->expanded = expand;
    LayoutTree();
    Invalidate();
}

void CQuorTreeCtrl::OnScroll(int code, int value, CQuorScrollbar* scrollbar) {
    if (scrollbar == nullptr || scrollbar != GetVScrollbar()) return;
    scrollbar->SetPos(ScrolledPosition(*scrollbar, code, value, kScrollLinePixels));
    // Read back from the bar, so both agree on the position it accepted.
    offset_ = scrollbar->GetPos();
    LayoutTree();
    Invalidate();
}

void CQuorTreeCtrl::OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point) {
    if (event == ItemMouse::Leave) {
        // A leave with the point still inside the tree is ignored; the next move, over an item or
        // over the tree itself, ends the hot state.
        if (GetRect().Contains(point) || hot_ == nullptr) return;
        CQuorUIBase* hot = hot_;
        hot_ = nullptr;
        ItemMouseLeave.Emit(hot, keys, point);
        return;
    }
    CQuorUIBase* item = ItemOfControl(this, control);
    if (item == nullptr) return;
    switch (event) {
        case ItemMouse::LButtonDown:
            ItemLButtonDown.Emit(item, keys, point);
            if (TreeNode* node = FindNode(item)) node->flags |= kTreeNodePressed;
            break;
        case ItemMouse::LButtonUp: {
            ItemLButtonUp.Emit(item, keys, point);
            // Looked up after the signal, because a receiver may have removed the item; then
            // nothing more is done with it.
            TreeNode* node = FindNode(item);
            if (node == nullptr) return;
            Expand(item, !node->expanded);
            if (!(node->flags & kTreeNodePressed) || item == current_) return;
            CQuorUIBase* previous = current_;
            // Sent before current_ changes, so a receiver that calls GetCurrentItem still gets the
            // previous item.
            SelectionChanged.Emit(item, previous);
            current_ = item;
            node->flags &= ~kTreeNodePressed;
            break;
        }
        case ItemMouse::RButtonDown:
            ItemRButtonDown.Emit(item, keys, point);
            item->SetStateFlag(StateDown);
            break;
        case ItemMouse::RButtonUp: {
            ItemRButtonUp.Emit(item, keys, point);
            // The right button keeps its press mark in the control's state instead of the node's
            // flags, and it selects without opening or closing the branch.
            if (!(item->GetState() & StateDown) || item == current_) return;
            item->SetStateFlag(StateChecked);
            CQuorUIBase* previous = current_;
            SelectionChanged.Emit(item, previous);
            if (previous != nullptr) previous->SetStateFlag(StateUnchecked);
            current_ = item;
            item->SetStateFlag(StateNormal);
            break;
        }
        case ItemMouse::LButtonDblClk:
            ItemLButtonDblClk.Emit(item, keys, point);
            break;
        case ItemMouse::Move:
            if (item == hot_) return;
            if (hot_ != nullptr) ItemMouseLeave.Emit(hot_, keys, point);
            hot_ = item;
            ItemMouseEnter.Emit(item, keys, point);
            break;
        case ItemMouse::Leave:
            break;
    }
}

void CQuorTreeCtrl::OnMouseMove(unsigned keys, UIPoint point) {
    // A move that reaches the tree itself is over no item, so the hot item ends here.
    if (hot_ == nullptr) return;
    CQuorUIBase* hot = hot_;
    hot_ = nullptr;
    ItemMouseLeave.Emit(hot, keys, point);
}

void CQuorTreeCtrl::OnMouseLeave(unsigned keys, UIPoint point) {
    OnMouseMove(keys, point);
}

void CQuorTreeCtrl::OnDpiChanged(int from, int to) {
    // The scroll offset is a pixel length too and scales with the spacing.
    RescaleLengths(from, to, borderLeft_, borderTop_, borderRight_, borderBottom_, vspace_, offset_);
}

}  // namespace QuorUI
