// The edit's own rules, without a text service: what it reads from the skin,
// which typed characters may reach the text, what keys do to focus and
// signals, and when the placeholder shows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/UIDump.h"

using namespace QuorUI;
using fendrel_test::RecordingBridge;
using fendrel_test::XmlElement;

namespace {

// The element lives only for this call, so the returned edit must hold nothing that points into
// the XML. It has no host and no manager yet; a test that needs a host sets one itself.
std::unique_ptr<CQuorEdit> EditFrom(const char* xml) {
    XmlElement element(xml);
    auto edit = std::make_unique<CQuorEdit>();
    edit->ParseAttributes(element.Reader());
    return edit;
}

// An element without attributes shows the defaults, and one with many attributes shows that each
// parsed value lands in its own field. Margins read in the order left, top, right, bottom, so
// '6,2,14,3' puts 14 on the right.
TEST(EditAttributes, ReadsEveryAttributeAndKeepsDefaults) {
    auto plain = EditFrom("<quoredit/>");
    EXPECT_EQ(plain->GetKind(), KindEdit);
    EXPECT_EQ(plain->GetStyle(), 0u);
    EXPECT_EQ(plain->GetMaxLength(), 1024);
    EXPECT_EQ(plain->GetMargins(), (EditMargins{0, 0, 0, 0}));
    EXPECT_EQ(plain->GetCursorName(), L"ibeam");
    EXPECT_EQ(plain->GetTextColor(), 0u);
    EXPECT_FALSE(plain->IsRich());
    EXPECT_FALSE(plain->DisablesIme());
    EXPECT_TRUE(plain->IsFocusable());

    auto full = EditFrom(
        "<quoredit font='songti.12' fontcolor='RGB(51,52,53)' cursor='hand' password='true' number='true' "
        "maxlength='16' readonly='true' multiline='true' disableime='true' alignment='right' margin='6,2,14,3' "
        "rich='true' vscrollbarid='30000'/>");
    EXPECT_EQ(full->GetFontId(), L"songti.12");
    EXPECT_EQ(full->GetTextColor(), MakeColor(51, 52, 53));
    EXPECT_EQ(full->GetCursorName(), L"hand");
    // Comparing the whole style word, not single bits, also proves that nothing else was set. Rich
    // text, the IME switch and the scrollbar id have getters of their own and must leave no bit
    // here.
    EXPECT_EQ(full->GetStyle(), unsigned{EditPassword | EditNumber | EditReadOnly | EditMultiLine | EditRight});
    EXPECT_EQ(full->GetMaxLength(), 16);
    EXPECT_EQ(full->GetMargins(), (EditMargins{6, 2, 14, 3}));
    EXPECT_TRUE(full->IsRich());
    EXPECT_TRUE(full->DisablesIme());
    EXPECT_EQ(full->GetVScrollbarId(), 30000);
}

// Left has no bit of its own: it is the absence of both others. The value is matched with its
// case, so 'Center' falls back to left just as an empty value does.
TEST(EditAttributes, AlignmentOtherThanCenterOrRightIsLeft) {
    struct Case {
        const char* xml;
        unsigned bits;
    } cases[] = {
        {"<quoredit alignment='center'/>", EditCenter},
        {"<quoredit alignment='right'/>", EditRight},
        {"<quoredit alignment='left'/>", 0},
        {"<quoredit alignment='Center'/>", 0},
        {"<quoredit alignment=''/>", 0},
    };
    for (const Case& c : cases) {
        // Masking with both alignment bits catches a wrong bit as well as a missing one: 'right'
        // must give EditRight and not EditCenter along with it.
        EXPECT_EQ(EditFrom(c.xml)->GetStyle() & (EditCenter | EditRight), c.bits) << c.xml;
    }
}

// Clone hands back a base pointer, so the cast proves that a whole edit was made and not just its
// base part. The assertion stops the test before a null clone is used.
TEST(EditAttributes, CloneKeepsTheEditsOwnFields) {
    auto edit = EditFrom("<quoredit name='pwd' password='true' maxlength='50' margin='6,0,6,0' font='songti.12'/>");
    std::unique_ptr<CQuorUIBase> copy = edit->Clone();
    auto* clone = dynamic_cast<CQuorEdit*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), L"pwd");
    EXPECT_EQ(clone->GetKind(), KindEdit);
    EXPECT_EQ(clone->GetStyle(), unsigned{EditPassword});
    EXPECT_EQ(clone->GetMaxLength(), 50);
    EXPECT_EQ(clone->GetMargins(), (EditMargins{6, 0, 6, 0}));
    EXPECT_EQ(clone->GetFontId(), L"songti.12");
}

