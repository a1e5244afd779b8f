// The scrollbar: its model and thumb placement, the commands of presses and
// drags, the repeat of a held part on real timers, the wheel, clones and the
// shipped template.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_scrollbar/TimerHost.h"
#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/skin/SkinManager.h"

using namespace QuorUI;
using fendrel_test::XmlElement;
using Clock = std::chrono::steady_clock;

namespace {

// A 100-high bar with 5-pixel arrows: the track runs from y 5 to 95 (90 long).
constexpr char kBarXml[] = R"(
<quorscrollbar id="7" width="10" height="100">
  <quorpanel name="up" left="0" top="0" width="10" height="5"/>
  <quorpanel name="track" left="0" top="5" width="10" height="90" align="LEFT|TOP|RIGHT|BOTTOM">
    <quorpanel name="pageup"/>
    <quorpanel name="thumb"/>
    <quorpanel name="pagedown"/>
  </quorpanel>
  <quorpanel name="down" left="0" top="95" width="10" height="5" align="LEFT|BOTTOM"/>
</quorscrollbar>)";

// No arrows here, so the track fills the bar and x 0 to 100 is all travel for the parts. Placed at
// {20, 0, 120, 10} the track starts at x 20, which shows whether parts are laid out from the
// track's own origin or from 0.
constexpr char kHorizontalXml[] = R"(
<quorscrollbar id="8" type="horizontal" width="100" height="10">
  <quorpanel name="track" left="0" top="0" width="100" height="10" align="LEFT|TOP|RIGHT|BOTTOM">
    <quorpanel name="pageup"/>
    <quorpanel name="thumb"/>
    <quorpanel name="pagedown"/>
  </quorpanel>
</quorscrollbar>)";

// Height of the up arrow in kBarXml. Part rectangles are in the bar's coordinates, so this is
// taken off them to get the track coordinates the cases are written in, and added to place a
// cursor on the track.
constexpr int kTrackTop = 5;

// One emission as the owner saw it. The time is taken on arrival, so the repeat tests can measure
// the delay and the gaps between commands.
struct Command {
    int code;
    int value;
    Clock::time_point at;
};

// Listens to a bar and, like every owner, applies the commands to it.
class Owner : public sigslot::has_slots<> {
public:
    explicit Owner(CQuorScrollbar& bar) : bar_(bar) { bar.sigScroll.Connect(this, &Owner::OnScroll); }

    // The command is recorded before it is applied, so turning apply off still fills the list. The
    // bar does not move itself for these commands: without the SetPos calls a held part would
    // repeat from the same position. The value matters only for ScrollThumbTrack; the others step
    // from the bar's current position, by 10 for a line and by the page for a page. No limits are
    // checked here, as the bar clamps what it stores.
    void OnScroll(int code, int value, CQuorScrollbar* bar) {
        commands.push_back({code, value, Clock::now()});
        if (!apply) return;
        const ScrollInfo info = bar->GetScrollInfo();
        switch (code) {
            case ScrollLineUp: bar->SetPos(info.position - 10); break;
            case ScrollLineDown: bar->SetPos(info.position + 10); break;
            case ScrollPageUp: bar->SetPos(info.position - info.page); break;
            case ScrollPageDown: bar->SetPos(info.position + info.page); break;
            case ScrollThumbTrack: bar->SetPos(value); break;
            default: break;
        }
    }

    // Drops values and times, so a test can compare the order of commands with a plain list.
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Command& c : commands) out.push_back(c.code);
        return out;
    }

    // Cleared by a test that wants to look at the commands of one fixed position without the bar
    // moving under it.
    bool apply = true;
    std::vector<Command> commands;

private:
    CQuorScrollbar& bar_;
};

// The order of the members matters: the manager is given the factory's address and the host is
// built on the manager, so the factory is declared first and destroyed last.
class ScrollbarTest : public ::testing::Test {
protected:
    ScrollbarTest() {
        RegisterStandardControls(factory);
        manager.SetObjectFactory(&factory);
    }

