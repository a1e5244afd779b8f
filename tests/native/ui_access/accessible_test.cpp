// The accessible tree of skinned windows, read from the shipped skin's
// templates: every control a user can reach is named and has a role, the
// skin's labels name controls that show text, and the model's names, states,
// values, default actions, list parts and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_skin/ShippedControls.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorButtonCommon.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/AccessKeys.h"
#include "ui/core/Accessible.h"
#include "ui/core/HighContrast.h"
#include "ui/core/UIWndInput.h"
#include "ui/skin/SkinPlatform.h"
#include "ui/skin/Utf.h"

namespace {

using namespace QuorUI;

// Builds windows from the shipped skin's templates and checks what they report to assistive tools:
// names, roles, states, values, default actions, list parts and change events. Controls are
// reached by a depth-first walk or by name, then described singly, as children of a window or as
// parts of a list. Event tests install a sink that appends to one global list, which they compare
// with the expected sequence. The closing table checks which system colour each skin colour turns
// into under high contrast.
void Walk(CQuorUIBase& control, const std::function<void(CQuorUIBase&)>& visit) {
    for (const auto& child : control.Children()) {
        visit(*child);
        Walk(*child, visit);
    }
}

// Returns the first match in depth-first order, never the root itself, or null if there is none.
// Most callers use the result unchecked, so a control renamed in the skin would crash those tests,
// not fail them neatly.
CQuorUIBase* Find(CQuorUIBase& root, std::wstring_view name) {
    CQuorUIBase* found = nullptr;
    Walk(root, [&](CQuorUIBase& c) {
        if (!found && c.GetName() == name) found = &c;
    });
    return found;
}

// Gives failure messages the template and the control, since one loop covers many windows.
std::string Where(const SkinWindowEntry& entry, const CQuorUIBase& c) {
    return WideToUtf8(entry.id) + "/" + WideToUtf8(c.GetName());
}

class Accessible : public ShippedSkinTest {
protected:
    // Gives the window a host and its design size, which the tests that act on a window or compare
    // positions build on. An unknown id gives null, which the callers assert on.
    WindowPtr Open(const wchar_t* id) {
        WindowPtr w = skin.CreateWindowFromTemplate(id, nullptr);
        if (w) {
            w->SetHost(fendrel_test::FakeHost());
            w->SetRect({0, 0, w->GetDesignRect().Width(), w->GetDesignRect().Height()});
        }
        return w;
    }
    // Expected texts are looked up in the skin, so a change of wording there does not break the
    // tests.
    std::wstring Text(const wchar_t* ref) { return skin.ResolveText(ref); }
    // Records the calls made to the host, such as posted messages, and lets a test say which
    // control has the focus.
    fendrel_test::RecordingBridge bridge;
};

// The keyboard stops at every focusable control but the containers it
// walks into (panels, the window): each must say what it is and be named.
TEST_F(Accessible, EveryFocusableControlOfEveryTemplateHasANameAndARole) {
    int checked = 0;
    for (const SkinWindowEntry& entry : skin.WindowTemplates()) {
        WindowPtr root = skin.CreateWindowFromTemplate(entry.id, nullptr);
        ASSERT_NE(root, nullptr) << WideToUtf8(entry.id);
        Walk(*root, [&](CQuorUIBase& c) {
            // Containers are skipped because the keyboard passes through them to the controls
            // inside.
            if (!c.IsFocusable() || c.GetKind() == KindPanel) return;
            ++checked;
            const AccessibleFacts facts = DescribeControl(c, nullptr);
            EXPECT_NE(facts.role, RoleNone) << Where(entry, c);
            EXPECT_FALSE(facts.name.empty()) << Where(entry, c);
        });
    }
    // Without a lower bound, a walk that found no controls would pass with nothing checked.
    EXPECT_GT(checked, 50);
}

TEST_F(Accessible, EveryLabelNamesAControlOfItsWindowThatShowsText) {
    int labels = 0;
    for (const SkinWindowEntry& entry : skin.WindowTemplates()) {
        WindowPtr root = skin.CreateWindowFromTemplate(entry.id, nullptr);
        ASSERT_NE(root, nullptr);
        Walk(*root, [&](CQuorUIBase& c) {
            if (c.GetLabel().empty()) return;
            ++labels;
            const CQuorUIBase* label = FindLabel(c);
            // A fatal assertion inside the lambda leaves only the lambda, so the walk goes on to
            // the next control.
            ASSERT_NE(label, nullptr) << Where(entry, c) << " names " << WideToUtf8(c.GetLabel());
            EXPECT_FALSE(ShownText(*label).empty()) << Where(entry, c);
        });
    }
    EXPECT_GE(labels, 40);
}

TEST_F(Accessible, TheMainWindowsChildrenAreItsShownControlsInOrder) {
    WindowPtr main = Open(L"106");
    ASSERT_NE(main, nullptr);
    std::vector<std::pair<std::wstring, int>> got;
    for (CQuorUIBase* c : AccessibleChildren(*main)) got.emplace_back(c->GetName(), c->AccessibleRole());
    // Compares order as well as content. Controls that start hidden, such as device_count, must
    // not be listed.
    const std::vector<std::pair<std::wstring, int>> want = {
        {L"lan_found", RolePushButton},     {L"batch_btn", RolePushButton},  {L"search_edit", RoleText},
        {L"auto_refresh", RoleCheckButton}, {L"export_btn", RolePushButton}, {L"nic_first", RolePushButton},
        {L"data_view", RoleList},
    };
    EXPECT_EQ(got, want);

    const AccessibleFacts lan = DescribeControl(*Find(*main, L"lan_found"), nullptr);
    EXPECT_EQ(lan.name, QuorUI::WithoutAccessKey(Text(L"@lan_found")));  // its own text, the access key left out
    EXPECT_EQ(lan.action, kAccActionPress);
    // Masking with both flags checks two things at once: focusable is set and unavailable is not.
    EXPECT_EQ(lan.states & (AccFocusable | AccUnavailable), AccFocusable);
    const AccessibleFacts batch = DescribeControl(*Find(*main, L"batch_btn"), nullptr);
    EXPECT_TRUE(batch.states & AccUnavailable);
    // No text, a tooltip.
    EXPECT_EQ(DescribeControl(*Find(*main, L"nic_first"), nullptr).name, Text(L"@nic_select"));
    const AccessibleFacts search = DescribeControl(*Find(*main, L"search_edit"), nullptr);
    // Nothing has been typed, so the hint serves as the name. The edit still reports that it has a
    // value, even though it is empty.
    EXPECT_EQ(search.name, Text(L"@search_hint"));
    EXPECT_TRUE(search.hasValue);

    // A control shown later joins the tree where it stands.
    Find(*main, L"device_count")->SetVisible(true);
    const std::vector<CQuorUIBase*> now = AccessibleChildren(*main);
    ASSERT_GE(now.size(), 3u);
    // Third place is between batch_btn and search_edit: a control takes its position in the
    // template, not the end of the list.
    EXPECT_EQ(now[2]->GetName(), L"device_count");
    EXPECT_EQ(now[2]->AccessibleRole(), RoleStaticText);
}

TEST_F(Accessible, ALabelNamesItsEditWithoutTheColonAndAPasswordHasNoValue) {
    WindowPtr settings = Open(L"207");
    ASSERT_NE(settings, nullptr);
    CQuorUIBase* ip = Find(*settings, L"net_ip_input2");
    ip->SetText(L"77");
    const AccessibleFacts facts = DescribeControl(*ip, nullptr);
    std::wstring label = QuorUI::WithoutAccessKey(Text(L"@net_ip_path"));
    label.pop_back();  // "IP地址(&I)：" without its access key and its colon
    EXPECT_EQ(facts.name, label);
    EXPECT_EQ(facts.value, L"77");

    CQuorUIBase* pwd = Find(*settings, L"wifi_pwd_input");
    // The text is really set, so the empty value below comes from the password being held back and
    // not from an empty field.
    pwd->SetText(L"hush2927");
    const AccessibleFacts secret = DescribeControl(*pwd, nullptr);
    EXPECT_FALSE(secret.hasValue);
    EXPECT_TRUE(secret.value.empty());
    EXPECT_TRUE(secret.states & AccProtected);
    // Only the first two characters of the label are looked for, so the rest of its wording is
    // left open.
    EXPECT_NE(secret.name.find(Text(L"@wifi_pwd_msg").substr(0, 2)), std::wstring::npos);
}

// Rows filled as the main window fills them: every cell's static gets a text.
struct RowFiller : sigslot::has_slots<> {
    void OnRowCreated(void*, void* value, std::vector<CQuorUIBase*>& row) {
        // The item's value is the row number stored in a pointer, as FilledList passes it, and is
        // never dereferenced.
        const auto n = reinterpret_cast<std::uintptr_t>(value);
        for (std::size_t cell = 0; cell < row.size(); ++cell) {
            for (const auto& child : row[cell]->Children()) {
                if (child->GetKind() == KindStatic) {
                    // Column 2 of row 1 becomes "c2r1". Only the first static of a cell is filled,
                    // and a cell without one stays without text.
                    child->SetText(L"c" + std::to_wstring(cell) + L"r" + std::to_wstring(n));
                    break;
                }
            }
        }
    }
};

// The main window's list with `rows` rows filled by `filler`.
CQuorListView* FilledList(CQuorUIBase& main, RowFiller& filler, int rows) {
    auto* list = static_cast<CQuorListView*>(Find(main, L"data_view"));
    // Connected before the first insert, because the rows get their texts from this signal as they
    // are created.
    list->RowCreated.Connect(&filler, &RowFiller::OnRowCreated);
    for (int i = 0; i < rows; ++i) {
        list->InsertItem(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)), L"", static_cast<unsigned>(i));
    }
    return list;
}

