// The slider's layout, paging (with its repeat timers) and dragging, and the
// progress bar's filled image. Both are built in code with a recording host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorProgress.h"
#include "ui/controls/QuorSlider.h"

using namespace QuorUI;
using fendrel_test::FakeHost;
using fendrel_test::RecordingBridge;
using fendrel_test::XmlElement;

namespace {

// A 200-wide slider at x = 10 whose track fills it and whose thumb is 20 wide.
std::unique_ptr<CQuorSlider> MakeSlider(int pos, int page = 10) {
    // The parsed page of 1 is replaced by the page argument below, once the parts, host and
    // rectangle are in place.
    XmlElement xml(R"(<quorslider width="200" height="20" type="horizontal" min="0" max="100" page="1"/>)");
    auto slider = std::make_unique<CQuorSlider>();
    slider->ParseAttributes(xml.Reader());
    // Adds one named part, 20 high. The name is set before AddChild hands the part over, and the
    // tests reach the parts through the slider's own accessors.
    auto part = [&](const wchar_t* name, int width, int align) {
        auto child = std::make_unique<CQuorUIBase>();
        child->SetName(name);
        child->SetDesignRect({0, 0, width, 20});
        child->SetAlign(align);
        slider->AddChild(std::move(child));
    };
    part(L"track", 200, AlignLeft | AlignTop | AlignRight);
    part(L"pageup", 0, AlignLeft | AlignTop);
    part(L"pagedown", 0, AlignLeft | AlignTop);
    part(L"thumb", 20, AlignLeft | AlignTop);
    slider->SetHost(FakeHost());
    slider->SetRect({10, 0, 210, 20});
    slider->SetPage(page);
    slider->SetPos(pos);
    return slider;
}

// Keeps the reported positions in order, repeats included, so tests can tell a repeated report
// from none.
struct PositionLog : sigslot::has_slots<> {
    void On(unsigned pos, CQuorSlider*) { positions.push_back(pos); }
    std::vector<unsigned> positions;
};

// The midpoint in the same coordinates as the control's rectangle, which the mouse handlers take.
UIPoint Centre(const CQuorUIBase& c) {
    const UIRect& r = c.GetRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(SliderTest, ThumbAndPageAreasFollowThePosition) {
    RecordingBridge bridge;
    struct Case {
        int pos;
        int thumbLeft;
    };
    // (200 - 20) / 100 = 1.8 pixels a step, truncated; out of range is clamped.
    for (const Case& c : {Case{0, 10}, Case{33, 69}, Case{50, 100}, Case{100, 190}, Case{150, 190}, Case{-5, 10}}) {
        // For position 33 the offset is 59.4, cut to 59, so the thumb starts at 10 + 59 = 69.
        // Positions 150 and -5 land where 100 and 0 do.
        auto slider = MakeSlider(c.pos);
        const UIRect thumb = slider->Thumb()->GetRect();
        EXPECT_EQ(thumb.left, c.thumbLeft) << c.pos;
        EXPECT_EQ(thumb.Width(), 20) << c.pos;
        EXPECT_EQ(slider->PageUp()->GetRect().left, 10) << c.pos;
        // The two page areas meet under the middle of the thumb, 10 pixels in. At position 33 the
        // thumb spans 69..89, page up 10..79 and page down 79..210, so the slider is covered
        // without a gap.
        EXPECT_EQ(slider->PageUp()->GetRect().right, thumb.left + 10) << c.pos;
        EXPECT_EQ(slider->PageDown()->GetRect().left, thumb.right - 10) << c.pos;
        EXPECT_EQ(slider->PageDown()->GetRect().right, 210) << c.pos;
    }
}

TEST(SliderTest, PagingStepsRepeatsAndStaysInRange) {
    RecordingBridge bridge;
    auto slider = MakeSlider(95);
    PositionLog log;
    slider->sigPositionChanged.Connect(&log, &PositionLog::On);

    // The press itself pages at once: 95 + 10 is held at 100. It also starts one timer for the
    // delay before repeating.
    slider->PageDown()->OnLButtonDown(0, Centre(*slider->PageDown()));
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_EQ(slider->GetRepeat(), CQuorSlider::Repeat::PageDown);
    ASSERT_FALSE(bridge.calls.empty());
    EXPECT_EQ(bridge.Count("timer"), 1u);

    // The first delay gives way to the fast repeat, which keeps the range.
    slider->OnTimer(kSliderDelayTimer);
    slider->OnTimer(kSliderRepeatTimer);
    slider->OnTimer(kSliderRepeatTimer);
    EXPECT_EQ(slider->GetPos(), 100);
    bool repeatStarted = false;
    for (const auto& call : bridge.calls) {
        // A recorded timer call carries the timer id in message and the interval in wparam, so
        // this looks for the repeat timer at 50 ms.
        if (call.what == "timer" && call.message == kSliderRepeatTimer) repeatStarted = call.wparam == 50;
    }
    EXPECT_TRUE(repeatStarted);

    slider->PageDown()->OnLButtonUp(0, Centre(*slider->PageDown()));
    EXPECT_EQ(slider->GetRepeat(), CQuorSlider::Repeat::None);
    // After the release the repeat mode is None, which is what makes a late tick harmless.
    slider->OnTimer(kSliderRepeatTimer);  // a tick already queued does nothing
    // One report from the press and two from the repeat ticks; the delay tick only starts the
    // repeat. Paging reports its position even when the limit keeps it at 100, unlike dragging.
    EXPECT_EQ(log.positions, (std::vector<unsigned>{100, 100, 100}));

    // Upwards from 15 with pages of 10: 5, then 0 and no lower.
    slider->SetPos(15);
    // Drops what was reported so far, so that just the upward steps are compared.
    log.positions.clear();
    slider->PageUp()->OnLButtonDown(0, Centre(*slider->PageUp()));
    slider->OnTimer(kSliderDelayTimer);
    slider->OnTimer(kSliderRepeatTimer);
    slider->OnTimer(kSliderRepeatTimer);
    slider->PageUp()->OnLButtonUp(0, Centre(*slider->PageUp()));
    // 15 - 10 = 5 on the press, then 5 - 10 is held at 0 on the first repeat, and the second
    // reports 0 again.
    EXPECT_EQ(log.positions, (std::vector<unsigned>{5, 0, 0}));
}

TEST(SliderTest, DraggingFollowsTheCursorWithinTheRange) {
    RecordingBridge bridge;
    auto slider = MakeSlider(50);
    PositionLog log;
    slider->sigPositionChanged.Connect(&log, &PositionLog::On);
    CQuorUIBase* thumb = slider->Thumb();

    // A move without a press does nothing.
    thumb->OnMouseMove(0, {120, 10});
    EXPECT_EQ(slider->GetPos(), 50);

    // From here moves are followed until the release. The position comes from the cursor's x
    // itself, not from its distance to the point pressed.
    thumb->OnLButtonDown(0, Centre(*thumb));
    EXPECT_TRUE(slider->IsDragging());
    struct Case {
        int x;
        int pos;
    };
    // (x - 10) * 100 / 180, truncated; min at or left of the slider, max beyond.
    for (const Case& c : {Case{100, 50}, Case{64, 30}, Case{10, 0}, Case{-40, 0}, Case{190, 100}, Case{600, 100}}) {
        // For x = 64 this gives 54 * 100 / 180 = 30. The first case, x = 100, gives 50, where the
        // slider already stands, and so leaves no entry in the log.
        thumb->OnMouseMove(0, {c.x, 10});
        EXPECT_EQ(slider->GetPos(), c.pos) << c.x;
        EXPECT_TRUE(thumb->GetState() & StateDown);
    }
    // A move that lands on the reported position is not reported again.
    EXPECT_EQ(log.positions, (std::vector<unsigned>{30, 0, 100}));
    // At the maximum the thumb's left edge is 10 + 180 = 190, which puts its right edge at the
    // slider's own, 210.
    EXPECT_EQ(thumb->GetRect().left, 190);

    thumb->OnLButtonUp(0, Centre(*thumb));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(thumb->GetState() & StateNormal);
    // The drag is over, so a move that gave 30 before changes nothing now.
    thumb->OnMouseMove(0, {64, 10});
    EXPECT_EQ(slider->GetPos(), 100);
}

// Checks the geometry by itself: min, max, then track and thumb sizes. The minimum has to be added
// after scaling, which a range starting at 0 would not show.
TEST(SliderTest, DragPositionsStayInRangesNotStartingAtZero) {
    struct Case {
        SliderGeometry g;
        int x;
        int pos;
    };
    // Track 0..200, thumb 20: 180 pixels of travel.
    for (const Case& c : {Case{{20, 80, 0, 200, 20}, 0, 20}, Case{{20, 80, 0, 200, 20}, 90, 50},
                          Case{{20, 80, 0, 200, 20}, 180, 80}, Case{{20, 80, 0, 200, 20}, 400, 80},
                          Case{{-50, 50, 0, 200, 20}, 90, 0}, Case{{5, 5, 0, 200, 20}, 90, 5},
                          Case{{0, 100, 0, 20, 20}, 50, 0}}) {  // no travel at all
        // For 20..80 at x = 90: 20 + 90 * 60 / 180 = 50. For -50..50 the same x gives -50 + 50 =
        // 0. A thumb as wide as its track leaves no travel to divide by, and the minimum is
        // returned.
        EXPECT_EQ(c.g.PositionAt(c.x, 0), c.pos) << c.g.min << ".." << c.g.max << " at " << c.x;
    }
    // Here the range is empty, so there are no steps to divide the travel by, and the thumb stays
    // at the start of the track.
    EXPECT_EQ((SliderGeometry{5, 5, 0, 200, 20}).ThumbLeft(5), 0);
}

TEST(SliderTest, CloneFindsItsPartsAndKeepsItsValues) {
    RecordingBridge bridge;
    auto slider = MakeSlider(40, 7);
    // Clone returns the base type; releasing and casting moves ownership into a pointer of the
    // slider's own type.
    auto copy = std::unique_ptr<CQuorSlider>(static_cast<CQuorSlider*>(slider->Clone().release()));
    EXPECT_EQ(copy->GetPos(), 40);
    EXPECT_EQ(copy->GetPage(), 7);
    EXPECT_EQ(copy->GetType(), L"horizontal");
    ASSERT_NE(copy->Thumb(), nullptr);
    // The copy must work on its own thumb. Keeping the source's part pointers would move the wrong
    // slider and leave them dangling once the source is gone.
    EXPECT_NE(copy->Thumb(), slider->Thumb());
    PositionLog log;
    copy->sigPositionChanged.Connect(&log, &PositionLog::On);
    copy->SetHost(FakeHost());
    copy->SetRect({10, 0, 210, 20});
    // The point lies in the copy's page-up area. One page of 7 takes 40 to 33, while the source
    // stays at 40.
    copy->PageUp()->OnLButtonDown(0, {12, 10});
    copy->PageUp()->OnLButtonUp(0, {12, 10});
    EXPECT_EQ(log.positions, (std::vector<unsigned>{33}));
    EXPECT_EQ(slider->GetPos(), 40);
}

// A 200 x 20 progress bar whose frame has margins 2, 3, 4, 5.
std::unique_ptr<CQuorProgress> MakeProgress() {
    // The margins are left, top, right, bottom. No rectangle is set, so the bar's size comes from
    // the width and height given here.
    XmlElement xml(R"(<quorprogress width="200" height="20">
        <image name="frame" state="all" picfile="f" rectmargin="2,3,4,5"/>
        <image name="progress" state="all" picfile="p"/>
      </quorprogress>)");
    auto progress = std::make_unique<CQuorProgress>();
    progress->ParseAttributes(xml.Reader());
    return progress;
}

// Finds the fill by name among the draw attributes, null if there is none. The cast relies on that
// name belonging to an image, as in the XML above.
const ImageAttribute* ProgressImage(const CQuorProgress& progress) {
    for (std::size_t n = 0; n < progress.DrawAttributeCount(); ++n) {
        if (progress.DrawAttributeAt(n)->name == L"progress") {
            return static_cast<const ImageAttribute*>(progress.DrawAttributeAt(n));
        }
    }
    return nullptr;
}

TEST(ProgressTest, PercentSizesTheFilledImageInsideTheFrame) {
    struct Case {
        int percent;
        const wchar_t* text;
        int width;
        bool visible;
    };
    // The fill spans (200 - 2 - 4 - 1) * p / 100 from the left margin.
    for (const Case& c : {Case{0, L"0%", 0, false}, Case{1, L"1%", 1, true}, Case{42, L"42%", 81, true},
                          Case{100, L"100%", 193, true}}) {
        auto progress = MakeProgress();
        // 193 pixels are a full bar. 42 percent is 81.06, cut to 81, and 1 percent is 1.93, cut to
        // 1. At 0 the width is 0 and the image is hidden.
        progress->SetPercent(c.percent);
        EXPECT_EQ(progress->GetText(), c.text);
        const ImageAttribute* bar = ProgressImage(*progress);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->width, c.width) << c.percent;
        EXPECT_EQ(bar->visible, c.visible) << c.percent;
        EXPECT_EQ(bar->left, 2);
        EXPECT_EQ(bar->top, 3);
        EXPECT_EQ(bar->height, 20 - 5 - 1 - 3);
        // The image is declared for every state, so it is the visible flag that keeps an empty bar
        // from matching.
        EXPECT_EQ(AttributeMatchesState(*bar, progress->GetState()), c.visible);
    }
}

TEST(ProgressTest, PercentAttributeAndCloneKeepTheValue) {
    XmlElement xml(R"(<quorprogress width="100" height="10" percent="42">
        <image name="progress" state="all" picfile="p"/></quorprogress>)");
    // There is no frame image in this XML, and the percentage must still be parsed, turned into
    // text and carried over to the clone.
    CQuorProgress progress;
    progress.ParseAttributes(xml.Reader());
    auto copy = progress.Clone();
    EXPECT_EQ(static_cast<CQuorProgress&>(*copy).GetPercent(), 42);
    EXPECT_EQ(copy->GetText(), L"42%");
}

}  // namespace