// EditTakesChar judges by style, character and Ctrl alone. Control characters are refused without
// Ctrl, even in a multi-line edit, and let through with it, even in a single-line one. Whether
// Ctrl+Enter may really break a line is decided later, in OnEditKey, which knows if the edit is
// multi-line and writable.
TEST(EditInput, WhichTypedCharactersReachTheText) {
    struct Case {
        unsigned style;
        wchar_t ch;
        bool ctrl;
        bool takes;
    } cases[] = {
        {EditNumber, L'5', false, true},  {EditNumber, L'0', false, true},  {EditNumber, L'9', false, true},
        {EditNumber, L'a', false, false}, {EditNumber, L'-', false, false}, {EditNumber, L'.', false, false},
        {EditNumber, L'\x4E2D', false, false},  // a Chinese character is no digit either
        {EditNumber, L'\x0665', false, false},  // nor is an Arabic-Indic five
        {0, L'a', false, true},           {0, L'-', false, true},           {0, L'\x4E2D', false, true},
        {0, L'\r', false, false},         {0, L'\n', false, false},         {0, L'\t', false, false},
        {0, L'\r', true, true},           {0, L'\t', true, true},           {EditMultiLine, L'\r', false, false},
        {EditMultiLine, L'\r', true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditTakesChar(c.style, c.ch, c.ctrl), c.takes)
            << "style " << c.style << " char " << static_cast<unsigned>(c.ch) << " ctrl " << c.ctrl;
    }
}

TEST(EditInput, InsetRectIsTheRectLessMarginsAndNeverInverted) {
    // Each side moves inwards by its margin: 10+6=16, 20+2=22, 110-6=104 and 48-2=46.
    EXPECT_EQ(EditInsetRect({10, 20, 110, 48}, {6, 2, 6, 2}), (UIRect{16, 22, 104, 46}));
    EXPECT_EQ(EditInsetRect({10, 20, 110, 48}, {}), (UIRect{10, 20, 110, 48}));
    // Margins of 8 on both sides do not fit a width of 10: plain subtraction would give left 18
    // and right 12. The result must be empty instead, with neither pair of edges swapped.
    const UIRect squeezed = EditInsetRect({10, 20, 20, 30}, {8, 8, 8, 8});
    EXPECT_TRUE(squeezed.IsEmpty());
    EXPECT_GE(squeezed.right, squeezed.left);
    EXPECT_GE(squeezed.bottom, squeezed.top);
}

// Writes down what the edit's signals carry, in order of arrival, so that tests can check the
// sender, the arguments and the number of calls.
struct KeyLog : sigslot::has_slots<> {
    void Down(CQuorUIBase* c, unsigned key, unsigned flags) { downs.push_back({c, key, flags}); }
    void Up(CQuorUIBase* c, unsigned key, unsigned flags) { ups.push_back({c, key, flags}); }
    void Focus(CQuorUIBase* c, bool gained) { focus.push_back({c, gained}); }
    struct Key {
        CQuorUIBase* control;
        unsigned key, flags;
    };
    std::vector<Key> downs, ups;
    std::vector<std::pair<CQuorUIBase*, bool>> focus;
};