    // A bar built from the XML as the skin builds templates, then cloned and
    // placed as an owner would.
    std::unique_ptr<CQuorScrollbar> MakeBar(const char* xml, UIRect rect = {0, 0, 10, 100}) {
        XmlElement element(xml);
        std::shared_ptr<CQuorScrollbar> prototype = CQuorScrollbar::FromTemplate(manager, element.Reader());
        std::unique_ptr<CQuorUIBase> copy = prototype->Clone();
        auto bar = std::unique_ptr<CQuorScrollbar>(static_cast<CQuorScrollbar*>(copy.release()));
        bar->SetHost(host.Host());
        bar->SetRect(rect);
        return bar;
    }

    // The arrows are the bar's own children, while the page areas and the thumb sit inside the
    // track, so both levels are tried. A name that is not a direct child needs a bar that has a
    // track.
    static CQuorUIBase* Part(CQuorScrollbar& bar, const wchar_t* name) {
        if (CQuorUIBase* direct = bar.FindChild(name)) return direct;
        return bar.FindChild(L"track")->FindChild(name);
    }

    // The middle of the part in the bar's coordinates: a thumb at {0, 35, 10, 65} gives {5, 50}.
    // An empty part, such as the page-up area at the minimum, has no point inside it, so the cases
    // press page areas at a middle position.
    static UIPoint Inside(CQuorUIBase* part) {
        const UIRect r = part->GetRect();
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }

    CControlFactory factory;
    CSkinManager manager;
    fendrel_test::TimerHost host{manager};
};

// The thumb takes page / (range + page) of the track and starts at (position - minimum) / (range +
// page) of it. With 0..100 and page 200 on 90 pixels that is 200/300 * 90 = 60 long, and position
// 100 puts its top at 100/300 * 90 = 30, so it ends at 90. For 10..110 with page 100 the size is
// 100/200 * 90 = 45.
TEST_F(ScrollbarTest, ThumbFollowsTheModel) {
    struct Case {
        const char* what;
        int minimum, maximum, page, position;
        int storedPos, thumbTop, thumbBottom;  // thumb in track coordinates (track 90 long)
    } cases[] = {
        {"page larger than the range: two thirds", 0, 100, 200, 0, 0, 0, 60},
        {"at the maximum the thumb ends at the track's end", 0, 100, 200, 100, 100, 30, 90},
        {"beyond the maximum is stored as the maximum", 0, 100, 200, 500, 100, 30, 90},
        {"below the minimum is stored as the minimum", 0, 100, 200, -5, 0, 0, 60},
        {"a third that truncates still ends at the end", 0, 2, 1, 2, 2, 60, 90},
        {"half way", 0, 200, 100, 100, 100, 30, 60},
        {"a range not starting at 0 starts at the track's start", 10, 110, 100, 10, 10, 0, 45},
        {"nothing to scroll fills the track", 0, 0, 0, 0, 0, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bar = MakeBar(kBarXml);
        // A fresh bar for each case and all three masks at once, so no range, page or position of
        // an earlier case can affect the clamping.
        bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, c.minimum, c.maximum, c.page, c.position);
        EXPECT_EQ(bar->GetPos(), c.storedPos);
        const UIRect thumb = Part(*bar, L"thumb")->GetRect();
        EXPECT_EQ(thumb.top - kTrackTop, c.thumbTop);
        EXPECT_EQ(thumb.bottom - kTrackTop, c.thumbBottom);
        EXPECT_EQ(thumb.left, 0);
        EXPECT_EQ(thumb.right, 10);
        // The page areas cover the rest of the track.
        EXPECT_EQ(Part(*bar, L"pageup")->GetRect(), (UIRect{0, kTrackTop, 10, thumb.top}));
        EXPECT_EQ(Part(*bar, L"pagedown")->GetRect(), (UIRect{0, thumb.bottom, 10, kTrackTop + 90}));
    }
}

