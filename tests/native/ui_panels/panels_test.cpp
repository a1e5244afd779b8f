// Panels (anchor and left-flow layout, scrollbars, scrolling, wheel, clones),
// links and toolbars, driven through their notifications.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/native/ui_panels/PanelFixture.h"
#include "ui/controls/QuorAnchor.h"
#include "ui/controls/QuorButtonCommon.h"
#include "ui/controls/QuorCanvas.h"
#include "ui/controls/QuorGroupBox.h"
#include "ui/controls/QuorPanel.h"
#include "ui/core/WindowLayout.h"
#include "ui/controls/QuorToolbar.h"
#include "ui/controls/QuorWinCtrl.h"

using namespace QuorUI;
using fendrel_test::PanelFixture;
using std::chrono::milliseconds;

namespace {

// A 200 x 200 panel with the shipped vertical scrollbar; its one child ends
// 300 pixels below the panel's top.
constexpr char kScrolledPanel[] = R"(
<root>
  <quorpanel name="panel" left="10" top="20" width="200" height="200" vscrollbarid="30000" hscrollbarid="30000">
    <quorpanel name="content" left="0" top="0" width="150" height="300"/>
    <quorpanel name="fixed" left="0" top="0" width="20" height="20"/>
  </quorpanel>
</root>)";

// Both helpers look their control up by name at each call, so they need a Build first, and one
// with the names they ask for. The looping tests build a new tree for each case and take the panel
// reference again after it, since a reference belongs to the tree it was read from.
class PanelTest : public PanelFixture {
protected:
    CQuorPanel& Panel() { return Child<CQuorPanel>(L"panel"); }
    CQuorUIBase& Content() { return *Panel().FindChild(L"content"); }
};

