/*
 * Keeps a canvas sized to the control and copies it into the target surface on paint, or with
 * outdraw on has the host draw into the same destination.
 */
#include <cstdint>

#include "ui/controls/QuorCanvas.h"
#include "ui/core/Canvas.h"
#include "ui/core/Surface.h"

namespace QuorUI {

void CQuorCanvas::FitCanvas() {
    const UIRect r = GetRect();
    if (r.IsEmpty()) return;
    if (!canvas_) canvas_ = std::make_shared<CUICanvas>();
    canvas_->Resize(r.Width(), r.Height());
}

void CQuorCanvas::Paint(UISurface& target, const UIRect& update) {
    const UIRect rect = GetRect();
    if (!IsVisible() || rect.IsEmpty()) return;
    UIRect clip = Intersect(update, rect);
    if (clip.IsEmpty()) clip = rect;
    const CQuorUIBase* parent = GetParent();
    const bool parentIsRoot = !parent || !parent->GetParent();
    // Below a non-root parent, coordinates are relative to that parent's corner: clip.left 130
    // under a parent at left 100 gives dest.left 30.
    UIRect dest = parentIsRoot ? clip : clip.Offset(-parent->GetRect().left, -parent->GetRect().top);
    if (outDraw_) {
        if (GetHost()) {
            // dest is a local, so the host may use the pointer only while the send runs.
            HostBridge().SendHostMessage(GetHost(), kCanvasDrawMessage, reinterpret_cast<std::uintptr_t>(target.NativeDC()),
                                         reinterpret_cast<std::intptr_t>(&dest));
        }
        return;
    }
    if (!canvas_ || !canvas_->Surface().IsValid()) return;
    target.Copy(dest, canvas_->Surface(), {clip.left - rect.left, clip.top - rect.top});
}

}  // namespace QuorUI