// The size fraction is 200 / (100 + 200) and the position fraction 40 / 300: both are shares of
// range plus page, not of the range alone.
TEST_F(ScrollbarTest, ScrollInfoByMask) {
    auto bar = MakeBar(kBarXml);
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 200, 40);
    EXPECT_NEAR(bar->ThumbSizeFraction(), 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(bar->ThumbPosFraction(), 40.0 / 300.0, 1e-9);

    // Only the masked fields change; a smaller range clamps the position.
    bar->SetScrollInfo(ScrollMaskRange, 0, 30, 999, 999);
    ScrollInfo all = bar->GetScrollInfo();
    EXPECT_EQ(all.minimum, 0);
    EXPECT_EQ(all.maximum, 30);
    EXPECT_EQ(all.page, 200);
    EXPECT_EQ(all.position, 30);

    // Fields that were not asked for come back as 0 even though the bar holds 30 for both of them,
    // so a caller must look at the mask before using a field.
    ScrollInfo pageOnly = bar->GetScrollInfo(ScrollMaskPage);
    EXPECT_EQ(pageOnly.mask, static_cast<unsigned>(ScrollMaskPage));
    EXPECT_EQ(pageOnly.page, 200);
    EXPECT_EQ(pageOnly.maximum, 0);
    EXPECT_EQ(pageOnly.position, 0);
}

// Range 100 and page 100 give a thumb of half the 100-pixel track, and the maximum puts it in the
// second half: 20 + 50 = 70 to 120. The page-up area takes the first half, from 20 to 70.
TEST_F(ScrollbarTest, HorizontalBarPlacesItsPartsAlongX) {
    auto bar = MakeBar(kHorizontalXml, {20, 0, 120, 10});
    EXPECT_FALSE(bar->IsVertical());
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 100, 100);
    EXPECT_EQ(Part(*bar, L"thumb")->GetRect(), (UIRect{70, 0, 120, 10}));
    EXPECT_EQ(Part(*bar, L"pageup")->GetRect(), (UIRect{20, 0, 70, 10}));
}

// At position 50 of 0..100 with page 50 the thumb is 30 long and starts 30 down the track, so both
// page areas are 30 high and can be pressed. A press at a limit emits no command, but the part
// still goes down and still starts its timer.
TEST_F(ScrollbarTest, PressesEmitTheirCommands) {
    struct Case {
        const wchar_t* part;
        int position;
        std::vector<int> codes;
    } cases[] = {
        {L"up", 0, {}},  // at the minimum: nothing
        {L"up", 50, {ScrollLineUp}},
        {L"down", 100, {}},  // at the maximum: nothing
        {L"down", 50, {ScrollLineDown}},
        {L"pageup", 50, {ScrollPageUp}},
        {L"pagedown", 50, {ScrollPageDown}},
        {L"thumb", 50, {}},  // a press alone does not drag
    };
    for (const Case& c : cases) {
        const std::wstring name = c.part;
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()) << " at " << c.position);
        auto bar = MakeBar(kBarXml);
        bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 50, c.position);
        Owner owner(*bar);
        // Not applying the command keeps the bar at the case's position, so the part lies where it
        // was pressed when the button comes up.
        owner.apply = false;
        host.calls.clear();
        CQuorUIBase* part = Part(*bar, c.part);
        part->OnLButtonDown(0, Inside(part));
        EXPECT_EQ(owner.Codes(), c.codes);
        EXPECT_TRUE(part->GetState() & StateDown);
        // The thumb follows the mouse and needs no repeat, so it is the one part here whose press
        // asks for no timer. The others ask for exactly one, the 500 ms delay before the first
        // repeat.
        const bool repeats = std::wstring(c.part) != L"thumb";
        EXPECT_EQ(host.Count("timer"), repeats ? 1u : 0u);
        for (const fendrel_test::HostCall& call : host.calls) {
            if (call.what != "timer") continue;
            EXPECT_EQ(call.message, kScrollDelayTimer);
            EXPECT_EQ(call.wparam, 500u);
        }
        part->OnLButtonUp(0, Inside(part));
        EXPECT_TRUE(part->GetState() & StateNormal);
        EXPECT_FALSE(part->GetState() & StateDown);
    }
}

