// CQuorStatic: a static text or image. Every static is clickable (a click
// posts WM_COMMAND with its id, a double click the id with code 1); it can
// fit its width to its text ("autolength"), let the user select and copy its
// text ("selectable"), or lay out a rich mark-up as child pieces ("isrich").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/controls/QuorStaticPlatform.h"
#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

struct MarkupElement;

// The selection of a selectable static: an anchor and an end (character
// positions, either order), the colours it is drawn in and whether a mouse
// drag is making it.
class CQuorRange : public sigslot::has_slots<> {
public:
    void Start(std::size_t at);
    void Extend(std::size_t at);
    // Ends a drag at a position; nothing when no drag is running.
    void Finish(std::size_t at);
    void SelectAll(std::size_t length);
    void Clear();

    bool IsSelecting() const { return selecting_; }
    bool IsEmpty() const { return anchor_ == end_; }
    std::size_t Begin() const { return anchor_ < end_ ? anchor_ : end_; }
    std::size_t End() const { return anchor_ < end_ ? end_ : anchor_; }

    // Colour texts; empty means the system highlight colours.
    std::wstring fgColor;
    std::wstring bkColor;

private:
    std::size_t anchor_ = 0;
    std::size_t end_ = 0;
    bool selecting_ = false;
};

class CQuorStatic : public CQuorUIBase {
public:
    CQuorStatic();

    // "autolength", "ellipsis", "selectable", "rangefgcolor",
    // "rangebkcolor" and "isrich" after the common attributes; a rich
    // static's text is laid out as pieces at once.
    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;

    // A plain text; ends rich mode (the pieces go) and clears the selection.
    void SetText(std::wstring raw) override;
    // A tooltip of the application's own; it stands instead of the whole
    // text that a clipped static shows as its tooltip.
    void SetToolTip(std::wstring raw) override;
    // Rich mode: the control's own text and children make way for one child
    // static per top-level element of the mark-up, then the control is laid
    // out. A mark-up that does not parse leaves the static empty.
    void SetRichText(std::wstring_view markup);
    bool IsRich() const { return rich_; }

    // Static text; a static that shows only pictures is a graphic, one with
    // the hand cursor a link (a click posts its command).
    int AccessibleRole() const override;
    // A rich static is named by its pieces' texts.
    void DescribeAccessible(AccessibleFacts& facts) const override;
    // A link's click.
    bool DoDefaultAction() override;

    // Plain statics lay out their children, then fit their width to their
    // text when "autolength" is set; rich statics place their pieces.
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;

    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;
    void OnLButtonDown(unsigned keys, UIPoint point) override;
    void OnLButtonUp(unsigned keys, UIPoint point) override;
    void OnLButtonDblClk(unsigned keys, UIPoint point) override;
    // The copy menu of a selectable static.
    void OnRButtonUp(unsigned keys, UIPoint point) override;
    // Ctrl+C copies the selection of a selectable static.
    // Ctrl+C copies a selectable static's selection; Space presses a link.
    void OnKeyDown(unsigned key, unsigned flags) override;
    // A static in the tab order is a link: Enter and Space press it, as a
    // click does (WM_COMMAND with its id).
    unsigned DialogCode() const override { return GetTab() >= 0 ? unsigned{DlgButton} : 0u; }
    bool PressByKey() override;
    void OnKillFocus() override;
    // Draws the selection over the static's own drawing, then the children.
    void PaintChildren(UISurface& surface, const UIRect& update) override;

    bool GetAutoLength() const { return autoLength_ != 0; }
    void SetAutoLength(bool on) { autoLength_ = on ? 1 : 0; }
    bool GetEllipsis() const { return ellipsis_ != 0; }
    bool IsSelectable() const { return selectable_ != 0; }
    void SetSelectable(bool on);

    const CQuorRange& Selection() const { return range_; }
    // The selected part of the text; empty when nothing is selected.
    std::wstring SelectedText() const;
    void SelectAll();
    void ClearSelection();
    // Copies the selection to the clipboard; nothing when it is empty.
    void CopySelection();
    // The width measured at the last fit (autolength) or piece layout.
    int GetTextWidth() const { return textWidth_; }
    // Whether the text is wider than the static and its text attribute ends
    // it with an ellipsis: the whole text is then the static's tooltip.
    bool IsClipped() const { return clipped_; }

private:
    // autolength, ellipsis, selectable, the range colours, isrich.
    static const AttributeTable<CQuorStatic>& Attributes();
    std::unique_ptr<CQuorStatic> MakePiece(const MarkupElement& element) const;
    void LayoutPieces(unsigned cx, unsigned cy);
    // The rectangle after fitting the width to `width` against the parent.
    UIRect FittedRect(int width) const;
    // SetRect without laying out again.
    void ApplyOwnRect(const UIRect& rect);
    // The character boundary nearest to a point (client coordinates); false
    // when the point is not on the text.
    bool CharacterAt(UIPoint point, std::size_t& at, bool mustBeOnText) const;

    std::uint8_t autoLength_ = 0;
    std::uint8_t ellipsis_ = 0;
    std::uint8_t selectable_ = 0;
    CQuorRange range_;
    bool rich_ = false;
    std::wstring richMarkup_;  // what SaveAttributes writes back as the text
    int textWidth_ = 0;
    bool fitting_ = false;
    // Clipped text: the measured width of `measuredText_` (measured again
    // only when the text changes), and whether the tooltip is ours.
    void UpdateClipped();
    std::wstring measuredText_;
    int measuredWidth_ = 0;
    bool clipped_ = false;
    bool ownTip_ = false;
};

}  // namespace QuorUI
