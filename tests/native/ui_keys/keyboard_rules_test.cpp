// The keyboard rules of a window over the program's own windows: Enter
// presses the focused button (never the default behind it), Escape the
// cancel button, Tab walks the declared order, arrows move in a radio group,
// access keys press, and the focus and default marks show as Windows shows
// them.
#include <gtest/gtest.h>

#include "tests/native/ui_keys/KeysFixture.h"
#include "ui/controls/QuorButton.h"
#include "ui/core/AccessKeys.h"
#include "ui/core/WindowLayout.h"
#include "ui/skin/Utf.h"

namespace {

using fendrel_test::KeysTest;
using QuorUI::CQuorButton;
using QuorUI::CQuorUIBase;
using QuorUI::kKeyEscape;
using QuorUI::kKeyReturn;
using QuorUI::kKeyRight;
using QuorUI::kKeyTab;

// The marks of the language tables: the key, and the text as a reader names it.
TEST(AccessKeyTexts, TheMarkedLetterAndTheTextWithoutMarks) {
    struct Case {
        const wchar_t* text;
        wchar_t key;
        const wchar_t* plain;
    } cases[] = {
        {L"&Save", L'S', L"Save"},         {L"Co&py", L'P', L"Copy"},
        {L"保存(&s)", L'S', L"保存"},      {L"IP地址(&I)：", L'I', L"IP地址："},
        {L"A && B", 0, L"A & B"},          {L"no key", 0, L"no key"},
        {L"trailing &", 0, L"trailing &"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorUI::AccessKeyOf(c.text), c.key) << QuorUI::WideToUtf8(c.text);
        EXPECT_EQ(QuorUI::WithoutAccessKey(c.text), c.plain) << QuorUI::WideToUtf8(c.text);
    }
}

constexpr int kResetOk = 60400;
constexpr int kResetCancel = 60500;

// The reset dialog: SN typed, Enter resets; Tab to 取消, Enter cancels.
TEST_F(KeysTest, EnterPressesTheFocusedButtonElseTheDefault) {
    Build(L"208");
    Find(L"reset_input3")->SetEnabled(false);  // as the dialog opens it
    input->SetFocusControl(Find(L"reset_input2"), false);

    struct Case {
        const char* what;
        int tabs;  // Tab presses before Enter, from the second SN edit
        int pressed;
    };
    const Case cases[] = {
        {"Enter in the SN edit presses the default OK", 0, kResetOk},
        {"Tab to OK, Enter presses OK", 1, kResetOk},
        {"Tab to 取消, Enter presses 取消 and not OK", 2, kResetCancel},
    };
    for (const Case& c : cases) {
        input->SetFocusControl(Find(L"reset_input2"), false);
        bridge.calls.clear();
        for (int i = 0; i < c.tabs; ++i) EXPECT_TRUE(Key(kKeyTab));
        EXPECT_TRUE(Key(kKeyReturn)) << c.what;
        EXPECT_EQ(bridge.Commands(true), std::vector<int>{c.pressed}) << c.what << " (focus " << FocusName() << ")";
    }
}

TEST_F(KeysTest, EscapePressesTheCancelButtonOrClosesByTheFrame) {
    Build(L"208");
    input->SetFocusControl(Find(L"reset_input1"), false);
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{kResetCancel});

    // A cancel that cannot be pressed now (a reset under way): Escape waits with it.
    bridge.calls.clear();
    Find(L"cancel_btn")->SetEnabled(false);
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_TRUE(bridge.Commands().empty());
    EXPECT_EQ(sink.frameCloses, 0);

    // The about box shows no cancel: Escape is its frame's close.
    Build(L"205");
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_EQ(sink.frameCloses, 1);
}

// The about box's web address is a link: Tab reaches it, Enter opens it.
TEST_F(KeysTest, ALinkIsAStopThatEnterPresses) {
    Build(L"205");
    EXPECT_TRUE(Key(kKeyTab));
    EXPECT_EQ(FocusName(), "web_link") << "the hidden close button is passed over";
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{20500});
}

// The message box with only 关闭 shown: Enter closes it.
TEST_F(KeysTest, EnterTakesTheCancelWhenTheDefaultIsNotShown) {
    Build(L"206");
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{30500});
}

