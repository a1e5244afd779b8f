#include "ui/controls/QuorWinCtrl.h"

namespace QuorUI::native_item {

// No native windows here.
int ComboHeight(WindowHandle, int) {
    return 0;
}
void Move(WindowHandle, int, const UIRect&) {}
void Show(WindowHandle, int, bool) {}
void Invalidate(WindowHandle, int) {}

}  // namespace QuorUI::native_item
