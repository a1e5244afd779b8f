// The window layer's bookkeeping: maximise, minimise and restore, scroll
// codes and wheel notches, keyboard focus order and the focus indicator.
#include <gtest/gtest.h>

#include <vector>

#include "tests/native/ui_window/WindowTestSupport.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/WindowLayout.h"

using namespace QuorUI;
using fendrel_test::AddProbe;

namespace {

TEST(WindowPlacement, MaximiseThenRestoreReturnsTheExactRectangle) {
    CWindowPlacement p;
    const UIRect before{37, 41, 37 + 483, 41 + 301};
    const UIRect work{0, 0, 1600, 960};
    EXPECT_EQ(p.Maximise(before, work), work);
    EXPECT_TRUE(p.IsMaximised());
    // A second maximise (the window now covers the work area) keeps the first rectangle.
    p.Maximise(work, work);
    // Had the second call saved its argument, this would return the work area {0, 0, 1600, 960}
    // instead of {37, 41, 520, 342}.
    EXPECT_EQ(p.Restore(), before);
    EXPECT_EQ(p.State(), WindowState::Normal);
}

TEST(WindowPlacement, MinimiseRemembersNormalOrMaximised) {
    CWindowPlacement p;
    p.Minimise();
    EXPECT_EQ(p.RestoreFromMinimised(), WindowState::Normal);

    p.Maximise({10, 10, 200, 100}, {0, 0, 800, 600});
    p.Minimise();
    EXPECT_EQ(p.State(), WindowState::Minimised);
    p.Minimise();  // minimising again must not forget the maximised state
    EXPECT_EQ(p.RestoreFromMinimised(), WindowState::Maximised);
    // The rectangle saved by Maximise also survives the two Minimise calls, which are given none
    // of their own.
    EXPECT_EQ(p.Restore(), (UIRect{10, 10, 200, 100}));
}

TEST(Scrolling, CodesMoveAndClampThePosition) {
    // With a page of 100 and a maximum of 300, a line moves 10 and a page moves 100, then the
    // result is clamped: 295 + 10 = 305 becomes 300, and 5 - 10 becomes 0. Only the thumb code
    // uses the value, which replaces the position and is clamped too, so -5 gives 0. An unknown
    // code leaves the position at 17.
    struct Case {
        int code, value, position, expected;
    } cases[] = {
        {ScrollLineUp, 0, 25, 15},      {ScrollLineUp, 0, 5, 0},        {ScrollLineDown, 0, 25, 35},
        {ScrollLineDown, 0, 295, 300},  {ScrollPageUp, 0, 150, 50},     {ScrollPageDown, 0, 150, 250},
        {ScrollPageDown, 0, 250, 300},  {ScrollThumbTrack, 123, 0, 123}, {ScrollThumbTrack, 999, 0, 300},
        {ScrollThumbTrack, -5, 10, 0},  {ScrollToStart, 0, 170, 0},     {ScrollToEnd, 0, 17, 300},
        {4, 0, 17, 17},  // not a command
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyScrollCode(c.code, c.value, c.position, 100, 300), c.expected) << "code " << c.code;
    }
}

TEST(Scrolling, WheelNotchesScrollByTheSystemLines) {
    // One notch is 120 and a line is 10 pixels, so one notch at 3 lines gives 30 and two notches
    // at 5 lines give 100. The sign flips, because a negative wheel delta has to raise the scroll
    // position.
    EXPECT_EQ(WheelScrollPixels(-120, 3), 30) << "towards the user: down";
    EXPECT_EQ(WheelScrollPixels(120, 3), -30);
    EXPECT_EQ(WheelScrollPixels(-240, 5), 100);
    // Part of a notch gives nothing, not the 15 pixels that half of 30 would be.
    EXPECT_EQ(WheelScrollPixels(-60, 3), 0) << "less than a notch";
}