// Each case scrolls to the end, changes the content's height and lays out again, then reads the
// range back from the bar. The range is the part of the content that does not fit: 300 - 200 =
// 100.
TEST_F(PanelTest, ScrollbarRangeAndPageFollowTheContent) {
    struct Case {
        const char* what;
        int contentHeight;
        bool shown;
        // Largest scroll position, never below 0: a height of 120 in 200 would give -80 and is
        // expected as 0.
        int maximum;
    } cases[] = {
        {"300 in 200: range 0 to 100, page 200", 300, true, 100},
        {"exactly the panel's height", 200, false, 0},
        {"shorter than the panel", 120, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(kScrolledPanel, {0, 0, 400, 400});
        CQuorPanel& panel = Panel();
        ASSERT_NE(panel.GetVScrollbar(), nullptr);
        // Scrolled down first: a bar that hides goes back to 0.
        panel.OnScroll(ScrollToEnd, 0, panel.GetVScrollbar());
        // The new height goes through a layout pass before anything is read. With 300 the position
        // stays at 100; with 200 or 120 the bar hides and the position must fall back from 100 to
        // 0.
        Content().SetDesignRect({0, 0, 150, c.contentHeight});
        panel.LayoutChildren();

        CQuorScrollbar& bar = *panel.GetVScrollbar();
        EXPECT_EQ(bar.IsVisible(), c.shown);
        const ScrollInfo info = bar.GetScrollInfo();
        EXPECT_EQ(info.minimum, 0);
        EXPECT_EQ(info.maximum, c.maximum);
        // The page is the panel's height and is reported even while the bar is hidden.
        EXPECT_EQ(info.page, 200);
        if (!c.shown) {
            EXPECT_EQ(info.position, 0);
        }
        // Children sit at the panel's top less the position: 20 - 100 = -80 for the tall content,
        // 20 when nothing scrolls.
        EXPECT_EQ(Content().GetRect().top, 20 - info.position);
        // At the right edge over the panel's height, 10 wide (the template's width).
        EXPECT_EQ(bar.GetRect(), (UIRect{200, 20, 210, 220}));
        // Nothing is wider than the panel: no horizontal bar.
        EXPECT_FALSE(panel.GetHScrollbar()->IsVisible());
    }
}

// Every command starts from 50, the middle of the range, so that a step in either direction shows.
// A line is 10 pixels. A page is 200 and gets clamped: 50 - 200 ends at 0 and 50 + 200 at 100.
TEST_F(PanelTest, ScrollCommandsMoveTheChildren) {
    struct Case {
        int code;
        // The position asked for by ScrollThumbTrack; the other codes are passed 0.
        int value;
        int position;  // from 50, in 0..100 with page 200
    } cases[] = {
        {ScrollLineUp, 0, 40},  {ScrollLineDown, 0, 60}, {ScrollPageUp, 0, 0}, {ScrollPageDown, 0, 100},
        {ScrollThumbTrack, 77, 77}, {ScrollToStart, 0, 0}, {ScrollToEnd, 0, 100}, {4, 0, 50},  // unknown: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        Build(kScrolledPanel, {0, 0, 400, 400});
        CQuorPanel& panel = Panel();
        // Thumb tracking sets an absolute position, which makes it the way to reach 50 in one
        // call.
        panel.OnScroll(ScrollThumbTrack, 50, panel.GetVScrollbar());
        panel.OnScroll(c.code, c.value, panel.GetVScrollbar());
        EXPECT_EQ(panel.GetVScrollbar()->GetPos(), c.position);
        // Top and bottom move together and the sides stay put. At position 40 the content is {10,
        // -20, 160, 280}.
        EXPECT_EQ(Content().GetRect(), (UIRect{10, 20 - c.position, 160, 320 - c.position}));
        // Despite its name this child scrolls like the content; at position 100 its top is -80.
        EXPECT_EQ(panel.FindChild(L"fixed")->GetRect().top, 20 - c.position);
    }
}

TEST_F(PanelTest, DraggingTheScrollbarThumbScrollsThePanel) {
    Build(kScrolledPanel, {0, 0, 400, 400});
    CQuorPanel& panel = Panel();
    CQuorUIBase* thumb = panel.GetVScrollbar()->FindChild(L"track")->FindChild(L"thumb");
    // The thumb is two thirds of 200; its remaining 67 pixels cover 0..100.
    EXPECT_EQ(thumb->GetRect().Height(), 133);
    // The events go straight to the thumb, without a hit test. The drag of 200 pixels is longer
    // than the 67 the thumb can travel, so the position has to stop at 100 instead of running past
    // the range.
    thumb->OnLButtonDown(0, {205, 30});
    thumb->OnMouseMove(0, {205, 30 + 200});
    thumb->OnLButtonUp(0, {205, 230});
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), 100);
    EXPECT_EQ(Content().GetRect().top, -80);
    // 20 + 200 = 220: the thumb rests against the lower end of the panel.
    EXPECT_EQ(thumb->GetRect().bottom, 220);
}

TEST_F(PanelTest, WheelScrollsByLinesWhileTheBarIsShown) {
    Build(kScrolledPanel, {0, 0, 400, 400});
    CQuorPanel& panel = Panel();
    // The number of lines is a system setting, so the expected position is computed from it. With
    // 3 lines of 10 pixels a notch moves the panel by 30.
    const unsigned lines = static_cast<unsigned>(SystemWheelScrollLines());
    // A negative delta scrolls towards the end and a positive one back. The return value tells
    // whether the panel consumed the notch.
    EXPECT_TRUE(panel.OnMouseWheel(0, -120, {50, 50}));
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), static_cast<int>(lines) * kScrollLinePixels);
    EXPECT_TRUE(panel.OnMouseWheel(0, 120, {50, 50}));
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), 0);

    // Over the scrollbar's thumb the notch reaches the panel too.
    CQuorUIBase* thumb = panel.GetVScrollbar()->FindChild(L"track")->FindChild(L"thumb");
    thumb->OnMouseWheel(0, -120, {205, 30});
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), static_cast<int>(lines) * kScrollLinePixels);

    // Without a visible bar the notch is not consumed.
    Content().SetDesignRect({0, 0, 150, 100});
    panel.LayoutChildren();
    EXPECT_FALSE(panel.OnMouseWheel(0, -120, {50, 50}));
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), 0);
}

