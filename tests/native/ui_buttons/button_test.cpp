// Buttons: radio groups, clicks and presses dragged off, keys, disabled
// buttons, check toggling and the button's attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/ui_buttons/ButtonFixture.h"
#include "ui/controls/QuorButton.h"

using namespace QuorUI;
using fendrel_test::FamilyFixture;

namespace {

// These tests call a button's mouse, key and setter methods directly and read back three results:
// the checked flag, the state bits and the messages that the fixture recorded. Radio tests share a
// panel of siblings, because the exclusion works between buttons under one parent. Table tests
// build a new fixture inside the loop, so messages and check marks from one row cannot reach the
// next. Where a setting such as focus, a held key or the enabled flag matters, it is made before
// the event that depends on it.
constexpr UIPoint kInside{5, 5};
constexpr UIPoint kOutside{500, 500};

// Sends the whole sequence of a real click, since a release counts only if it finds the press. On
// an enabled button this raises three mouse signals, a number the disabled-button test relies on.
void Click(CQuorButton& b) {
    b.OnMouseMove(0, kInside);
    b.OnLButtonDown(0, kInside);
    b.OnLButtonUp(0, kInside);
}

// Gives one character per button in vector order, so character i belongs to buttons[i]: "0101000"
// means that indices 1 and 3 are checked.
std::string CheckedPattern(const std::vector<CQuorButton*>& buttons) {
    std::string out;
    for (const CQuorButton* b : buttons) out += b->IsChecked() ? '1' : '0';
    return out;
}

// Six buttons under one parent: radio buttons of group 1 (the first
// checked), group 2 (the first checked), an ungrouped radio button and a
// check box of the same parent.
struct RadioPanel : FamilyFixture {
    // The ids are 10 plus the index, and the click test computes the expected commands from that.
    // Adding or reordering a button also shifts the expected patterns.
    RadioPanel() {
        buttons = {
            Add<CQuorButton>(R"(<quorbutton id="10" type="radio" group="1" check="true"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="11" type="radio" group="1"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="12" type="radio" group="1"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="13" type="radio" group="2" check="true"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="14" type="radio" group="2"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="15" type="radio"/>)"),
            Add<CQuorButton>(R"(<quorbutton id="16" type="check" group="1"/>)"),
        };
    }
    // Raw pointers handed out by Add; nothing here deletes them.
    std::vector<CQuorButton*> buttons;
};

TEST(RadioGroups, ClicksCheckOneButtonPerGroupAmongSiblings) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        const char* checked;
    } cases[] = {
        {"nothing clicked", {}, "1001000"},
        {"the second of group 1 takes the group", {1}, "0101000"},
        {"the third, then the first", {2, 0}, "1001000"},
        {"the checked one stays checked", {0}, "1001000"},
        {"group 2 changes apart from group 1", {4}, "1000100"},
        {"a radio button without a group never changes", {5, 5}, "1001000"},
        {"a check box sharing the group number is unchecked with it", {6, 1}, "0101000"},
    };
    for (const Case& c : cases) {
        // A new panel for each row, so the clicks start from "1001000". With {6, 1}, the second
        // click clears indices 0 and 6, which share group 1, and leaves index 3 of group 2 alone.
        RadioPanel panel;
        for (int i : c.clicks) Click(*panel.buttons[i]);
        EXPECT_EQ(CheckedPattern(panel.buttons), c.checked) << c.what;
        // Every completed click posts its command, changed or not.
        const auto commands = panel.Commands();
        // Must stop the test on a mismatch, because the loop below indexes c.clicks by the number
        // of commands.
        ASSERT_EQ(commands.size(), c.clicks.size()) << c.what;
        for (std::size_t k = 0; k < commands.size(); ++k) {
            // Clicks {2, 0} must post 12 and then 10. The whole value is compared, so a plain
            // click carries nothing above the id.
            EXPECT_EQ(commands[k], static_cast<std::uintptr_t>(10 + c.clicks[k])) << c.what;
        }
        for (const CQuorButton* b : panel.buttons) {
            // Both bits are masked and compared with one of them, so a button with both set, or
            // neither, fails.
            const std::uint32_t want = b->IsChecked() ? StateChecked : StateUnchecked;
            EXPECT_EQ(b->GetState() & (StateChecked | StateUnchecked), want) << c.what;
        }
    }
}