TEST_F(Accessible, TheListsPartsAreItsColumnsThenItsShownRowsNamedByTheirCells) {
    WindowPtr main = Open(L"106");
    RowFiller filler;
    CQuorListView* list = FilledList(*main, filler, 3);
    const int columns = 8;  // device, SN, state, IP, MAC, adapter, version, operations
    // Column headers come first, so parts 0 to 7 are the columns and 8 to 10 the three rows.
    ASSERT_EQ(list->AccessiblePartCount(), columns + 3);

    AccessibleFacts head;
    list->DescribeAccessiblePart(0, head, false);
    EXPECT_EQ(head.role, RoleColumnHeader);
    EXPECT_EQ(head.name, Text(L"@lv_device"));
    AccessibleFacts row;
    list->DescribeAccessiblePart(columns + 1, row, false);
    EXPECT_EQ(row.role, RoleListItem);
    // Seven texts for eight columns: the last column adds nothing to the row's name.
    EXPECT_EQ(row.name, L"c0r1, c1r1, c2r1, c3r1, c4r1, c5r1, c6r1");
    EXPECT_EQ(list->AccessiblePartRect(columns + 1), list->GetItem(1)->rect);

    // The anchor keeps naming its row while rows before it go or hide.
    const CQuorUIBase* anchor = list->AccessiblePartAnchor(columns + 2);
    // The anchor stands for the third row, part 10. Removing the first row moves it to 9, and
    // hiding the next one moves it to 8, while the anchor itself stays the same.
    list->RemoveItem(0);
    EXPECT_EQ(list->AccessiblePartOf(anchor), columns + 1);
    list->SetItemHidden(0, true);
    EXPECT_EQ(list->AccessiblePartCount(), columns + 1);
    EXPECT_EQ(list->AccessiblePartOf(anchor), columns);

    // The default action selects the row alone; the focus inside the list
    // makes the current row focused.
    list->SetItemHidden(0, false);
    // Another row is selected first, so the action has to clear it and not merely add to the
    // selection.
    list->SelectItem(0, true);
    ASSERT_TRUE(list->DoPartDefaultAction(columns + 1));
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{1});
    AccessibleFacts picked;
    // The last argument says that the focus is inside the list; only then can a row count as
    // focused.
    list->DescribeAccessiblePart(columns + 1, picked, true);
    EXPECT_EQ(picked.states & (AccSelected | AccFocused), AccSelected | AccFocused);
    AccessibleFacts other;
    list->DescribeAccessiblePart(columns, other, true);
    EXPECT_EQ(other.states & (AccSelected | AccFocused), 0u);
    // A cell is not a child of the window's tree.
    for (CQuorUIBase* c : AccessibleChildren(*main)) EXPECT_NE(c->GetKind(), KindStatic) << WideToUtf8(c->GetName());
}