TEST_F(PanelTest, ADisabledPanelGetsNoSignal) {
    Build(kScrolledPanel, {0, 0, 400, 400});
    CQuorPanel& panel = Panel();
    int wheels = 0;
    // One counter serves both signals, so a single zero at the end covers the wheel and the button
    // press. Its pointer is set before the slots are connected.
    struct Counter : sigslot::has_slots<> {
        int* n;
        void OnWheel(CQuorUIBase*, unsigned, short, UIPoint) { ++*n; }
        void OnMouse(CQuorUIBase*, unsigned, UIPoint) { ++*n; }
    } counter;
    counter.n = &wheels;
    panel.sigMouseWheel.Connect(&counter, &Counter::OnWheel);
    panel.sigLButtonDown.Connect(&counter, &Counter::OnMouse);
    panel.SetEnabled(false);
    // Cleared after disabling, so that only calls caused by the input below are counted.
    host.calls.clear();
    EXPECT_FALSE(panel.OnMouseWheel(0, -120, {50, 50}));
    panel.OnLButtonDown(0, {50, 50});
    // SetEnabled was called on the panel alone, yet its scrollbar must not react either: on an
    // enabled panel this press and move would drag the thumb and change the position.
    CQuorUIBase* thumb = panel.GetVScrollbar()->FindChild(L"track")->FindChild(L"thumb");
    thumb->OnLButtonDown(0, {205, 30});
    thumb->OnMouseMove(0, {205, 200});
    EXPECT_EQ(wheels, 0);
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), 0);
    EXPECT_EQ(host.Count("post"), 0u);
}

TEST_F(PanelTest, ScrollbarsStayOnTopOfLaterChildren) {
    Build(kScrolledPanel, {0, 0, 400, 400});
    CQuorPanel& panel = Panel();
    // The late child covers the whole panel, including the strip from x = 200 to 210 where the
    // scrollbar lies. Ownership passes to the panel in AddChild, so the local pointer is empty
    // afterwards.
    auto late = std::make_unique<CQuorPanel>();
    late->SetDesignRect({0, 0, 200, 200});
    panel.AddChild(std::unique_ptr<CQuorUIBase>(std::move(late)));
    panel.LayoutChildren();
    EXPECT_EQ(panel.Children().back().get(), panel.GetVScrollbar());
    // The point lies inside both the late child and the thumb, which spans 20 to 153 at position
    // 0. Getting the thumb shows that the last child in the list is hit first.
    CQuorUIBase* hit = CQuorUIBase::HitTest(root.get(), {205, 30}, true);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetName(), L"thumb");
}

TEST_F(PanelTest, ClonesScrollOnTheirOwn) {
    Build(kScrolledPanel, {0, 0, 400, 400});
    CQuorPanel& panel = Panel();
    std::unique_ptr<CQuorUIBase> copy = panel.Clone();
    // The cast to a reference throws if Clone gives back another class, which fails the test at
    // this line.
    auto& clone = dynamic_cast<CQuorPanel&>(*copy);
    ASSERT_NE(clone.GetVScrollbar(), nullptr);
    EXPECT_NE(clone.GetVScrollbar(), panel.GetVScrollbar());
    EXPECT_EQ(clone.GetVScrollbarId(), 30000);

    // The part of the track below the thumb: the thumb ends at 153 and the press is at 210. One
    // page is 200, clamped to 100, which puts the clone's content at 20 - 100 = -80 while the
    // source panel keeps its position.
    CQuorUIBase* pageDown = clone.GetVScrollbar()->FindChild(L"track")->FindChild(L"pagedown");
    pageDown->OnLButtonDown(0, {205, 210});
    pageDown->OnLButtonUp(0, {205, 210});
    EXPECT_EQ(clone.GetVScrollbar()->GetPos(), 100);
    EXPECT_EQ(clone.FindChild(L"content")->GetRect().top, -80);
    EXPECT_EQ(panel.GetVScrollbar()->GetPos(), 0);
    EXPECT_EQ(Content().GetRect().top, 20);
}