// The verdict tells the caller what to do with the key, but the signal does not depend on it: a
// dropped Escape or Enter is reported just like a key that is passed on.
TEST(EditKeys, TabMovesFocusEscapeIsSwallowedAndEveryKeyIsSignalled) {
    RecordingBridge bridge;
    auto edit = EditFrom("<quoredit/>");
    edit->SetHost(fendrel_test::FakeHost());
    KeyLog log;
    edit->sigKeyDown.Connect(&log, &KeyLog::Down);
    edit->sigKeyUp.Connect(&log, &KeyLog::Up);

    // Tab asks for the next control with wparam 0, and Shift+Tab for the previous one with wparam
    // 1. The other keys must post nothing.
    struct Case {
        unsigned key;
        bool shift;
        EditKeyVerdict verdict;
        int nextDlgCtl;  // wparam of the posted WM_NEXTDLGCTL, -1 for none
    } cases[] = {
        {0x09, false, EditKeyVerdict::NextControl, 0},
        {0x09, true, EditKeyVerdict::PrevControl, 1},
        {0x1B, false, EditKeyVerdict::Drop, -1},
        {0x41, false, EditKeyVerdict::PassOn, -1},
        {0x0D, false, EditKeyVerdict::Drop, -1},  // Enter types through its character message
    };
    for (const Case& c : cases) {
        // Both logs start empty for each key, so the counts below belong to this key alone and
        // calls[0] is the first thing the edit asked of the bridge while handling it.
        bridge.calls.clear();
        log.downs.clear();
        EXPECT_EQ(edit->OnEditKey(EditKeyMessage::KeyDown, c.key, 0x1234, false, c.shift), c.verdict) << c.key;
        ASSERT_EQ(log.downs.size(), 1u) << c.key;
        EXPECT_EQ(log.downs[0].control, edit.get());
        EXPECT_EQ(log.downs[0].key, c.key);
        EXPECT_EQ(log.downs[0].flags, 0x1234u);
        if (c.nextDlgCtl < 0) {
            EXPECT_EQ(bridge.Count("post"), 0u) << c.key;
        } else {
            ASSERT_EQ(bridge.Count("post"), 1u) << c.key;
            EXPECT_EQ(bridge.calls[0].message, 0x0028u);
            EXPECT_EQ(bridge.calls[0].wparam, static_cast<std::uintptr_t>(c.nextDlgCtl));
        }
    }

    // A single entry in ups also shows that none of the key-down cases above raised the key-up
    // signal.
    EXPECT_EQ(edit->OnEditKey(EditKeyMessage::KeyUp, 0x41, 7, false, false), EditKeyVerdict::PassOn);
    ASSERT_EQ(log.ups.size(), 1u);
    EXPECT_EQ(log.ups[0].key, 0x41u);
}

// The flag follows the latest key down: Backspace (0x08) and Delete (0x2E) set it, and another key
// such as A (0x41) clears it again.
TEST(EditKeys, BackspaceAndDeleteAreRememberedUntilTheNextKey) {
    auto edit = EditFrom("<quoredit/>");
    edit->OnEditKey(EditKeyMessage::KeyDown, 0x08, 0, false, false);
    EXPECT_TRUE(edit->LastKeyErased());
    edit->OnEditKey(EditKeyMessage::KeyDown, 0x41, 0, false, false);
    EXPECT_FALSE(edit->LastKeyErased());
    edit->OnEditKey(EditKeyMessage::KeyDown, 0x2E, 0, false, false);
    EXPECT_TRUE(edit->LastKeyErased());
}

// These are character messages, where the style filters apply; the key-down message for A passes
// in the test above. With Ctrl held, both carriage return and line feed count as Enter, and they
// give LineBreak only if the edit is multi-line and not read-only.
TEST(EditKeys, NumberEditDropsNonDigitsAndEnterBreaksOnlyWritableLinesWithCtrl) {
    auto number = EditFrom("<quoredit number='true'/>");
    EXPECT_EQ(number->OnEditKey(EditKeyMessage::Char, L'a', 0, false, false), EditKeyVerdict::Drop);
    EXPECT_EQ(number->OnEditKey(EditKeyMessage::Char, L'5', 0, false, false), EditKeyVerdict::PassOn);
    struct Case {
        const char* xml;
        wchar_t ch;
        bool ctrl;
        EditKeyVerdict verdict;
    } enter[] = {
        {"<quoredit multiline='true'/>", L'\r', false, EditKeyVerdict::Drop},
        {"<quoredit multiline='true'/>", L'\n', true, EditKeyVerdict::LineBreak},
        {"<quoredit multiline='true'/>", L'\r', true, EditKeyVerdict::LineBreak},
        {"<quoredit multiline='true' readonly='true'/>", L'\n', true, EditKeyVerdict::Drop},
        {"<quoredit/>", L'\n', true, EditKeyVerdict::Drop},
    };
    for (const Case& c : enter) {
        EXPECT_EQ(EditFrom(c.xml)->OnEditKey(EditKeyMessage::Char, c.ch, 0, c.ctrl, false), c.verdict)
            << c.xml << " char " << static_cast<unsigned>(c.ch) << " ctrl " << c.ctrl;
    }
}

