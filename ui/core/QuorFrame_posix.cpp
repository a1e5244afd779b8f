#include "ui/core/QuorFrame.h"

namespace QuorUI {

// The native build has no surface layer: frames draw nothing.
void CQuorFrame::Paint(UISurface&, const UIRect&) {}
int CQuorFrame::PrepareBackground(UISurface&) {
    return 0;
}
void CQuorFrame::Render(UISurface&, bool) {}

}  // namespace QuorUI