TEST_F(PanelTest, LeftFlowPlacesVisibleChildrenOneAfterAnother) {
    Build(R"(
<root>
  <quorpanel name="flow" left="10" top="5" width="300" height="40" childalign="LEFT">
    <quorpanel name="a" left="50" top="9" width="60" height="28" align="RIGHT"/>
    <quorpanel name="hidden" width="70" height="28" visible="false"/>
    <quorpanel name="b" width="40" height="20"/>
  </quorpanel>
  <quorpanel name="anchored" childalign="left" width="300" height="40">
    <quorpanel name="c" left="50" top="9" width="60" height="28"/>
  </quorpanel>
</root>)",
          {0, 0, 400, 400});
    CQuorPanel& flow = Child<CQuorPanel>(L"flow");
    EXPECT_TRUE(flow.IsLeftFlow());
    // Children not placed before flow with their design sizes.
    EXPECT_EQ(flow.FindChild(L"a")->GetRect(), (UIRect{10, 5, 70, 33}));
    // Starts where "a" ends, 10 + 60 = 70. The hidden child takes no room; counted in, it would
    // push "b" to 140.
    EXPECT_EQ(flow.FindChild(L"b")->GetRect(), (UIRect{70, 5, 110, 25}));
    // The align="RIGHT" of the child has no effect inside a flow and reads back as 0.
    EXPECT_EQ(flow.FindChild(L"a")->GetAlign(), 0);
    // Only exactly "LEFT" flows.
    CQuorPanel& anchored = Child<CQuorPanel>(L"anchored");
    EXPECT_FALSE(anchored.IsLeftFlow());
    // Without the flow the child keeps its own offset, 50, 9, from a panel at 0, 0.
    EXPECT_EQ(anchored.FindChild(L"c")->GetRect(), (UIRect{50, 9, 110, 37}));
}

TEST_F(PanelTest, SmallerControlsReadTheirAttributes) {
    Build(R"(
<root>
  <quoranchor name="link" id="41" width="60" height="20"/>
  <quorgroupbox name="group" font="songti.12" width="200" height="100"/>
  <quorcanvas name="canvas" outdraw="true" width="50" height="50"/>
  <quorwinctrl name="native" id="1001" width="80" height="24"/>
  <quortoolbar name="bar" width="100" height="30"/>
</root>)",
          {0, 0, 400, 400});
    EXPECT_EQ(Child<CQuorAnchor>(L"link").GetKind(), KindAnchor);
    EXPECT_EQ(Child<CQuorGroupBox>(L"group").GetKind(), KindGroupBox);
    EXPECT_EQ(Child<CQuorGroupBox>(L"group").GetFontId(), L"songti.12");
    // A kind does not identify a class: the canvas reports the window kind and the toolbar below
    // the panel kind.
    EXPECT_EQ(Child<CQuorCanvas>(L"canvas").GetKind(), KindWindow);
    EXPECT_TRUE(Child<CQuorCanvas>(L"canvas").IsOutDraw());
    EXPECT_EQ(Child<CQuorWinCtrl>(L"native").GetKind(), KindWinCtrl);
    EXPECT_EQ(Child<CQuorToolbar>(L"bar").GetKind(), KindPanel);
    EXPECT_TRUE(Child<CQuorToolbar>(L"bar").IsFocusable());
    // Clones keep their class and attributes.
    auto canvas = Child<CQuorCanvas>(L"canvas").Clone();
    EXPECT_TRUE(dynamic_cast<CQuorCanvas&>(*canvas).IsOutDraw());
    auto group = Child<CQuorGroupBox>(L"group").Clone();
    EXPECT_EQ(dynamic_cast<CQuorGroupBox&>(*group).GetFontId(), L"songti.12");
}

