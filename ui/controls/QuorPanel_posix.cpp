/*
 * Answers a fixed three lines per wheel notch without asking the system.
 */
#include "ui/controls/QuorPanel.h"

namespace QuorUI {

unsigned SystemWheelScrollLines() {
    return 3;
}

}  // namespace QuorUI
