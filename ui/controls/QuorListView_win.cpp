#include <windows.h>

namespace QuorUI {

int ListWheelScrollLines() {
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    // WHEEL_PAGESCROLL and absurd settings: a generous but bounded step.
    return lines > 100 ? 10 : static_cast<int>(lines);
}

}  // namespace QuorUI