TEST_F(PanelTest, AnchorPostsItsCommandOnlyForAClickOnIt) {
    struct Case {
        const char* what;
        bool leaveBeforeRelease;
        bool enabled;
        // Number of kMsgCommand posts expected from the whole gesture.
        std::size_t commands;
    } cases[] = {
        {"press and release", false, true, 1},
        {"dragged off before the release", true, true, 0},
        {"disabled", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(R"(<root><quoranchor name="link" id="41" width="60" height="20"/></root>)", {0, 0, 100, 100});
        auto& link = Child<CQuorAnchor>(L"link");
        link.SetEnabled(c.enabled);
        // Building and enabling may already have left calls in the record, so counting starts
        // here.
        host.calls.clear();
        link.OnMouseMove(0, {5, 5});
        if (c.enabled) {
            EXPECT_TRUE(link.GetState() & StateHot);
        }
        link.OnLButtonDown(0, {5, 5});
        // The release that follows is at 5, 5, inside the link, and still posts nothing: the leave
        // itself cancels the press, not the place of the release.
        if (c.leaveBeforeRelease) link.OnMouseLeave(0, {90, 90});
        link.OnLButtonUp(0, {5, 5});
        std::size_t commands = 0;
        for (const auto& call : host.calls) {
            // The host records other calls as well; only posted command messages count. Each must
            // carry the link's id, 41, in wparam and 0 in lparam.
            if (call.what != "post" || call.message != kMsgCommand) continue;
            ++commands;
            EXPECT_EQ(call.wparam, 41u);
            EXPECT_EQ(call.lparam, 0);
        }
        EXPECT_EQ(commands, c.commands);
        // Holds in all three cases, so neither a cancelled press nor a disabled link is left
        // looking pressed.
        EXPECT_FALSE(link.GetState() & StateDown);
    }
}

// A 100-wide toolbar with 20-wide buttons and three 60-wide children.
constexpr char kToolbar[] = R"(
<root>
  <quortoolbar name="bar" width="100" height="30">
    <quorpanel name="leftbutton" width="20" height="20"/>
    <quorpanel name="rightbutton" width="20" height="20"/>
    <quorpanel name="container" width="100" height="30">
      <quorpanel name="c0" width="60" height="30"/>
      <quorpanel name="c1" width="60" height="30"/>
      <quorpanel name="c2" width="60" height="30"/>
    </quorpanel>
  </quortoolbar>
</root>)";

// Part finds the direct children of the bar and Item those inside the container. Click hands the
// events to the button itself: the point 1, 1 lies outside the right button, which starts at 80,
// 5, so nothing here goes through a hit test.
class ToolbarTest : public PanelFixture {
protected:
    CQuorToolbar& Bar() { return Child<CQuorToolbar>(L"bar"); }
    CQuorUIBase& Part(const wchar_t* name) { return *Bar().FindChild(name); }
    CQuorUIBase& Item(const wchar_t* name) { return *Part(L"container").FindChild(name); }
    void Click(const wchar_t* button) {
        Part(button).OnLButtonDown(0, {1, 1});
        Part(button).OnLButtonUp(0, {1, 1});
    }
};