// The travel is the track less the thumb, 90 - 30 = 60 pixels for 200 units, so each pixel is
// worth 200/60 units.
TEST_F(ScrollbarTest, DraggingTheThumbEmitsThePositionOfItsPlace) {
    auto bar = MakeBar(kBarXml);
    // 0..200, page 100: the thumb is 30 long and moves over 60 pixels.
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 200, 100, 0);
    Owner owner(*bar);
    CQuorUIBase* thumb = Part(*bar, L"thumb");
    const int x = 5;
    // The thumb covers y 5 to 35, so y 10 grabs it 5 pixels below its top, and what counts is the
    // distance moved from there. At y 40 that is 30 of 60 pixels, giving 100. The owner applies
    // each command, so the thumb also moves during the drag and this distance must not drift.
    thumb->OnLButtonDown(0, {x, 10});
    thumb->OnMouseMove(0, {x, 40});  // 30 pixels: half way
    thumb->OnMouseMove(0, {x, 200});  // far beyond the end: the maximum
    thumb->OnMouseLeave(0, {x, 200});
    EXPECT_TRUE(thumb->GetState() & StateDown) << "a dragged thumb stays down off itself";
    // The button is still down after the leave, so this move drags on. It would put the thumb's
    // top 60 pixels above its starting place, and the value is held at the minimum 0 instead of
    // going negative.
    thumb->OnMouseMove(0, {x, -50});  // far before the start: the minimum
    ASSERT_EQ(owner.commands.size(), 3u);
    EXPECT_EQ(owner.Codes(), (std::vector<int>{ScrollThumbTrack, ScrollThumbTrack, ScrollThumbTrack}));
    EXPECT_EQ(owner.commands[0].value, 100);
    EXPECT_EQ(owner.commands[1].value, 200);
    EXPECT_EQ(owner.commands[2].value, 0);

    thumb->OnLButtonUp(0, {x, -50});
    EXPECT_TRUE(thumb->GetState() & StateNormal);
    // After the release moves no longer drag.
    thumb->OnMouseMove(0, {x, 60});
    EXPECT_EQ(owner.commands.size(), 3u);
}

// After six pages the thumb ends at about 5 + 7 * 8.18 = 62, above the cursor at y 65. After the
// seventh it runs from about 62 to 70 and covers the cursor, so an eighth page must not follow.
TEST_F(ScrollbarTest, HeldPageDownRepeatsUntilTheThumbPassesTheCursor) {
    auto bar = MakeBar(kBarXml);
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 1000, 100, 0);
    Owner owner(*bar);
    CQuorUIBase* pageDown = Part(*bar, L"pagedown");
    // The cursor 60 pixels down the track: the thumb (8 long, about 8.2
    // pixels per page) covers it after seven pages.
    const UIPoint cursor{5, kTrackTop + 60};
    const Clock::time_point pressed = Clock::now();
    pageDown->OnLButtonDown(0, cursor);
    // 750 ms of repeats; a loaded machine delivers ticks later, never sooner.
    for (int i = 0; i < 60 && owner.commands.size() < 7; ++i) host.RunFor(std::chrono::milliseconds(50));
    // Six further repeat periods with the button still held, so a repeat that failed to stop at
    // the cursor would show up as an eighth command.
    host.RunFor(std::chrono::milliseconds(300));

    ASSERT_EQ(owner.commands.size(), 7u);
    for (const Command& c : owner.commands) EXPECT_EQ(c.code, ScrollPageDown);
    EXPECT_EQ(bar->GetPos(), 700);
    const UIRect thumb = Part(*bar, L"thumb")->GetRect();
    EXPECT_TRUE(thumb.top <= cursor.y && cursor.y < thumb.bottom);

    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    auto ms = [](Clock::duration d) { return duration_cast<milliseconds>(d).count(); };
    // The first command comes from the press itself, not from a timer, hence the short limit.
    EXPECT_LT(ms(owner.commands[0].at - pressed), 20);
    const auto firstRepeat = ms(owner.commands[1].at - pressed);
    // The nominal delay is 500 ms and the nominal gap below is 50 ms. The lower bounds leave a
    // little room for timer rounding, the upper ones a lot of room for a busy machine.
    EXPECT_GE(firstRepeat, 480);
    EXPECT_LT(firstRepeat, 1500);
    for (std::size_t i = 2; i < owner.commands.size(); ++i) {
        const auto gap = ms(owner.commands[i].at - owner.commands[i - 1].at);
        EXPECT_GE(gap, 35) << "repeat " << i;
        EXPECT_LT(gap, 600) << "repeat " << i;
    }

    host.calls.clear();
    pageDown->OnLButtonUp(0, cursor);
    // Covers the release alone, since the calls were cleared just before it. Both kills are
    // expected even though the paging had already stopped at the cursor.
    EXPECT_EQ(host.Count("killtimer"), 2u);
}

