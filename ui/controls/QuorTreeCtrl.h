// CQuorTreeCtrl: a container that stacks application-supplied item controls
// vertically in a hierarchy. Every item control is a direct child of the tree;
// the nodes alone record the hierarchy. A left click on an item opens or
// closes its branch and makes it the current item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls/QuorListCtrl.h"

namespace QuorUI {

using TreeItemSignal = sigslot::signal3<CQuorUIBase*, unsigned, UIPoint>;

inline constexpr std::uint32_t kTreeNodePressed = 0x4;

struct TreeNode {
    CQuorUIBase* parentControl = nullptr;  // null on the first level
    CQuorUIBase* control = nullptr;        // null for the root
    std::uint32_t userValue = 0;
    std::uint32_t flags = 0;
    bool expanded = false;
    std::function<bool(const TreeNode&, const TreeNode&)> less;
    std::vector<std::unique_ptr<TreeNode>> children;
};

class CQuorTreeCtrl : public CQuorPanel, public ItemRelay<CQuorTreeCtrl, TreeItemSignal> {
public:
    CQuorTreeCtrl();
    ~CQuorTreeCtrl() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    int AccessibleRole() const override { return RoleOutline; }
    void OnScroll(int code, int value, CQuorScrollbar* scrollbar) override;
    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;
    // Removing an item's control removes its node; its children move up to
    // the removed node's place.
    std::unique_ptr<CQuorUIBase> RemoveChild(CQuorUIBase* child) override;

    // Appends the control under the node of `parent` (the first level when
    // null or unknown), wires it and lays the tree out. Returns the control.
    virtual CQuorUIBase* AddItem(CQuorUIBase* parent, std::unique_ptr<CQuorUIBase> control, std::uint32_t userValue);

    // The node of a control anywhere in the tree; null when none.
    TreeNode* FindNode(const CQuorUIBase* control);
    TreeNode& Root() { return root_; }
    // Opens or closes an item's branch and lays the tree out.
    void Expand(CQuorUIBase* control, bool expand);
    // The height of a node's open content.
    int TotalHeight(const TreeNode& node) const;

    CQuorUIBase* GetHotItem() const { return hot_; }
    CQuorUIBase* GetCurrentItem() const { return current_; }
    int GetScrollOffset() const { return offset_; }

    // The item signals come from ItemRelay.
    ItemSelectionSignal SelectionChanged;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    friend ItemRelay;
    // An item's mouse, relayed by the item signals.
    void OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point);
    // the borders, vspace.
    static const AttributeTable<CQuorTreeCtrl>& Attributes();
    void LayoutTree();
    int PlaceNodes(const TreeNode& node, int y, int left, int right);
    void HideBelow(const TreeNode& node);

    TreeNode root_;
    CQuorUIBase* hot_ = nullptr;
    CQuorUIBase* current_ = nullptr;
    int borderLeft_ = 10;
    int borderTop_ = 10;
    int borderRight_ = 10;
    int borderBottom_ = 10;
    int vspace_ = 10;
    int offset_ = 0;
};

}  // namespace QuorUI
