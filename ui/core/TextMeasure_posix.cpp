/*
 * Reports a width of 0 whatever the font, text or DPI.
 */
#include "ui/core/TextMeasure.h"

namespace QuorUI {

int MeasureTextWidth(CSkinManager&, std::wstring_view, std::wstring_view, int) {
    return 0;
}

}  // namespace QuorUI