// Checking index 2 clears index 0 of the same group, while index 3 in group 2 stays. Unchecking
// index 2 promotes no other button, so group 1 may end up with nothing checked. Neither call posts
// a command, unlike a click.
TEST(RadioGroups, SetCheckedExcludesTheGroupButUncheckingDoesNot) {
    RadioPanel panel;
    panel.buttons[2]->SetChecked(true);
    EXPECT_EQ(CheckedPattern(panel.buttons), "0011000");
    panel.buttons[2]->SetChecked(false);
    EXPECT_EQ(CheckedPattern(panel.buttons), "0001000");
    EXPECT_TRUE(panel.Commands().empty());
}

TEST(ButtonMouse, OnlyAReleaseThatFindsThePressIsAClick) {
    // The window turns a pressed control normal when the release happens
    // off it, and a leave does the same on the way out.
    struct Case {
        const char* what;
        const char* events;  // d down, u up inside, o up outside, l leave, m move inside
        bool clicked;
    } cases[] = {
        {"press and release", "mdu", true},
        {"dragged off and released outside", "mdlo", false},
        {"dragged off, back over it and released", "mdlmu", false},
        {"a release without a press", "mu", false},
        {"two clicks", "mdumdu", true},
    };
    // Both types must agree on what a click is; the check box also shows the result in its flag.
    for (const char* type : {"push", "check"}) {
        for (const Case& c : cases) {
            FamilyFixture f;
            // The temporary string lives until the end of this statement, which covers the Add
            // call that reads it.
            auto* b = f.Add<CQuorButton>(
                (std::string(R"(<quorbutton id="7" type=")") + type + R"("/>)").c_str());
            int clicks = 0;
            for (const char* e = c.events; *e; ++e) {
                switch (*e) {
                    case 'd': b->OnLButtonDown(0, kInside); break;
                    case 'u': b->OnLButtonUp(0, kInside); break;
                    case 'o': b->OnLButtonUp(0, kOutside); break;
                    // In "mdlmu" the leave ends the press, and moving back in does not restore it,
                    // so the final release finds nothing to complete.
                    case 'l': b->OnMouseLeave(0, kOutside); break;
                    case 'm': b->OnMouseMove(0, kInside); break;
                }
                // Counts presses, not clicks. The number is used only in rows marked as clicked,
                // where each press has its release: "mdumdu" gives 2.
                if (*e == 'd') ++clicks;
            }
            const std::size_t want = c.clicked ? static_cast<std::size_t>(clicks) : 0;
            EXPECT_EQ(f.Commands().size(), want) << type << ": " << c.what;
            if (std::string(type) == "check") {
                // The box starts unchecked, so an odd number of clicks leaves it checked: one
                // click checks it, two bring it back.
                EXPECT_EQ(b->IsChecked(), want % 2 == 1) << c.what;
            }
            EXPECT_EQ(b->GetState() & StateDown, 0u) << type << ": " << c.what;
        }
    }
}

TEST(ButtonMouse, StatesFollowTheMouse) {
    FamilyFixture f;
    auto* b = f.Add<CQuorButton>(R"(<quorbutton id="7"/>)");
    // Masking all three bits and comparing with one proves that they exclude each other, while
    // check bits in the same state word are ignored.
    const std::uint32_t pointer = StateNormal | StateHot | StateDown;
    b->OnMouseMove(0, kInside);
    EXPECT_EQ(b->GetState() & pointer, StateHot);
    b->OnLButtonDown(0, kInside);
    EXPECT_EQ(b->GetState() & pointer, StateDown);
    b->OnMouseMove(0, kInside);  // still down while held
    EXPECT_EQ(b->GetState() & pointer, StateDown);
    b->OnLButtonUp(0, kInside);
    // After the release the state is normal rather than hot, although the pointer has not left the
    // button.
    EXPECT_EQ(b->GetState() & pointer, StateNormal);
    b->OnMouseMove(0, kInside);
    b->OnMouseLeave(0, kOutside);
    EXPECT_EQ(b->GetState() & pointer, StateNormal);
}

// For the focus message, wparam 0 goes forward and 1 goes back. Shift reverses the arrows as well
// as Tab: Down with Shift gives 1 and Up with Shift gives 0. Space clicks with or without Shift.
TEST(ButtonKeys, FocusedButtonsMoveFocusAndClickByKey) {
    struct Case {
        unsigned key;
        bool shift;
        unsigned message;  // 0: nothing posted
        std::uintptr_t wparam;
    } cases[] = {
        {KeySpace, false, kMsgCommand, 7},   {KeyReturn, false, kMsgCommand, 7},
        {KeySpace, true, kMsgCommand, 7},    {KeyTab, false, kMsgNextDlgCtl, 0},
        {KeyTab, true, kMsgNextDlgCtl, 1},   {KeyRight, false, kMsgNextDlgCtl, 0},
        {KeyDown, true, kMsgNextDlgCtl, 1},  {KeyLeft, false, kMsgNextDlgCtl, 1},
        {KeyUp, true, kMsgNextDlgCtl, 0},    {KeyC, false, 0, 0},
    };
    for (const Case& c : cases) {
        FamilyFixture f;
        auto* b = f.Add<CQuorButton>(R"(<quorbutton id="7"/>)");
        b->SetFocus();
        // Shift has to be held before the key arrives, because OnKeyDown gets only the key and not
        // the modifiers.
        if (c.shift) f.HoldKeys({KeyShift});
        b->OnKeyDown(c.key, 0);
        // A key that clicks also flips the checked flag, even on this button, which has no type
        // attribute and is therefore a push button.
        const bool toggles = c.message == kMsgCommand;
        EXPECT_EQ(b->IsChecked(), toggles) << "key " << c.key;
        // Adding both lists catches a key that posts the wrong message, or both messages, and not
        // only one that posts none.
        EXPECT_EQ(f.Posted(kMsgCommand).size() + f.Posted(kMsgNextDlgCtl).size(), c.message ? 1u : 0u)
            << "key " << c.key;
        if (c.message) {
            const auto posted = f.Posted(c.message);
            ASSERT_EQ(posted.size(), 1u) << "key " << c.key;
            EXPECT_EQ(posted[0], c.wparam) << "key " << c.key;
        }
    }
}

TEST(ButtonKeys, SpaceTogglesAPushButtonBackAndForth) {
    FamilyFixture f;
    auto* b = f.Add<CQuorButton>(R"(<quorbutton id="7"/>)");
    b->SetFocus();
    b->OnKeyDown(KeySpace, 0);
    b->OnKeyDown(KeySpace, 0);
    // The second Space undoes the first, yet both post a command: the command reports the click,
    // not a change of the flag.
    EXPECT_FALSE(b->IsChecked());
    EXPECT_EQ(f.Commands().size(), 2u);
}

TEST(ButtonKeys, KeysNeedAFocusedVisibleEnabledButton) {
    struct Case {
        const char* what;
        const char* xml;
        bool focus;
    } cases[] = {
        {"not focused", R"(<quorbutton id="7"/>)", false},
        {"invisible", R"(<quorbutton id="7" visible="false"/>)", true},
        {"disabled", R"(<quorbutton id="7" enable="false"/>)", true},
    };
    for (const Case& c : cases) {
        FamilyFixture f;
        auto* b = f.Add<CQuorButton>(c.xml);
        if (c.focus) b->SetFocus();
        // Space and Return would click, Tab and Left would move the focus, so both kinds of key
        // handling are tried.
        for (unsigned key : {KeySpace, KeyReturn, KeyTab, KeyLeft}) b->OnKeyDown(key, 0);
        EXPECT_FALSE(b->IsChecked()) << c.what;
        // Counts raw posts on the bridge, so a message other than the two usual ones would fail
        // here too.
        EXPECT_EQ(f.bridge.Count("post"), 0u) << c.what;
    }
}

// The first Space moves the check from index 0 to index 1. The second leaves it there, since a
// grouped radio button gives up its check only to another of its group, but the command is still
// posted.
TEST(ButtonKeys, AGroupedRadioButtonIsNotUncheckedByAKey) {
    RadioPanel panel;
    panel.buttons[1]->SetFocus();
    panel.buttons[1]->OnKeyDown(KeySpace, 0);
    EXPECT_EQ(CheckedPattern(panel.buttons), "0101000");
    panel.buttons[1]->OnKeyDown(KeySpace, 0);
    EXPECT_EQ(CheckedPattern(panel.buttons), "0101000");
    EXPECT_EQ(panel.Commands().size(), 2u);
}

// A sigslot receiver must derive from has_slots, whose destructor drops its connections. The
// counter is declared after the fixture and so goes first, while the button's signals still exist.
struct SignalCounter : sigslot::has_slots<> {
    void On(CQuorUIBase*, unsigned, UIPoint) { ++count; }
    int count = 0;
};

TEST(DisabledButton, GetsNoSignalPostsNothingAndKeepsItsState) {
    FamilyFixture f;
    auto* b = f.Add<CQuorButton>(R"(<quorbutton id="7" type="check" enable="false"/>)");
    SignalCounter counter;
    for (MouseSignal* s : {&b->sigMouseMove, &b->sigMouseLeave, &b->sigLButtonDown, &b->sigLButtonUp}) {
        s->Connect(&counter, &SignalCounter::On);
    }
    b->SetFocus();
    // Drops whatever SetFocus recorded, so the counts below cover only the events that follow.
    f.bridge.calls.clear();
    b->OnMouseMove(0, kInside);
    b->OnLButtonDown(0, kInside);
    b->OnLButtonUp(0, kInside);
    b->OnMouseLeave(0, kOutside);
    b->OnKeyDown(KeySpace, 0);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(f.bridge.Count("post"), 0u);
    EXPECT_EQ(f.bridge.Count("send"), 0u);
    EXPECT_FALSE(b->IsChecked());
    EXPECT_EQ(b->GetState() & (StateNormal | StateHot | StateDown | StateDisable), StateDisable);

    // Enabled again, the same press is a click.
    b->SetEnabled(true);
    Click(*b);
    // Move, press and release give one signal each. The count was 0 before, so the connections
    // made while the button was disabled still work.
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(f.Commands().size(), 1u);
    EXPECT_TRUE(b->IsChecked());
}

TEST(CheckButton, ClicksToggleTheFlagAndTheState) {
    FamilyFixture f;
    auto* b = f.Add<CQuorButton>(R"(<quorbutton id="7" type="check" check="true"/>)");
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(b->GetState() & (StateChecked | StateUnchecked), StateChecked);
    Click(*b);
    EXPECT_FALSE(b->IsChecked());
    EXPECT_EQ(b->GetState() & (StateChecked | StateUnchecked), StateUnchecked);
    Click(*b);
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(b->GetState() & (StateChecked | StateUnchecked), StateChecked);
    EXPECT_EQ(f.Commands(), (std::vector<std::uintptr_t>{7, 7}));
}

// Type names are matched by case: "Radio" and the unknown "toggle" both fall back to a push
// button. The group is read whatever the type, so the "Radio" row still has group 3.
TEST(ButtonAttributes, ReadCloneAndWriteBack) {
    struct Case {
        const char* xml;
        ButtonType type;
        bool checked;
        int group;
    } cases[] = {
        {R"(<quorbutton/>)", ButtonType::Push, false, 0},
        {R"(<quorbutton type="check" check="true"/>)", ButtonType::Check, true, 0},
        {R"(<quorbutton type="radio" group="3"/>)", ButtonType::Radio, false, 3},
        {R"(<quorbutton type="Radio" group="3"/>)", ButtonType::Push, false, 3},
        {R"(<quorbutton type="toggle"/>)", ButtonType::Push, false, 0},
    };
    for (const Case& c : cases) {
        FamilyFixture f;
        auto* b = f.Add<CQuorButton>(c.xml);
        EXPECT_EQ(b->GetKind(), KindButton) << c.xml;
        auto clone = b->Clone();
        // The clone comes back as an owning base pointer; copy only borrows from it and is valid
        // as long as clone is.
        auto* copy = dynamic_cast<CQuorButton*>(clone.get());
        ASSERT_NE(copy, nullptr) << c.xml;
        for (const CQuorButton* x : {static_cast<const CQuorButton*>(b), static_cast<const CQuorButton*>(copy)}) {
            EXPECT_EQ(x->GetButtonType(), c.type) << c.xml;
            EXPECT_EQ(x->IsChecked(), c.checked) << c.xml;
            EXPECT_EQ(x->GetGroup(), c.group) << c.xml;
        }
        fendrel_test::XmlElement out("<quorbutton/>");
        CXMLAttribute writer = out.Reader();
        b->SaveAttributes(writer);
        // A default button reads back the element that was just written, so an attribute that
        // SaveAttributes left out would show up as a default value in the rows that set it.
        CQuorButton reread;
        reread.ParseAttributes(writer);
        EXPECT_EQ(reread.GetButtonType(), c.type) << c.xml;
        EXPECT_EQ(reread.IsChecked(), c.checked) << c.xml;
        EXPECT_EQ(reread.GetGroup(), c.group) << c.xml;
    }
}

}  // namespace
