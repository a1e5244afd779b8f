// CQuorTreeCtrlEx: a tree whose items are clones of named item templates,
// indented by level, with a selection and a hover overlay and keyboard
// navigation. Items are identified by a key text unique within the tree.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QuorListCtrl.h"

namespace QuorUI {

struct CTreeItem {
    CTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<CTreeItem>> children;
    CQuorUIBase* control = nullptr;  // a direct child of the tree
    bool expanded = false;
    bool selected = false;
    bool shown = true;
    std::wstring key;
    std::uintptr_t userData = 0;
};

// What a template says about its items' behaviour (by control names).
struct TreeItemTemplate {
    std::vector<std::wstring> clickExpand;
    std::vector<std::wstring> doubleClickExpand;
    std::vector<std::wstring> activatePoints;
    std::wstring selectPos;
    std::wstring hotPos;
};

// An item the skin declares ("Items"/"Item": template, key, parent key,
// expanded), created when the tree is first laid out; "Items" may name the
// key to select ("selected").
struct DeclaredTreeItem {
    std::wstring templateName;
    std::wstring key;
    std::wstring parentKey;
    bool expanded = false;
};

using TreeExItemSignal = sigslot::signal4<CTreeItem*, CQuorUIBase*, unsigned, UIPoint>;
using TreeExSelectionSignal = sigslot::signal2<CTreeItem*, CTreeItem*>;
using TreeExKeySignal = sigslot::signal1<CTreeItem*>;

// "a,b,c" -> {"a", "b", "c"}; empty pieces dropped.
std::vector<std::wstring> SplitNameList(const std::wstring& text);

class CQuorTreeCtrlEx : public CQuorPanel, public ItemRelay<CQuorTreeCtrlEx, TreeExItemSignal> {
public:
    CQuorTreeCtrlEx();
    ~CQuorTreeCtrlEx() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    int AccessibleRole() const override { return RoleOutline; }
    void OnScroll(int code, int value, CQuorScrollbar* scrollbar) override;
    void OnKeyDown(unsigned key, unsigned flags) override;
    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;

    // A new item cloned from the prototype of `templateName`, last child of
    // `parent` (top level when null). Null when there is no such template or
    // the key is taken.
    CTreeItem* InsertItem(const std::wstring& templateName, const std::wstring& key, CTreeItem* parent = nullptr,
                          std::uintptr_t userData = 0);
    // Removes the item, its descendants and their controls.
    void DeleteItem(CTreeItem* item);
    void DeleteAllItems();
    CTreeItem* FindItem(const std::wstring& key) const;
    // Opens or closes an item and lays the tree out.
    void Expand(CTreeItem* item, bool expand);
    // Takes an item (and its branch) out of the layout, or back in.
    void SetItemShown(CTreeItem* item, bool shown);

    // Selects the item of that key (none when no item has it).
    void SelectByKey(const std::wstring& key);

    const std::vector<std::unique_ptr<CTreeItem>>& RootItems() const { return root_.children; }
    CTreeItem* GetSelectedItem() const { return selected_; }
    CTreeItem* GetHotItem() const { return hot_; }
    CQuorUIBase* GetSelectionOverlay() const { return selectedStyle_; }
    CQuorUIBase* GetHoverOverlay() const { return hoverStyle_; }
    const TreeItemTemplate* FindTemplate(const std::wstring& name) const;
    int GetScrollOffset() const { return offset_; }

    // The item signals come from ItemRelay.
    TreeExSelectionSignal SelectionChanged;
    TreeExKeySignal KeySelectionChanged;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    friend ItemRelay;
    // An item's mouse, relayed by the item signals.
    void OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point);
    // vspace, indent.
    static const AttributeTable<CQuorTreeCtrlEx>& Attributes();
    void LayoutTree();
    int TotalHeight(const CTreeItem& item) const;
    int PlaceItems(const CTreeItem& item, int y, int level, const UIRect& area);
    void PlaceOverlay(CQuorUIBase* overlay, const CTreeItem& item, bool hover);
    CTreeItem* ItemOf(CQuorUIBase* control) const;
    void Forget(CTreeItem* item);

    void CreateDeclaredItems();

    std::vector<DeclaredTreeItem> declared_;
    std::wstring declaredSelection_;
    bool declaredDone_ = false;
    std::map<std::wstring, TreeItemTemplate> templates_;
    std::vector<std::unique_ptr<CQuorUIBase>> prototypes_;
    CTreeItem root_;
    CTreeItem* selected_ = nullptr;
    CTreeItem* hot_ = nullptr;
    CQuorUIBase* selectedStyle_ = nullptr;  // owned as children
    CQuorUIBase* hoverStyle_ = nullptr;
    int vspace_ = 10;
    int indent_ = 10;
    int offset_ = 0;
};

}  // namespace QuorUI