// The three children need 180 pixels and the bar has 100, so the right button shows and takes 20
// of them, leaving the container 0 to 80. Buttons are centred in height: (30 - 20) / 2 = 5. The
// second child, 60 to 120, runs past the container's edge.
TEST_F(ToolbarTest, StartsWithOnlyTheRightButton) {
    Build(kToolbar, {0, 0, 100, 30});
    EXPECT_FALSE(Part(L"leftbutton").IsVisible());
    EXPECT_TRUE(Part(L"rightbutton").IsVisible());
    EXPECT_EQ(Part(L"rightbutton").GetRect(), (UIRect{80, 5, 100, 25}));
    EXPECT_EQ(Part(L"container").GetRect(), (UIRect{0, 0, 80, 30}));
    EXPECT_EQ(Item(L"c1").GetRect(), (UIRect{60, 0, 120, 30}));
}

TEST_F(ToolbarTest, AClickSlidesOneChildEachWay) {
    Build(kToolbar, {0, 0, 100, 30});
    // A slide takes about half a second; a loaded machine ticks later.
    auto settle = [&] {
        // Gives up after 50 rounds of 100 ms, so a slide that never arrives fails the check after
        // it instead of hanging the test.
        for (int i = 0; i < 50 && Bar().Offset() != Bar().TargetOffset(); ++i) host.RunFor(milliseconds(100));
    };
    Click(L"rightbutton");
    // The first shown child and the target change with the click; the offset follows over the
    // timer ticks. The target is minus the width of the one child passed, 60.
    EXPECT_EQ(Bar().FirstShown(), 1);
    EXPECT_EQ(Bar().TargetOffset(), -60);
    settle();
    EXPECT_EQ(Bar().Offset(), -60);
    // Both buttons now; the strip starts right of the left button.
    EXPECT_TRUE(Part(L"leftbutton").IsVisible());
    EXPECT_TRUE(Part(L"rightbutton").IsVisible());
    // With both buttons the strip is 100 - 20 - 20 = 60 wide. The second child's left is 20 + 60 -
    // 60 = 20, flush with the strip's start.
    EXPECT_EQ(Part(L"container").GetRect(), (UIRect{20, 0, 80, 30}));
    EXPECT_EQ(Item(L"c1").GetRect().left, 20);

    Click(L"leftbutton");
    settle();
    EXPECT_EQ(Bar().FirstShown(), 0);
    EXPECT_EQ(Bar().Offset(), 0);
    EXPECT_FALSE(Part(L"leftbutton").IsVisible());
    EXPECT_EQ(Item(L"c0").GetRect().left, 0);
}

TEST_F(ToolbarTest, HoldingTheRightButtonRunsToTheEnd) {
    Build(kToolbar, {0, 0, 100, 30});
    // There is no release until the end is reached, so one press has to start the later slides as
    // well.
    Part(L"rightbutton").OnLButtonDown(0, {1, 1});
    // About 1.5 s of slides; a loaded machine delivers the ticks later, so
    // hold until the end shows (or give up after 10 s).
    for (int i = 0; i < 100 && (Part(L"rightbutton").IsVisible() || Bar().Offset() != Bar().TargetOffset()); ++i) {
        host.RunFor(milliseconds(100));
    }
    Part(L"rightbutton").OnLButtonUp(0, {1, 1});
    // The offset is read after the release and again 200 ms later; a timer still running would
    // have moved it.
    const int settled = Bar().Offset();
    host.RunFor(milliseconds(200));
    EXPECT_EQ(Bar().Offset(), settled) << "every timer has stopped";
    // The last child is fully shown and nothing beyond it is left empty.
    const UIRect box = Part(L"container").GetRect();
    EXPECT_LE(Item(L"c2").GetRect().right, box.right);
    // One child's width less of sliding would leave the last child cut off, so the bar did not
    // slide further than needed. After a single slide that child would end at 20 + 180 - 60 = 140,
    // beyond the bar's 100, hence the second one.
    EXPECT_GT(Item(L"c2").GetRect().right + 60, box.right);
    EXPECT_EQ(Bar().FirstShown(), 2);
    EXPECT_TRUE(Part(L"leftbutton").IsVisible());
    EXPECT_FALSE(Part(L"rightbutton").IsVisible());
}

}  // namespace
