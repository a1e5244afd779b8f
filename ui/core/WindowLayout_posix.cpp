/*
 * Gives a fixed wheel setting where there is no system to ask.
 */
#include "ui/core/WindowLayout.h"

namespace QuorUI {

int SystemWheelScrollLines() {
    return 3;
}

}  // namespace QuorUI
