// CQuorFrame: the control tree that draws a skinned window's non-client
// area: four edge images (active and inactive), caption buttons, the icon and
// the title, laid out over the whole window rectangle. A frame is attached to
// a window rather than added to it as a child.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/core/NcHitTest.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

struct ImageAttribute;

enum class FrameEdge : int { Top = 0, Left = 1, Bottom = 2, Right = 3 };

class CQuorFrame : public CQuorUIBase {
public:
    CQuorFrame();
    ~CQuorFrame() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    // A window parent takes this frame as its frame; other parents are ignored.
    void SetParent(CQuorUIBase* parent) override;
    // Copies the prepared background, then paints the children.
    void Paint(UISurface& target, const UIRect& update) override;
    // The window-sized background: bkcolor, the active edges and the other
    // image attributes.
    int PrepareBackground(UISurface& target) override;

    const FrameBorders& Borders() const { return borders_; }
    // "sizeband": how far in from the window's outer edge a resizable
    // window sizes (0: over its borders only), for frames whose borders are
    // too thin to take hold of.
    int SizeBand() const { return sizeBand_; }
    // The edge's image for the active or inactive look; null when the frame has none.
    ImageAttribute* EdgeImage(FrameEdge edge, bool active) const;
    // Where an edge image goes in a window of this size.
    UIRect EdgeRect(FrameEdge edge, UISize window) const;

    // Takes a new window text. Returns the text to write back as the window
    // text ("@" captions resolved), or nothing when it stays as it is.
    std::optional<std::wstring> TakeWindowText(const std::wstring& windowText);
    const std::wstring& RawCaption() const { return rawCaption_; }

    // Draws the frame with the active or inactive edges into a surface of
    // the window's size (shaped windows cut their region from it).
    void Render(UISurface& target, bool active);

protected:
    void OnDpiChanged(int from, int to) override;

private:
    // the four border widths and the sizing band.
    static const AttributeTable<CQuorFrame>& Attributes();
    void IndexEdges();

    FrameBorders borders_;
    int sizeBand_ = 0;
    // Indexes into the draw attributes: [edge][0 inactive, 1 active]; -1 none.
    int edges_[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    std::wstring rawCaption_;
    int captionMode_ = 0;
    std::shared_ptr<UISurface> background_;
};

}  // namespace QuorUI
