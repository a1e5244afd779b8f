#include <windows.h>

#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

int ListWheelScrollLines() {
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    // WHEEL_PAGESCROLL and absurd settings: a generous but bounded step.
    return lines > 100 ? 10 : static_cast<int>(lines);
}

void ReleaseSurfaces(CQuorUIBase& control) {
    if (UISurface* surface = control.GetSurface(); surface && surface->IsValid()) surface->Reset();
    for (const auto& child : control.Children()) ReleaseSurfaces(*child);
}

}  // namespace QuorUI
