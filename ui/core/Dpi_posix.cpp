/*
 * Pins the native build to 96 DPI, whatever override is set.
 */
#include "ui/core/Dpi.h"

namespace QuorUI {

void SetWindowDpiOverride(int) {}

int WindowDpi(WindowHandle) {
    return kBaseDpi;
}

}  // namespace QuorUI