// An edit with its "mask" child, bound to a fake host whose focus the test moves.
class EditPlaceholder : public ::testing::Test {
protected:
    // The edit finds its placeholder by the child's name, so "mask" has to be set exactly. The
    // child starts hidden, so if a test sees it, the edit itself has shown it.
    void SetUp() override {
        edit = EditFrom("<quoredit/>");
        auto mask = std::make_unique<CQuorUIBase>();
        mask->SetName(L"mask");
        mask->SetVisible(false);
        edit->AddChild(std::move(mask));
        edit->SetHost(fendrel_test::FakeHost());
        edit->sigFocus.Connect(&log, &KeyLog::Focus);
    }
    // The bridge's focus changes before the edit is told, so an edit that asks the bridge during
    // the callback gets an answer that agrees with the event.
    void Focus(bool on) {
        bridge.focus = on ? edit.get() : nullptr;
        if (on) {
            edit->OnSetFocus();
        } else {
            edit->OnKillFocus();
        }
    }
    bool MaskShown() const { return edit->Placeholder()->IsVisible(); }

    // Members are destroyed in reverse order: the log goes first, then the edit, and the bridge
    // outlives both.
    RecordingBridge bridge;
    std::unique_ptr<CQuorEdit> edit;
    KeyLog log;
};

// Walks through the combinations of empty or filled and focused or not. Both a focus change and
// SetText have to update the placeholder, since either can change the answer.
TEST_F(EditPlaceholder, ShowsExactlyWhenEmptyAndUnfocused) {
    edit->SetText(L"");
    EXPECT_TRUE(MaskShown());
    Focus(true);
    EXPECT_FALSE(MaskShown());
    EXPECT_TRUE(edit->GetState() & StateActive);
    Focus(false);
    EXPECT_TRUE(MaskShown()) << "an empty edit that loses focus shows its placeholder";
    EXPECT_FALSE(edit->GetState() & StateActive);

    edit->SetText(L"192");
    EXPECT_FALSE(MaskShown());
    Focus(true);
    edit->SetText(L"");
    EXPECT_FALSE(MaskShown()) << "not while focused";
    edit->SetText(L"1");
    Focus(false);
    EXPECT_FALSE(MaskShown());

    // Four focus changes, four signals: the SetText calls in between add none.
    ASSERT_EQ(log.focus.size(), 4u);
    EXPECT_EQ(log.focus[0], std::make_pair(static_cast<CQuorUIBase*>(edit.get()), true));
    EXPECT_EQ(log.focus[1], std::make_pair(static_cast<CQuorUIBase*>(edit.get()), false));
}

// Neither SetText nor a focus change happens here: the text comes from the attribute and the mask
// is added visible. Setting the rectangle is therefore the step that must bring the placeholder
// into line.
TEST_F(EditPlaceholder, LayoutHidesASkinVisibleHintOverText) {
    auto preset = EditFrom("<quoredit text='192'/>");
    auto mask = std::make_unique<CQuorUIBase>();
    mask->SetName(L"mask");
    preset->AddChild(std::move(mask));  // visible, as the skin builds it
    preset->SetRect({0, 0, 100, 28});
    EXPECT_FALSE(preset->Placeholder()->IsVisible());
}

// The bridge already names the edit as focused, yet OnSetFocus must do nothing while the edit is
// disabled or hidden: no signal, and the placeholder of the empty edit stays up.
TEST_F(EditPlaceholder, DisabledOrHiddenEditIgnoresFocusGain) {
    edit->SetText(L"");
    edit->SetEnabled(false);
    Focus(true);
    EXPECT_TRUE(MaskShown());
    EXPECT_TRUE(log.focus.empty());
    edit->SetEnabled(true);
    edit->SetVisible(false);
    Focus(true);
    EXPECT_TRUE(log.focus.empty());
}

}  // namespace

// The password has eleven characters, so the dump must hold eleven dots, each the three UTF-8
// bytes E2 97 8F. The second edit proves that masking depends on the password style and is not
// applied to every edit.
TEST(EditAttributes, TheTestDumpNeverShowsAPassword) {
    CQuorUIBase root;
    root.SetRect({0, 0, 200, 100});
    auto password = EditFrom("<quoredit name='pwd' password='true' maxlength='50'/>");
    auto ssid = EditFrom("<quoredit name='ssid' maxlength='50'/>");
    // The texts are set before the edits move into the root, because the local pointers are null
    // afterwards.
    password->SetText(L"secret-pass");
    ssid->SetText(L"office");
    root.AddChild(std::move(password));
    root.AddChild(std::move(ssid));
    const std::string json = DumpWindowJson(root, "0x10", L"", L"207", {0, 0, 200, 100}, {0, 0});
    EXPECT_EQ(json.find("secret"), std::string::npos) << json;
    EXPECT_NE(json.find("\"text\": \"\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F"
                        "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\""),
              std::string::npos)
        << "one dot per character, as the screen shows it: " << json;
    EXPECT_NE(json.find("office"), std::string::npos) << "other edits as they are";
}
