// Where the adapter popup goes: under the adapter button with its tab over
// the button, kept on the screen (moved left at the right edge, opened
// upwards with the tab at its bottom near the bottom edge).
#pragma once

#include "ui/core/UITypes.h"

namespace fendrel {

struct PopupPlacement {
    QuorUI::UIRect window;  // screen coordinates
    int tabLeft = 0;        // the tab ("panel.top") in window coordinates
    int tabTop = 0;
    bool tabAtBottom = false;
};

constexpr int kPopupWidth = 330;
constexpr int kPopupEmptyHeight = 146;
constexpr int kPopupChrome = 128;  // everything but the rows
constexpr int kPopupMaxHeight = 500;

// `anchor`: the adapter button moved down by its own height, in screen
// coordinates. `rowsHeight`: the sum of the list's row heights (0 without
// rows). `workArea`: the work area of the monitor nearest the anchor's
// top-left corner. `tabHeight`: the design height of the tab. `dpi`: the
// popup's; the sizes above are at 96 DPI and scale with it.
PopupPlacement ComputePopupPlacement(const QuorUI::UIRect& anchor, int rowsHeight, const QuorUI::UIRect& workArea,
                                     int tabHeight, int dpi = 96);

}  // namespace fendrel
