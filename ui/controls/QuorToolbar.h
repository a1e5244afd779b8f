// CQuorToolbar: a panel whose children "leftbutton", "rightbutton" and
// "container" form a horizontally scrolling strip of the container's
// children. The left and right buttons appear only when there is something
// to scroll to on their side; a press slides the strip by one child (2 px
// every 10 ms), and a hold of 500 ms keeps it sliding child after child
// (4 px every 10 ms) until the end or the release.
#pragma once

#include <memory>
#include <set>

#include "ui/controls/QuorPanel.h"

namespace QuorUI {

class CQuorToolbar : public CQuorPanel {
public:
    // The toolbar's own timers.
    enum Timer : unsigned {
        TimerSlideLeft = 1,   // one child towards the start, 2 px a tick
        TimerSlideRight = 2,  // one child towards the end, 2 px a tick
        TimerRunLeft = 3,     // held: towards the start, 4 px a tick
        TimerRunRight = 4,    // held: towards the end, 4 px a tick
        TimerHold = 5,        // 500 ms after a press
    };

    CQuorToolbar();

    std::unique_ptr<CQuorUIBase> Clone() const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    void OnTimer(unsigned id) override;

    // The index of the first fully shown child of the container, and the
    // strip's current and target offsets (pixels, never positive).
    int FirstShown() const { return first_; }
    int Offset() const { return offset_; }
    int TargetOffset() const { return target_; }

private:
    // Finds the three parts by name and listens to the buttons' presses.
    void Bind();
    void PlaceStrip();
    int ChildCount() const;
    // The summed widths of the container's children i to j (j past the end:
    // the last child).
    int Span(int i, int j) const;
    // Moves the first shown child one back (or on) and aims the strip at it;
    // false at the start (or past the end).
    bool TakePrevious();
    bool TakeNext();
    void Start(unsigned id, unsigned ms);
    void Stop(unsigned id);
    void OnLeftDown(CQuorUIBase* button, unsigned keys, UIPoint point);
    void OnLeftUp(CQuorUIBase* button, unsigned keys, UIPoint point);
    void OnRightDown(CQuorUIBase* button, unsigned keys, UIPoint point);
    void OnRightUp(CQuorUIBase* button, unsigned keys, UIPoint point);

    bool bound_ = false;
    CQuorUIBase* left_ = nullptr;
    CQuorUIBase* right_ = nullptr;
    CQuorUIBase* container_ = nullptr;
    int first_ = 0;
    int offset_ = 0;
    int target_ = 0;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    std::set<unsigned> running_;  // ticks of other controls' timers are not ours
};

}  // namespace QuorUI
