#include "ui/controls/QuorCanvas.h"

namespace QuorUI {

// Without a drawing layer there is no canvas to size or copy.
void CQuorCanvas::FitCanvas() {}
void CQuorCanvas::Paint(UISurface&, const UIRect&) {}

}  // namespace QuorUI
