// CQuorSlider: a horizontal slider. Its children "track", "pageup", "thumb"
// and "pagedown" come from the skin; the thumb sits on the track at the
// position's share of the range, the page areas fill the track on either side
// of it. Pressing a page area steps by "page" and keeps stepping while held;
// dragging the thumb follows the cursor. Every change of the position is
// signalled with (position, slider). The wheel is left to the parent.
#pragma once

#include <memory>
#include <string>

#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

// Timers of a held page area: the first delay, then the repeat.
constexpr unsigned kSliderDelayTimer = 7903;
constexpr unsigned kSliderRepeatTimer = 7904;

// The slider arithmetic, shared by the layout and the drag.
struct SliderGeometry {
    int min = 0;
    int max = 100;
    int trackLeft = 0;
    int trackWidth = 0;
    int thumbWidth = 0;

    // The thumb's left edge for a position; the track's left edge when the
    // range is empty.
    int ThumbLeft(int pos) const;
    // The position for a cursor x, given the slider's left edge: min plus the
    // range's share of the distance, truncated, at most max; min at or left
    // of the edge.
    int PositionAt(int cursorX, int sliderLeft) const;
};

class CQuorSlider : public CQuorUIBase {
public:
    enum class Repeat { None, PageUp, PageDown };

    CQuorSlider();

    // "type", "min", "max", "pos" and "page" after the common attributes;
    // then the parts are found by name.
    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    // Places the thumb and the page areas after the base layout.
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    void OnTimer(unsigned id) override;
    int AccessibleRole() const override { return RoleSlider; }
    // The position as the value.
    void DescribeAccessible(AccessibleFacts& facts) const override {
        facts.hasValue = true;
        facts.value = std::to_wstring(GetPos());
    }

    // Sets the position (kept within min..max) and lays out; no signal.
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    void SetRange(int min, int max);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    void SetPage(int page) { page_ = page; }
    int GetPage() const { return page_; }
    const std::wstring& GetType() const { return type_; }
    Repeat GetRepeat() const { return repeat_; }
    bool IsDragging() const { return dragging_; }

    CQuorUIBase* Track() const { return track_; }
    CQuorUIBase* PageUp() const { return pageUp_; }
    CQuorUIBase* Thumb() const { return thumb_; }
    CQuorUIBase* PageDown() const { return pageDown_; }

    // (position, slider) on every change of the position.
    sigslot::signal2<unsigned, CQuorSlider*> sigPositionChanged;

private:
    // type, min, max, pos, page.
    static const AttributeTable<CQuorSlider>& Attributes();
    void BindParts();
    SliderGeometry Geometry() const;
    void Step(Repeat direction);
    int Clamp(int pos) const;
    void OnPartDown(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartUp(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartMove(CQuorUIBase* part, unsigned keys, UIPoint point);

    std::wstring type_ = L"vertical";
    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int page_ = 1;
    CQuorUIBase* track_ = nullptr;
    CQuorUIBase* pageUp_ = nullptr;
    CQuorUIBase* thumb_ = nullptr;
    CQuorUIBase* pageDown_ = nullptr;
    Repeat repeat_ = Repeat::None;
    bool dragging_ = false;
    int lastDragPos_ = 0;
};

}  // namespace QuorUI
