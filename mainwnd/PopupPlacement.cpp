#include "mainwnd/PopupPlacement.h"

#include <algorithm>

namespace fendrel {

using QuorUI::UIRect;

PopupPlacement ComputePopupPlacement(const UIRect& anchor, int rowsHeight, const UIRect& workArea, int tabHeight) {
    const int height = rowsHeight > 0 ? std::min(rowsHeight + kPopupChrome, kPopupMaxHeight) : kPopupEmptyHeight;
    PopupPlacement p;
    p.window = UIRect::FromSize(anchor.left - 1, anchor.top - anchor.Height(), kPopupWidth, height);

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
    p.tabLeft = (anchor.left - 1) - p.window.left;
    return p;
}

}  // namespace fendrel
