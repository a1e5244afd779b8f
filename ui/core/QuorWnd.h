// CQuorWnd: the root control of a skinned OS window. It reads the window's
// skin attributes, owns the frame that draws the non-client area, the
// scrollbars and the drop shadow, lays its children out over the client
// area (scrolled by the vertical scrollbar) and paints through a prepared
// background. CUIWnd (UIWnd.h) binds it to the OS window.
#pragma once

#include <memory>
#include <string>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CControlFactory;
class CQuorFrame;
class CQuorScrollbar;
class CWindowShadow;

class CQuorWnd : public CQuorUIBase {
public:
    CQuorWnd();
    ~CQuorWnd() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SetHost(WindowHandle host) override;
    // Children go to the client rectangle, moved up by the scroll position;
    // the vertical scrollbar follows the children's extent.
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    // With a visible vertical scrollbar: the system's wheel lines per notch.
    bool OnMouseWheel(unsigned keys, short delta, UIPoint point) override;
    // Copies the prepared background over the update area, then the children.
    void Paint(UISurface& target, const UIRect& update) override;
    // The background surface: bkcolor and the window's own draw attributes.
    int PrepareBackground(UISurface& target) override;
    void ApplyAlpha(int percent) override;

    virtual CQuorUIBase* GetFocusControl() const;
    virtual void OnScroll(int code, int value, CQuorScrollbar* scrollbar);

    int GetMinWidth() const { return minWidth_; }
    int GetMinHeight() const { return minHeight_; }
    bool IsShaped() const { return shaped_; }
    const std::wstring& GetFrameName() const { return frameName_; }
    int GetShadowId() const { return shadowId_; }

    CQuorFrame* GetFrame() const { return frame_.get(); }
    // The window's frame from now on; the old one (if any) is deleted after
    // the new one is laid out.
    void SetFrame(std::unique_ptr<CQuorFrame> frame);
    CQuorScrollbar* GetVScrollbar() const { return vscroll_; }
    CWindowShadow* GetShadow() const { return shadow_.get(); }
    void SetShadow(std::unique_ptr<CWindowShadow> shadow);
    // The shadow, handed on to a tree built anew for the same OS window.
    std::unique_ptr<CWindowShadow> TakeShadow();

    int GetScrollPos() const { return scrollPos_; }
    // Scrolls so that the control's top lands at the middle of the window
    // when it lies outside the visible area.
    void ScrollIntoView(const CQuorUIBase* control);
    // Marks the root of a drop shadow's window (kind 21).
    void MarkShadowRoot() { SetKind(KindShadowRoot); }

    // After the template's children are built: frames from "frame" elements
    // become the window's frame, scrollbars go on top.
    void FinishBuild();

protected:
    void OnDpiChanged(int from, int to) override;

private:
    // minwidth, minheight, the scrollbar ids, shadow, shaped, frame.
    static const AttributeTable<CQuorWnd>& Attributes();
    void AttachScrollbars(const CQuorWnd* source);
    void ConnectScrollbar();

    int minWidth_ = 400;
    int minHeight_ = 200;
    bool shaped_ = false;
    std::wstring frameName_;
    int hscrollId_ = 0;
    int vscrollId_ = 0;
    int shadowId_ = 1;
    std::unique_ptr<CQuorFrame> frame_;
    CQuorScrollbar* vscroll_ = nullptr;  // a child, owned by the tree
    CQuorScrollbar* hscroll_ = nullptr;
    std::unique_ptr<CWindowShadow> shadow_;
    int scrollPos_ = 0;
    int appliedScroll_ = 0;  // the offset the children carry now
    std::shared_ptr<UISurface> background_;
};

// Plugs the window and frame builders of this layer into the factory (and
// the "frame" tag). Programs call it once before loading a skin.
void RegisterWindowClasses(CControlFactory& factory);

}  // namespace QuorUI
