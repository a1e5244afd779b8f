#include "ui/controls/QuorGroupBox.h"

namespace QuorUI {

// Nothing is drawn without a surface layer.
void CQuorGroupBox::Paint(UISurface&, const UIRect&) {}

}  // namespace QuorUI
