/*
 * Reads the user's wheel setting from Windows, with 3 as the fallback.
 */
#include <windows.h>

#include "ui/core/WindowLayout.h"

namespace QuorUI {

int SystemWheelScrollLines() {
    UINT lines = 3;
    if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) return 3;
    return static_cast<int>(lines);
}

}  // namespace QuorUI
