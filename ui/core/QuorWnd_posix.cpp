#include "ui/core/QuorWnd.h"

namespace QuorUI {

// The native build has no surface layer: windows draw nothing.
void CQuorWnd::Paint(UISurface&, const UIRect&) {}
void CQuorWnd::ApplyAlpha(int percent) {
    CQuorUIBase::ApplyAlpha(percent);
}
int CQuorWnd::PrepareBackground(UISurface&) {
    return 0;
}

}  // namespace QuorUI
