// CQuorComboBox: a closed list of strings shown one at a time; a press opens
// the shared drop-down window (CQuorDropWindow) with every string in a list
// view, and a click on a row chooses it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QuorPanel.h"
#include "ui/core/Signals.h"

namespace QuorUI {

class CQuorDropWindow;
class CQuorComboBox;

using ComboSelectionSignal = sigslot::signal2<CQuorUIBase*, int>;
using ComboRowFillSignal = sigslot::signal3<int, std::vector<CQuorUIBase*>&, bool&>;
using ComboRowClickSignal = sigslot::signal6<int, CQuorComboBox*, CQuorUIBase*, unsigned, UIPoint, bool&>;

class CQuorComboBox : public CQuorPanel {
public:
    CQuorComboBox();
    ~CQuorComboBox() override;

    // "max_size", "style" and "maxdropwindowwidth" after the panel's attributes.
    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;

    void AddString(std::wstring text);
    // Appends when the index is out of range.
    void InsertString(std::wstring text, int index);
    // Empty when out of range.
    std::wstring GetString(int index) const;
    int GetCount() const { return static_cast<int>(strings_.size()); }
    // Stores the index, shows its string and signals; out of range is ignored.
    void SetCurSel(int index);
    int GetCurSel() const { return current_; }
    // Drops every string; no current string.
    void ResetContent();

    int GetMaxSize() const { return maxSize_; }
    int GetStyle() const { return style_; }
    int GetMaxDropWidth() const { return maxDropWidth_; }
    bool IsDropped() const { return dropped_; }
    // The drop-down's side: between ShowFor and Close.
    void SetDropped(bool dropped) { dropped_ = dropped; }

    void OnLButtonDown(unsigned keys, UIPoint point) override;
    void OnLButtonUp(unsigned keys, UIPoint point) override;
    // F4 (and Alt+Down, which the window hands on as F4) opens and closes
    // the list; in the open list the arrows choose, Enter takes and Escape
    // closes; Up and Down on a closed combo open it.
    void OnKeyDown(unsigned key, unsigned flags) override;
    // The arrows; Enter and Escape too while the list is open.
    unsigned DialogCode() const override;
    void OnKillFocus() override;
    int AccessibleRole() const override { return RoleComboBox; }
    // The shown string as the value; the default action opens the list.
    void DescribeAccessible(AccessibleFacts& facts) const override;
    bool DoDefaultAction() override;

    // (combo, index): the current index was set.
    ComboSelectionSignal sigSelectionChanged;
    // (row index, the row's controls, handled): a drop-down row is being
    // filled; a receiver that sets handled fills it itself.
    ComboRowFillSignal sigRowFill;
    // (row index, combo, control, key flags, point, handled): a drop-down row
    // was clicked; a receiver that sets handled keeps the selection as it is.
    ComboRowClickSignal sigRowClicked;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    // max_size, style, maxdropwindowwidth.
    static const AttributeTable<CQuorComboBox>& Attributes();
    CQuorDropWindow* DropWindow() const;

    std::vector<std::wstring> strings_;
    int current_ = -1;
    bool dropped_ = false;
    int maxSize_ = 15;
    int style_ = 0;
    int maxDropWidth_ = 0;
};

}  // namespace QuorUI
