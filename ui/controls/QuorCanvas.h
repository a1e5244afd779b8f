// CQuorCanvas: a control that owns a drawing canvas (CUICanvas) the
// application draws into; the canvas follows the control's size after every
// layout. With "outdraw" the control instead asks the host to draw: each
// paint sends kCanvasDrawMessage with the target drawing context (HDC) and a
// pointer to the UIRect to draw, in that context's coordinates.
#pragma once

#include <memory>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CUICanvas;

constexpr unsigned kCanvasDrawMessage = 7905;

class CQuorCanvas : public CQuorUIBase {
public:
    CQuorCanvas();
    ~CQuorCanvas() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    void Paint(UISurface& target, const UIRect& update) override;

    bool IsOutDraw() const { return outDraw_; }
    void SetOutDraw(bool on) { outDraw_ = on; }
    // The canvas; null until the first layout, and in builds without a
    // drawing layer.
    CUICanvas* GetCanvas() const { return canvas_.get(); }

private:
    // outdraw.
    static const AttributeTable<CQuorCanvas>& Attributes();
    // Makes or resizes the canvas to the control (drawing builds only).
    void FitCanvas();

    bool outDraw_ = false;
    std::shared_ptr<CUICanvas> canvas_;
};

}  // namespace QuorUI