TEST_F(Accessible, DefaultActionsDoWhatAClickDoes) {
    WindowPtr main = Open(L"106");
    auto* check = static_cast<CQuorButton*>(Find(*main, L"auto_refresh"));
    // The starting state is read and not assumed, so the test holds whichever way the template
    // sets the box.
    const bool was = check->IsChecked();
    EXPECT_EQ(DescribeControl(*check, nullptr).action, was ? kAccActionUncheck : kAccActionCheck);
    ASSERT_TRUE(check->DoDefaultAction());
    EXPECT_NE(check->IsChecked(), was);
    // The action must tell the host through one posted command as a click does, not just flip the
    // box.
    ASSERT_EQ(bridge.Count("post"), 1u);
    EXPECT_EQ(bridge.calls.back().message, kMsgCommand);
    EXPECT_EQ(bridge.calls.back().wparam, 11500u);
    EXPECT_FALSE(Find(*main, L"batch_btn")->DoDefaultAction());  // disabled
    EXPECT_FALSE(Find(*main, L"search_edit")->DoDefaultAction());
    // The count is unchanged, so the two refused actions posted nothing.
    EXPECT_EQ(bridge.Count("post"), 1u);
}

// One recorded event. The part is -1 when the event concerns the whole control, otherwise the
// index of a list part.
struct Heard {
    const CQuorUIBase* control;
    AccEvent event;
    int part;
    bool operator==(const Heard& o) const { return control == o.control && event == o.event && part == o.part; }
};
// Global because the sink lambda captures nothing. The control pointers in it are only good while
// the test's window exists.
std::vector<Heard> g_heard;

