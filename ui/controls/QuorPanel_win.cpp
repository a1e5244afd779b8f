/*
 * Reads the wheel setting from Windows and falls back to three lines.
 */
#include <windows.h>

#include "ui/controls/QuorPanel.h"

namespace QuorUI {

unsigned SystemWheelScrollLines() {
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    return lines;
}

}  // namespace QuorUI
