// Mouse and keyboard routing into a control tree: hot, pressed and focus
// controls, presses on disabled controls, drags off a held control, wheel and
// key delivery, and references to removed controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/ui_window/WindowTestSupport.h"
#include "ui/core/UIWndInput.h"

using namespace QuorUI;
using fendrel_test::AddProbe;
using fendrel_test::ProbeControl;

namespace {

// The root and its three children share one log, and each probe puts its name before the event, so
// a whole-log comparison also fails on a call that is extra, missing or out of order. The children
// leave room around them: {250, 150} lies in no child and so belongs to the root itself.
class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        root.SetName(L"root");
        root.SetRect({0, 0, 300, 200});
        button = AddProbe(root, L"button", {10, 10, 90, 40}, &log);
        other = AddProbe(root, L"other", {100, 10, 180, 40}, &log);
        disabled = AddProbe(root, L"disabled", {10, 60, 90, 90}, &log);
        // A disabled control still occupies its rectangle, so {20, 70} hits this one and not empty
        // root area.
        disabled->SetEnabled(false);
    }
    std::vector<std::string> log;
    ProbeControl root{&log};
    ProbeControl* button = nullptr;
    ProbeControl* other = nullptr;
    ProbeControl* disabled = nullptr;
    fendrel_test::RecordingSink sink;
    // Declared last because it refers to the root and the sink: members are destroyed in reverse
    // order, so the input goes before either of them.
    CWindowInput input{&root, sink};
};

TEST_F(Routing, PressOnADisabledControlFocusesAndHoldsTheRoot) {
    input.LButtonDown(0, {20, 70});
    EXPECT_EQ(input.Focus(), &root);
    EXPECT_EQ(input.Pressed(), &root);
    EXPECT_TRUE(sink.captured);
    EXPECT_EQ(disabled->GetState() & StateDown, 0u) << "nothing visible is pressed";
    input.LButtonUp(0, {20, 70});
    // There is no "root:down" in the list: the root is given focus and the release, but not the
    // press.
    EXPECT_EQ(log, (std::vector<std::string>{"root:setfocus", "root:up"})) << "the release reaches the root";
    EXPECT_EQ(input.Pressed(), nullptr);
    EXPECT_FALSE(sink.captured);
}

TEST_F(Routing, DragOffAndReleaseGivesNoClickButComingBackDoes) {
    input.MouseMove(0, {20, 20});
    input.LButtonDown(0, {20, 20});
    EXPECT_EQ(input.Pressed(), button);
    EXPECT_TRUE(button->GetState() & StateDown);
    input.MouseMove(0, {150, 20});  // over the other control: the held one still gets the moves
    EXPECT_FALSE(button->GetState() & StateDown) << "left it: no longer down";
    input.LButtonUp(0, {150, 20});
    EXPECT_EQ(button->clicks, 0);
    // The mask keeps only the two bits of interest, so other state flags cannot upset the
    // comparison.
    EXPECT_EQ(button->GetState() & (StateNormal | StateDown), StateNormal);
    EXPECT_EQ(other->clicks, 0);

    // Puts the pointer back on the button before the log is cleared, so the second drag starts
    // with the button already hot.
    input.MouseMove(0, {20, 20});
    log.clear();
    input.LButtonDown(0, {20, 20});
    input.MouseMove(0, {150, 20});
    input.MouseMove(0, {25, 25});  // back over it
    EXPECT_TRUE(button->GetState() & StateDown);
    EXPECT_TRUE(button->GetState() & StateMoving);
    input.LButtonUp(0, {25, 25});
    EXPECT_EQ(button->clicks, 1);
    // The other control gets a leave but never a move: it turns hot while the pointer is over it,
    // yet the moves go to the held button. No setfocus appears, as the first press already gave
    // the button the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:leave", "button:move", "other:leave",
                                             "button:move", "button:up"}));
}

