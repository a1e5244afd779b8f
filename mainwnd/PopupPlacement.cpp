#include "mainwnd/PopupPlacement.h"

#include <algorithm>

#include "ui/core/Dpi.h"

namespace fendrel {

using QuorUI::UIRect;

PopupPlacement ComputePopupPlacement(const UIRect& anchor, int rowsHeight, const UIRect& workArea, int tabHeight,
                                     int dpi) {
    using QuorUI::ScaleToDpi;
    const int height = rowsHeight > 0
                           ? std::min(rowsHeight + ScaleToDpi(kPopupChrome, dpi), ScaleToDpi(kPopupMaxHeight, dpi))
                           : ScaleToDpi(kPopupEmptyHeight, dpi);
    const int edge = ScaleToDpi(1, dpi);
    PopupPlacement p;
    p.window = UIRect::FromSize(anchor.left - edge, anchor.top - anchor.Height(), ScaleToDpi(kPopupWidth, dpi), height);

    const UIRect overlap = QuorUI::Intersect(p.window, workArea);
    const bool inside = overlap == p.window;
    if (!overlap.IsEmpty() && !inside) {
        // Moves left by as much as it sticks out on the right.
        p.window = p.window.Offset(overlap.right - p.window.right, 0);
        if (overlap.bottom < p.window.bottom) {
            // Open upwards: the tab, now at the bottom, still covers the button.
            p.window = p.window.Offset(0, -(height - tabHeight));
            p.tabTop = height - tabHeight;
            p.tabAtBottom = true;
        }
    }
    if (p.window.top < 0) p.window = p.window.Offset(0, -p.window.top);
    p.tabLeft = (anchor.left - edge) - p.window.left;
    return p;
}

}  // namespace fendrel
