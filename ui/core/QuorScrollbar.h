// CQuorScrollbar: the toolkit's one scrollbar. Windows, panels, list views and
// the list and tree containers own clones of a "quorscrollbar" template of the
// skin. The bar holds the scroll model (range, page, position), places its
// parts ("up", "down", "track" holding "pageup", "thumb", "pagedown") from it,
// and turns presses and drags on its parts into scroll commands, emitted with
// sigScroll; the owner applies them to its content.
//
// It lives in the core because windows own one.
#pragma once

#include <memory>

#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorScrollbar;

// Scroll command codes: the first argument of the scroll signal.
enum ScrollCode : int {
    ScrollLineUp = 0,      // owner: position - 10 pixels
    ScrollLineDown = 1,    // owner: position + 10 pixels
    ScrollPageUp = 2,      // owner: position - page
    ScrollPageDown = 3,    // owner: position + page
    ScrollThumbTrack = 5,  // owner: position := value
    ScrollToStart = 6,     // owner: position := minimum
    ScrollToEnd = 7,       // owner: position := maximum
};

// The mask of SetScrollInfo / GetScrollInfo, as Win32's SCROLLINFO.
enum ScrollInfoMask : unsigned {
    ScrollMaskRange = 1,
    ScrollMaskPage = 2,
    ScrollMaskPos = 4,
};

struct ScrollInfo {
    unsigned mask = 0;
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// (code, value, scrollbar)
using ScrollSignal = sigslot::signal3<int, int, CQuorScrollbar*>;

// Repeat timers of a held part.
constexpr unsigned kScrollDelayTimer = 7903;   // first repeat after 500 ms
constexpr unsigned kScrollRepeatTimer = 7904;  // then every 50 ms

class CQuorScrollbar : public CQuorUIBase {
public:
    CQuorScrollbar();
    ~CQuorScrollbar() override;

    // Builds a template from its skin element (parts as child controls).
    static std::shared_ptr<CQuorScrollbar> FromTemplate(CSkinManager& manager, const CXMLAttribute& element);
    // A clone of the manager's template `id`, ready to be given to an owner
    // with AddChild; null when the skin has no such template.
    static std::unique_ptr<CQuorScrollbar> CloneTemplate(CSkinManager& manager, int id);

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    void OnTimer(unsigned id) override;
    bool OnMouseWheel(unsigned keys, short delta, UIPoint point) override;

    bool IsVertical() const { return vertical_; }

    // Stores the fields the mask names, clamps the position into the range,
    // recomputes the thumb and places the parts.
    void SetScrollInfo(const ScrollInfo& info);
    void SetScrollInfo(unsigned mask, int minimum, int maximum, int page, int position) {
        SetScrollInfo(ScrollInfo{mask, minimum, maximum, page, position});
    }
    ScrollInfo GetScrollInfo(unsigned mask = ScrollMaskRange | ScrollMaskPage | ScrollMaskPos) const;
    int GetPos() const { return position_; }
    void SetPos(int position) { SetScrollInfo(ScrollMaskPos, 0, 0, 0, position); }

    // The thumb as fractions of the track.
    double ThumbSizeFraction() const { return thumbSize_; }
    double ThumbPosFraction() const { return thumbPos_; }

    ScrollSignal sigScroll;

private:
    // type.
    static const AttributeTable<CQuorScrollbar>& Attributes();
    // The implementation keeps its part pointers, press and drag state here.
    struct State;
    // Finds the parts by name and listens to their mouse notifications.
    void BindParts();
    // Places "pageup", "thumb" and "pagedown" inside the track from the model.
    void PlaceParts();
    void ComputeThumb();
    // One step of the held part's command, under the repeat rules.
    void RepeatHeld();
    // The held part's command; a line step only away from its limit.
    void Step(bool pageUpAllowed, bool pageDownAllowed);
    void Emit(int code, int value);
    void OnPartDown(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartUp(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartMove(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartLeave(CQuorUIBase* part, unsigned keys, UIPoint point);
    void OnPartWheel(CQuorUIBase* part, unsigned keys, short delta, UIPoint point);

    bool vertical_ = true;
    int minimum_ = 0;
    int maximum_ = 0;
    int page_ = 0;
    int position_ = 0;
    double thumbSize_ = 1.0;
    double thumbPos_ = 0.0;
    std::unique_ptr<State> state_;
};

}  // namespace QuorUI