TEST_F(Routing, HotControlGetsLeaveWhenTheMouseMovesOnOrOut) {
    input.MouseMove(0, {20, 20});
    input.MouseMove(0, {30, 20});
    input.MouseMove(0, {150, 20});
    EXPECT_EQ(input.Hot(), other);
    EXPECT_EQ(sink.trackRequests, 1) << "leave tracking is asked for once per entry";
    // Leaving the window clears the hot control, so the next move counts as a new entry and raises
    // the request count from 1 to 2.
    input.MouseLeave(0, {});
    EXPECT_EQ(input.Hot(), nullptr);
    input.MouseMove(0, {20, 70});  // disabled: hot, but told nothing
    input.MouseMove(0, {250, 150});
    EXPECT_EQ(sink.trackRequests, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"button:move", "button:move", "button:leave", "other:move",
                                             "other:leave", "root:move"}));
}

TEST_F(Routing, WheelGoesToTheFocusControlThenTheRoot) {
    input.SetFocusControl(button, false);
    button->consumesWheel = true;
    // Setting the focus writes to the log as well, so it is cleared before each wheel turn.
    log.clear();
    input.MouseWheel(0, -120, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"button:wheel"}));
    button->consumesWheel = false;
    log.clear();
    input.MouseWheel(0, -120, {20, 20});
    // The button is both the focus control and the one under the pointer, yet it is asked only
    // once before the root.
    EXPECT_EQ(log, (std::vector<std::string>{"button:wheel", "root:wheel"}));
    input.SetFocusControl(disabled, false);
    log.clear();
    input.MouseWheel(0, -120, {20, 20});
    // The pointer is over the button here too, but the button is not asked: the wheel goes
    // straight to the root.
    EXPECT_EQ(log, (std::vector<std::string>{"root:wheel"})) << "a disabled focus control is passed over";
    // A focused control that lets the wheel pass: the control under the
    // pointer takes it (a list under the pointer after a button was clicked).
    input.SetFocusControl(other, false);
    button->consumesWheel = true;
    log.clear();
    input.MouseWheel(0, -120, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"other:wheel", "button:wheel"}));
}

TEST_F(Routing, KeysClimbFromTheFocusControlToTheRoot) {
    auto panel = std::make_unique<ProbeControl>(&log);
    panel->SetName(L"panel");
    panel->SetRect({0, 100, 300, 200});
    ProbeControl* inner = AddProbe(*panel, L"inner", {10, 110, 50, 130}, &log);
    // The move hands over ownership without relocating the panel, so the pointer to its child
    // stays valid.
    root.AddChild(std::move(panel));
    input.SetFocusControl(inner, false);
    log.clear();
    EXPECT_FALSE(input.KeyDown('A', 0)) << "keys stay in the tree unless the control passes them";
    EXPECT_EQ(log, (std::vector<std::string>{"inner:key", "panel:key", "root:key"}));
}

TEST_F(Routing, RemovedControlsAreForgotten) {
    auto panel = std::make_unique<ProbeControl>(&log);
    panel->SetRect({0, 100, 300, 200});
    ProbeControl* inner = AddProbe(*panel, L"inner", {10, 110, 50, 130}, &log);
    // Taken before the move below, which leaves the unique_ptr empty.
    CQuorUIBase* panelPtr = panel.get();
    root.AddChild(std::move(panel));
    input.MouseMove(0, {20, 120});
    input.LButtonDown(0, {20, 120});
    ASSERT_EQ(input.Focus(), inner);
    // Focus, pressed and hot all refer to the inner control, not to the panel passed in, so
    // forgetting has to cover descendants.
    input.Forget(panelPtr);  // the window forgets a subtree that is taken out
    EXPECT_EQ(input.Focus(), nullptr);
    EXPECT_EQ(input.Pressed(), nullptr);
    EXPECT_EQ(input.Hot(), nullptr);
    // The panel is still in the root and the point still lies on the inner control, so zero clicks
    // shows that a release follows the remembered pressed control and not the position.
    input.LButtonUp(0, {20, 120});
    EXPECT_EQ(inner->clicks, 0);
}

}  // namespace
