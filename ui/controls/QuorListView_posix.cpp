// The native build has no system wheel setting and paints nothing.
#include "ui/core/UIBase.h"

namespace QuorUI {

int ListWheelScrollLines() {
    return 3;
}

void ReleaseSurfaces(CQuorUIBase& /*control*/) {}

}  // namespace QuorUI
