// CQuorWinCtrl: holds a native child window of the host, the one whose
// dialog item id is the control's "id". The native window follows the
// control's rectangle after every layout (a native combo box first gives the
// control its own height) and its visibility; painting only invalidates it,
// and the cursor is left to it. A missing item makes the control inert.
#pragma once

#include <memory>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorWinCtrl : public CQuorUIBase {
public:
    CQuorWinCtrl();

    std::unique_ptr<CQuorUIBase> Clone() const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    void SetVisible(bool visible) override;
    void Paint(UISurface& target, const UIRect& update) override;
    bool OnSetCursor() override { return false; }
};

// The native side (win build; nothing elsewhere).
namespace native_item {
// The height of the item when it is a native "ComboBox", else 0.
int ComboHeight(WindowHandle host, int id);
void Move(WindowHandle host, int id, const UIRect& rect);
void Show(WindowHandle host, int id, bool visible);
void Invalidate(WindowHandle host, int id);
}  // namespace native_item

}  // namespace QuorUI