// With a range of 100000 and a page of 10 a page moves the thumb by less than a hundredth of a
// pixel. It cannot reach the cursor within the test, so a stop can only come from leaving the part
// or from the release.
TEST_F(ScrollbarTest, ReleasingOrLeavingAHeldPartStopsTheRepeat) {
    auto bar = MakeBar(kBarXml);
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100000, 10, 0);
    Owner owner(*bar);
    CQuorUIBase* pageDown = Part(*bar, L"pagedown");
    const UIPoint cursor{5, kTrackTop + 80};
    pageDown->OnLButtonDown(0, cursor);
    host.RunFor(std::chrono::milliseconds(620));
    for (int i = 0; i < 60 && owner.commands.size() < 3; ++i) host.RunFor(std::chrono::milliseconds(50));
    const std::size_t held = owner.commands.size();
    EXPECT_GE(held, 3u);  // the press, 500 ms, then at least one 50 ms repeat

    // Off the part: no longer down, so the timer ticks emit nothing.
    pageDown->OnMouseMove(0, {50, 50});
    EXPECT_FALSE(pageDown->GetState() & StateDown);
    host.RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(owner.commands.size(), held);

    // Back over it the repeat resumes; the release ends it for good.
    pageDown->OnMouseMove(0, cursor);
    host.RunFor(std::chrono::milliseconds(200));
    // Waits in small steps for the first new command instead of for a fixed time, so late ticks on
    // a loaded machine do not fail the test.
    for (int i = 0; i < 60 && owner.commands.size() == held; ++i) host.RunFor(std::chrono::milliseconds(50));
    const std::size_t resumed = owner.commands.size();
    EXPECT_GT(resumed, held);
    pageDown->OnLButtonUp(0, cursor);
    host.RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(owner.commands.size(), resumed);
}

// 700 ms leaves room for several more ticks after the one that reaches 0, so the list also shows
// that ticks at the minimum add no commands.
TEST_F(ScrollbarTest, HeldLineUpStopsAtTheMinimum) {
    auto bar = MakeBar(kBarXml);
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 50, 20);
    Owner owner(*bar);
    CQuorUIBase* up = Part(*bar, L"up");
    up->OnLButtonDown(0, Inside(up));
    host.RunFor(std::chrono::milliseconds(700));
    up->OnLButtonUp(0, Inside(up));
    // 20 -> 10 at the press, 10 -> 0 at 500 ms, then nothing.
    EXPECT_EQ(owner.Codes(), (std::vector<int>{ScrollLineUp, ScrollLineUp}));
    EXPECT_EQ(bar->GetPos(), 0);
}

// Records the wheel notches that reach it.
class WheelParent : public CQuorUIBase {
public:
    bool OnMouseWheel(unsigned, short delta, UIPoint) override {
        deltas.push_back(delta);
        return true;
    }
    std::vector<short> deltas;
};

// The bar is moved into the parent, which then owns it, so a raw pointer is kept for the calls.
// The deltas must arrive unchanged and once each: 240 from the track stays one call and is not
// split into two notches of 120.
TEST_F(ScrollbarTest, WheelOverTheBarOrAPartGoesToTheParent) {
    WheelParent parent;
    auto owned = MakeBar(kBarXml);
    CQuorScrollbar* bar = owned.get();
    parent.AddChild(std::unique_ptr<CQuorUIBase>(std::move(owned)));
    bar->OnMouseWheel(0, -120, {5, 50});
    Part(*bar, L"thumb")->OnMouseWheel(0, 120, {5, 20});
    Part(*bar, L"track")->OnMouseWheel(0, 240, {5, 20});
    EXPECT_EQ(parent.deltas, (std::vector<short>{-120, 120, 240}));
}

