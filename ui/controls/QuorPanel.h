// CQuorPanel: a control that groups its children and scrolls them. Children
// are placed by their anchors (moved by the scroll position) or, with
// childalign="LEFT", flowed one after another from the left edge. Optional
// scrollbars are clones of the skin's "quorscrollbar" templates named by
// "hscrollbarid" and "vscrollbarid"; the panel owns them as its topmost
// children and applies their scroll commands in OnScroll.
#pragma once

#include <memory>
#include <string>

#include "ui/core/QuorScrollbar.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

// Pixels of one line step.
constexpr int kScrollLinePixels = 10;

class CQuorPanel : public CQuorUIBase {
public:
    CQuorPanel();
    ~CQuorPanel() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    // A first argument of 1 only re-places the vertical scrollbar.
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    bool OnMouseWheel(unsigned keys, short delta, UIPoint point) override;
    bool IsFocusable() const override { return true; }

    // Applies a scroll command (ScrollCode) of one of the panel's scrollbars,
    // then lays the children out again.
    virtual void OnScroll(int code, int value, CQuorScrollbar* scrollbar);

    CQuorScrollbar* GetVScrollbar() const { return vbar_; }
    CQuorScrollbar* GetHScrollbar() const { return hbar_; }
    int GetVScrollbarId() const { return vbarId_; }
    int GetHScrollbarId() const { return hbarId_; }
    bool IsLeftFlow() const { return leftFlow_; }

protected:
    // Copies the base and the panel's fields; the copy's scrollbars are the
    // clones of this panel's, connected to the copy.
    void CopyPanelTo(CQuorPanel& copy) const;

private:
    // childalign, hscrollbarid, vscrollbarid.
    static const AttributeTable<CQuorPanel>& Attributes();
    void AttachScrollbar(int id, CQuorScrollbar*& slot);
    void ConnectScrollbar(CQuorScrollbar* bar);
    void KeepScrollbarsOnTop();
    void PlaceVScrollbar();
    void PlaceHScrollbar();
    bool IsScrollbar(const CQuorUIBase* child) const { return child == vbar_ || child == hbar_; }

    std::wstring childAlign_;
    bool leftFlow_ = false;
    int hbarId_ = 0;
    int vbarId_ = 0;
    CQuorScrollbar* hbar_ = nullptr;  // owned as children
    CQuorScrollbar* vbar_ = nullptr;
};

}  // namespace QuorUI