class AccessibleEvents : public Accessible {
protected:
    void SetUp() override {
        // The base setup runs before the sink is installed, so nothing it raises is recorded.
        Accessible::SetUp();
        g_heard.clear();
        SetAccEventSink([](const CQuorUIBase& c, AccEvent e, int part) { g_heard.push_back({&c, e, part}); });
    }
    // The sink outlives the test object, so it is removed here to keep later tests from recording
    // into the list.
    void TearDown() override { SetAccEventSink(nullptr); }
};

// Lets the input code run without a real window, as the focus test needs none of these services.
struct NoSink : IWindowInputSink {
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    void TrackMouseLeave() override {}
    void CloseDropDown() override {}
    void EnsureVisible(CQuorUIBase*) override {}
};

TEST_F(AccessibleEvents, ChangesRaiseTheirEventsOnce) {
    WindowPtr main = Open(L"106");
    CQuorUIBase* count = Find(*main, L"device_count");
    CQuorUIBase* search = Find(*main, L"search_edit");
    auto* check = static_cast<CQuorButton*>(Find(*main, L"auto_refresh"));
    CQuorUIBase* batch = Find(*main, L"batch_btn");
    count->SetText(L"共 3 台");
    count->SetText(L"共 3 台");  // the same again says nothing
    search->SetText(L"10.77");
    check->SetChecked(!check->IsChecked());
    // The button starts disabled, so this is a real change; setting a state it already had would
    // not test the event.
    batch->SetEnabled(true);
    count->SetVisible(true);
    NoSink sink;
    CWindowInput input(main.get(), sink);
    input.SetFocusControl(search, true);
    // Seven calls lead to six events, in the order of the calls, because the repeated text is
    // dropped.
    const std::vector<Heard> want = {
        {count, AccEvent::NameChange, -1},  {search, AccEvent::ValueChange, -1}, {check, AccEvent::StateChange, -1},
        {batch, AccEvent::StateChange, -1}, {count, AccEvent::Show, -1},         {search, AccEvent::Focus, -1},
    };
    EXPECT_EQ(g_heard, want);
}