// root: a(tab 0) [panel: b, c(disabled), d(hidden)] e(not focusable) f
class FocusOrder : public ::testing::Test {
protected:
    // The controls are added in the order the focus walk is expected to visit them, with the
    // panel's children taking the panel's place. Only a is given tab 0; the others keep the
    // default of -1. The tree owns the controls, and the raw pointers serve for comparison.
    void SetUp() override {
        root.SetRect({0, 0, 400, 300});
        a = AddProbe(root, L"a", {0, 0, 50, 20}, nullptr, true, 0);
        auto panel = std::make_unique<PanelProbe>();
        panelPtr = panel.get();
        panel->SetRect({0, 30, 200, 100});
        b = AddProbe(*panel, L"b", {0, 30, 50, 50}, nullptr);
        c = AddProbe(*panel, L"c", {60, 30, 110, 50}, nullptr);
        c->SetEnabled(false);
        d = AddProbe(*panel, L"d", {120, 30, 170, 50}, nullptr);
        d->SetVisible(false);
        root.AddChild(std::move(panel));
        e = AddProbe(root, L"e", {0, 110, 50, 130}, nullptr, false);
        f = AddProbe(root, L"f", {0, 140, 50, 160}, nullptr);
    }
    // Claims to be focusable on purpose: the walk must still step into a panel because of its kind
    // and never return the panel itself.
    struct PanelProbe : CQuorUIBase {
        PanelProbe() { SetKind(KindPanel); }
        bool IsFocusable() const override { return true; }
    };

    CQuorUIBase root;
    CQuorUIBase* panelPtr = nullptr;
    CQuorUIBase *a, *b, *c, *d, *e, *f;
};

TEST_F(FocusOrder, NextAndPreviousEnterPanelsAndSkipWhatCannotTakeFocus) {
    EXPECT_EQ(NextFocusControl(&root, nullptr), a) << "no focus: the first tab control";
    EXPECT_EQ(NextFocusControl(&root, a), b) << "into the panel";
    // The search runs on past the end of the panel's children and continues with the panel's next
    // sibling.
    EXPECT_EQ(NextFocusControl(&root, b), f) << "out of the panel, past c (disabled), d (hidden), e";
    EXPECT_EQ(NextFocusControl(&root, f), a) << "wraps round";
    EXPECT_EQ(PreviousFocusControl(&root, f), b);
    EXPECT_EQ(PreviousFocusControl(&root, b), a);
    EXPECT_EQ(PreviousFocusControl(&root, a), f) << "wraps round";
}

TEST_F(FocusOrder, FocusIndicatorFollowsKeyboardFocusOnlyAndNeverEdits) {
    fendrel_test::RecordingSink sink;
    CWindowInput input(&root, sink);
    input.KeyDown(kKeyTab, 0);
    EXPECT_EQ(input.Focus(), a);
    EXPECT_TRUE(HasFocusIndicator(*a));
    // Keyboard focus also asks the sink to bring the control into view, once for this one step.
    ASSERT_EQ(sink.shown.size(), 1u);

    // The argument picks the direction: false goes forward from a to b, and true further down goes
    // back to a.
    input.NextDialogControl(false);
    EXPECT_EQ(input.Focus(), b);
    EXPECT_FALSE(HasFocusIndicator(*a));
    EXPECT_TRUE(HasFocusIndicator(*b));
    const DrawAttribute* ring = nullptr;
    // Leaves the last attribute in ring, or null when there is none, which the next check catches
    // before it is dereferenced.
    for (std::size_t i = 0; i < b->DrawAttributeCount(); ++i) ring = b->DrawAttributeAt(i);
    ASSERT_NE(ring, nullptr);
    // Has to be an ASSERT and to come before the cast below: static_cast checks nothing, so the
    // kind is the only evidence of the real type.
    ASSERT_EQ(ring->kind, DrawKind::Roundrect);
    const auto& rr = static_cast<const RoundrectAttribute&>(*ring);
    EXPECT_EQ(rr.lineType, 2);
    EXPECT_TRUE(rr.transparent);
    EXPECT_EQ(rr.borderColor, L"RGB(181,181,181)");
    EXPECT_EQ(rr.stateMask, 0x1FFu);

    input.NextDialogControl(true);
    EXPECT_EQ(input.Focus(), a);
    EXPECT_EQ(b->DrawAttributeCount(), 0u) << "removed, not hidden";

    // A click moves focus without the indicator.
    input.LButtonDown(0, {10, 150});
    // The point lies in f, which can take keyboard focus, so the missing indicator is due to the
    // mouse and not to the control.
    input.LButtonUp(0, {10, 150});
    EXPECT_EQ(input.Focus(), f);
    EXPECT_FALSE(HasFocusIndicator(*a));
    EXPECT_FALSE(HasFocusIndicator(*f));

    struct EditProbe : CQuorUIBase {
        EditProbe() { SetKind(KindEdit); }
    } edit;
    // Called directly on a control outside the tree, so the refusal has to come from this function
    // and not from the focus handling.
    AddFocusIndicator(edit);
    EXPECT_FALSE(HasFocusIndicator(edit));
}

}  // namespace