// Runs a whole press, move, wheel and release on each part. Even the wheel, which an enabled bar
// hands to its parent, is swallowed, and no timer or posted message is requested.
TEST_F(ScrollbarTest, ADisabledBarSignalsNothing) {
    WheelParent parent;
    auto owned = MakeBar(kBarXml);
    CQuorScrollbar* bar = owned.get();
    parent.AddChild(std::unique_ptr<CQuorUIBase>(std::move(owned)));
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 50, 50);
    Owner owner(*bar);
    bar->SetEnabled(false);
    host.calls.clear();
    for (const wchar_t* name : {L"up", L"down", L"pageup", L"pagedown", L"thumb"}) {
        CQuorUIBase* part = Part(*bar, name);
        part->OnLButtonDown(0, Inside(part));
        part->OnMouseMove(0, {5, 99});
        part->OnMouseWheel(0, 120, Inside(part));
        part->OnLButtonUp(0, Inside(part));
        // Checked after the release, so the whole sequence must leave the part disabled and not
        // put it back to normal.
        EXPECT_TRUE(part->GetState() & StateDisable);
    }
    bar->OnMouseWheel(0, 120, {5, 50});
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_TRUE(parent.deltas.empty());
    EXPECT_EQ(host.Count("timer"), 0u);
    EXPECT_EQ(host.Count("post"), 0u);
}

// The copy takes over the model, here position 50. Each bar gets its own owner after the cloning,
// so a press that reached the wrong bar would show in the other's list or position: 50 + 10 = 60
// in the copy, 50 still in the first.
TEST_F(ScrollbarTest, ClonesAreIndependent) {
    auto first = MakeBar(kBarXml);
    first->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 50, 50);
    auto copy = first->Clone();
    auto* second = static_cast<CQuorScrollbar*>(copy.get());
    EXPECT_EQ(second->GetKind(), KindScrollbar);
    EXPECT_EQ(second->GetScrollInfo().position, 50);
    Owner firstOwner(*first);
    Owner secondOwner(*second);

    CQuorUIBase* down = Part(*second, L"down");
    down->OnLButtonDown(0, Inside(down));
    down->OnLButtonUp(0, Inside(down));
    EXPECT_EQ(secondOwner.Codes(), (std::vector<int>{ScrollLineDown}));
    EXPECT_TRUE(firstOwner.commands.empty());
    EXPECT_EQ(second->GetPos(), 60);
    EXPECT_EQ(first->GetPos(), 50);
}

TEST_F(ScrollbarTest, ShippedTemplateIsATenPixelVerticalBar) {
    // Loaded even though this factory builds no drop-down window.
    LoadShippedSkin(manager);
    ASSERT_TRUE(manager.IsLoaded());
    // An id without a template gives null, not some default bar.
    EXPECT_EQ(CQuorScrollbar::CloneTemplate(manager, 12345), nullptr);
    std::unique_ptr<CQuorScrollbar> bar = CQuorScrollbar::CloneTemplate(manager, 30000);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetDesignRect().Width(), 10);
    // Without arrows the track takes the full 300 pixels. Range 100 and page 200 make the thumb
    // 200/300 of it, 200 long, and the maximum puts it at 100 to 300.
    EXPECT_EQ(bar->FindChild(L"up"), nullptr);
    EXPECT_EQ(bar->FindChild(L"down"), nullptr);
    bar->SetRect({0, 0, 10, 300});
    bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 100, 200, 100);
    EXPECT_EQ(Part(*bar, L"thumb")->GetRect(), (UIRect{0, 100, 10, 300}));
    EXPECT_EQ(Part(*bar, L"pageup")->GetRect(), (UIRect{0, 0, 10, 100}));
}

}  // namespace