TEST_F(AccessibleEvents, AListRaisesForItsRowsAndItsCellsRaiseNothing) {
    WindowPtr main = Open(L"106");
    RowFiller filler;
    CQuorListView* list = FilledList(*main, filler, 2);
    // Drops whatever opening and filling the list raised.
    g_heard.clear();
    list->GetItem(0)->controls[3]->Children().front()->SetText(L"10.0.0.9");
    EXPECT_TRUE(g_heard.empty());
    bridge.focus = list->GetItem(1)->controls[0];  // a click on a cell focuses it
    list->SelectItem(1, true);
    // Part 9 is the second row, after eight column headers. The focus event comes with the
    // selection because the focused control is a cell of this list.
    const std::vector<Heard> want = {{list, AccEvent::SelectionAdd, 9}, {list, AccEvent::Focus, 9}};
    EXPECT_EQ(g_heard, want);
}

}  // namespace

namespace {

using namespace QuorUI;

// One row of the table: a skin colour, what it paints and where, and the system colour expected.
// The same colour name can give different results by use and place.
struct ContrastCase {
    const char* what;
    const wchar_t* colour;
    ColourUse use;
    ColourPlace place;
    int system;  // the system colour index it becomes; -1: its own
};

class HighContrastColours : public ::testing::TestWithParam<ContrastCase> {
protected:
    // Each case ends with high contrast forced on, so the setting is refreshed here even when an
    // assertion fails.
    void TearDown() override { RefreshHighContrast(); }
};

TEST_P(HighContrastColours, TheSkinsColoursBecomeSystemColoursByWhatTheyPaint) {
    const ContrastCase& c = GetParam();
    constexpr UIColor kOwn = 0x123456;
    ForceHighContrast(false);
    EXPECT_EQ(ContrastColour(c.colour, c.use, c.place, kOwn), kOwn) << "off";
    ForceHighContrast(true);
    // With -1 the skin's own colour must survive even though high contrast is on.
    const UIColor want = c.system < 0 ? kOwn : static_cast<UIColor>(skinplat::SystemColor(c.system));
    EXPECT_EQ(ContrastColour(c.colour, c.use, c.place, kOwn), want);
}

// The first field of each case becomes part of the test's name, so it must be unique and made only
// of letters and digits. "white" shows why use and place matter: as text on a button it becomes
// the button text colour, as a fill the window colour, and with keep set it stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighContrastColours,
    ::testing::Values(
        ContrastCase{"Text", L"text", ColourUse::Text, {}, SysWindowText},
        ContrastCase{"WhiteTextOnAButton", L"white", ColourUse::Text, ColourPlace{.onButton = true}, SysButtonText},
        ContrastCase{"DisabledText", L"text", ColourUse::Text, ColourPlace{.disabled = true}, SysGrayText},
        ContrastCase{"TheDisabledColour", L"disabled", ColourUse::Text, {}, SysGrayText},
        ContrastCase{"Link", L"link", ColourUse::Text, {}, SysHotLight},
        ContrastCase{"LiteralText", L"RGB(51,51,51)", ColourUse::Text, {}, SysWindowText},
        ContrastCase{"Fill", L"white", ColourUse::Fill, {}, SysWindow},
        ContrastCase{"ButtonFace", L"", ColourUse::Fill, ColourPlace{.onButton = true}, SysButtonFace},
        ContrastCase{"Selection", L"row_selected", ColourUse::Fill, {}, SysHighlight},
        ContrastCase{"Line", L"line", ColourUse::Line, {}, SysWindowText},
        ContrastCase{"HotOutline", L"", ColourUse::Line, ColourPlace{.hot = true}, SysHighlight},
        ContrastCase{"KeyColourShapesWindows", L"key", ColourUse::Fill, {}, -1},
        ContrastCase{"ShadowStays", L"white", ColourUse::Fill, ColourPlace{.keep = true}, -1}),
    [](const ::testing::TestParamInfo<ContrastCase>& p) { return std::string(p.param.what); });

}  // namespace