// The batch dialog: Tab to 关闭 and Enter closes; Enter in an address edit
// starts nothing (it has no default: the start is pressed only by itself).
TEST_F(KeysTest, NoDefaultMeansEnterInAnEditDoesNothing) {
    Build(L"218");
    input->SetFocusControl(Find(L"batch_ip_1"), false);
    EXPECT_FALSE(Key(kKeyReturn));
    EXPECT_TRUE(bridge.Commands().empty());
    input->SetFocusControl(Find(L"batch_start"), false);
    EXPECT_TRUE(Key(kKeyTab));
    EXPECT_EQ(FocusName(), "batch_close");
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{58021});
}

// The settings dialog's wired page: a radio group is one stop, arrows move
// inside it and choose; Tab goes on to the first address edit.
TEST_F(KeysTest, ArrowsMoveInARadioGroupAndTabLeavesIt) {
    Build(L"207");
    auto* dhcp = static_cast<CQuorButton*>(Find(L"net_dhcp"));
    auto* fixed = static_cast<CQuorButton*>(Find(L"net_static_ip"));
    ASSERT_TRUE(dhcp->IsChecked());
    input->SetFocusControl(Find(L"net_setting"), false);
    EXPECT_TRUE(Key(kKeyTab));
    EXPECT_EQ(FocusName(), "net_dhcp") << "the group's checked button";
    EXPECT_TRUE(Key(kKeyRight));
    EXPECT_EQ(FocusName(), "net_static_ip");
    EXPECT_TRUE(fixed->IsChecked());
    EXPECT_FALSE(dhcp->IsChecked());
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{50112}) << "the dialog hears of the choice";
    EXPECT_TRUE(Key(kKeyTab));
    EXPECT_EQ(FocusName(), "net_ip_input1");
    EXPECT_TRUE(Key(kKeyTab, true));
    EXPECT_EQ(FocusName(), "net_static_ip") << "back to the group's checked button";
}

// Alt+letter: a button with that access key is pressed; a label's moves to
// the edit it names (the stop after it).
TEST_F(KeysTest, AccessKeysPressButtonsAndMoveToLabelledEdits) {
    Build(L"208");
    input->SetFocusControl(Find(L"reset_input1"), false);
    EXPECT_TRUE(Key('C', false, true));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{kResetCancel}) << "Alt+C is 取消(&C)";
    EXPECT_EQ(FocusName(), "reset_input1") << "a push button is pressed where the focus is";
    EXPECT_FALSE(Key('Z', false, true)) << "no control has Z";

    Build(L"207");
    EXPECT_TRUE(Key('G', false, true));
    EXPECT_EQ(FocusName(), "net_Gateway_input1") << "网关(&G): its first edit";
    bridge.calls.clear();
    EXPECT_TRUE(Key('O', false, true));
    EXPECT_EQ(bridge.Commands(true), std::vector<int>{51100});
}

TEST_F(KeysTest, FocusMarkShowsOnceTheKeyboardIsUsedAndDefaultLookFollowsPushButtons) {
    Build(L"208");
    CQuorUIBase* ok = Find(L"ok_btn");
    CQuorUIBase* cancel = Find(L"cancel_btn");
    EXPECT_TRUE(QuorUI::HasDefaultLook(*ok)) << "the default shows as default";

    // A click focuses 取消 without a mark; it takes the default look.
    const QuorUI::UIRect r = cancel->GetRect();
    input->LButtonDown(0, {r.left + 2, r.top + 2});
    input->LButtonUp(0, {r.left + 2, r.top + 2});
    EXPECT_EQ(input->Focus(), cancel);
    EXPECT_FALSE(QuorUI::HasFocusIndicator(*cancel)) << "the mouse alone shows no focus mark";
    EXPECT_TRUE(QuorUI::HasDefaultLook(*cancel));
    EXPECT_FALSE(QuorUI::HasDefaultLook(*ok));

    // Any key shows the mark where the focus is.
    EXPECT_FALSE(Key(0x10));
    EXPECT_TRUE(QuorUI::HasFocusIndicator(*cancel));

    // Back in an edit, the default look returns to OK.
    input->SetFocusControl(Find(L"reset_input1"), false);
    EXPECT_TRUE(QuorUI::HasDefaultLook(*ok));
    EXPECT_FALSE(QuorUI::HasDefaultLook(*cancel));
}

}  // namespace
