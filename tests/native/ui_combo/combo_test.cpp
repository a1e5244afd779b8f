// The combo box's strings, selection and input, and the shared drop-down
// with the shipped skin's template 0: its height, where it opens, how rows
// are filled and chosen. In the win build the drop-down is the real popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_combo/ComboSkin.h"
#include "ui/controls/QuorButtonCommon.h"
#include "ui/controls/QuorComboBox.h"
#include "ui/controls/QuorDropWindow.h"
#include "ui/controls/QuorListView.h"

using namespace QuorUI;
using fendrel_test::FakeHost;
using fendrel_test::RecordingBridge;

namespace {

// Receiver for the combo's signals. It records each call in order and also plays the deciding
// side: odd rows are claimed while filling, and clicks are claimed when handleClicks is set.
struct ComboLog : sigslot::has_slots<> {
    void OnSel(CQuorUIBase* combo, int index) { selections.emplace_back(combo, index); }
    void OnFill(int row, std::vector<CQuorUIBase*>& controls, bool& handled) {
        filled.push_back(row);
        if (row % 2 == 1) {
            handled = true;
            // Sets the name and not the text, so a claimed row still has an empty value, which
            // ReceiversMayFillRows checks.
            controls.front()->SetName(L"filled by receiver");
        }
    }
    void OnClick(int row, CQuorComboBox*, CQuorUIBase*, unsigned, UIPoint, bool& handled) {
        clicks.push_back(row);
        handled = handleClicks;
    }
    std::vector<std::pair<CQuorUIBase*, int>> selections;
    std::vector<int> filled;
    std::vector<int> clicks;
    bool handleClicks = false;
};

TEST(ComboBoxTest, StringsAndSelection) {
    CQuorComboBox combo;
    ComboLog log;
    combo.sigSelectionChanged.Connect(&log, &ComboLog::OnSel);
    combo.AddString(L"b");
    combo.InsertString(L"a", 0);
    combo.InsertString(L"d", 7);   // out of range: appended
    combo.InsertString(L"c", -1);  // likewise
    // The order is now a, b, d, c: both out-of-range inserts were appended in call order, so index
    // 3 is "c" and index 4 is the first one past the end.
    ASSERT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetString(0), L"a");
    EXPECT_EQ(combo.GetString(3), L"c");
    EXPECT_EQ(combo.GetString(4), L"");
    EXPECT_EQ(combo.GetString(-1), L"");
    EXPECT_EQ(combo.GetCurSel(), -1);

    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetText(), L"b");
    // 4 equals the count, so it is just out of range. The -1 below does not clear the selection
    // either; here that takes ResetContent.
    combo.SetCurSel(4);  // ignored, no signal
    combo.SetCurSel(-1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    ASSERT_EQ(log.selections.size(), 1u);
    EXPECT_EQ(log.selections[0], std::make_pair(static_cast<CQuorUIBase*>(&combo), 1));

    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST(ComboBoxTest, TabMovesTheFocusBothWays) {
    RecordingBridge bridge;
    CQuorComboBox combo;
    combo.SetHost(FakeHost());
    for (bool shift : {false, true}) {
        // Replaces the real keyboard state, so the test decides whether Shift is held. The
        // expected wparam is 0 for Tab alone and 1 with Shift.
        SetKeyHeldQuery([shift](unsigned key) { return shift && key == KeyShift; });
        bridge.calls.clear();
        combo.OnKeyDown(KeyTab, 0);
        ASSERT_EQ(bridge.Count("post"), 1u);
        EXPECT_EQ(bridge.calls.back().message, kMsgNextDlgCtl);
        EXPECT_EQ(bridge.calls.back().wparam, shift ? 1u : 0u);
    }
    // The query is set through a free function and would outlive this test, so an empty one is put
    // back.
    SetKeyHeldQuery({});
}

// Fixture with a combo of 30 strings, wired to the loaded skin's manager and to the log. The drop
// window belongs to the manager, so a test can show the same one for other combos.
class DropDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(skin.Load());
        drop = skin.Manager().GetDropWindow();
        ASSERT_NE(drop, nullptr);
        ASSERT_NE(drop->GetList(), nullptr);
        combo.SetManager(&skin.Manager());
        combo.sigSelectionChanged.Connect(&log, &ComboLog::OnSel);
        combo.sigRowClicked.Connect(&log, &ComboLog::OnClick);
        for (int i = 0; i < 30; ++i) combo.AddString(L"network " + std::to_wstring(i));
        PlaceCombo(100);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and drop may still be null then.
        if (drop) drop->Close();
    }
    void PlaceCombo(int top) {
        combo.SetDesignRect({0, 0, 240, 28});
        combo.SetRect({40, top, 280, top + 28});
    }
    // A click on a row, delivered to the row's control as the window does.
    void ClickRow(int row) {
        const CQuorListView::Row* r = drop->GetList()->GetItem(row);
        // A failed ASSERT returns from this helper alone; the calling test carries on to its own
        // checks.
        ASSERT_NE(r, nullptr);
        const UIPoint centre{(r->rect.left + r->rect.right) / 2, (r->rect.top + r->rect.bottom) / 2};
        r->controls.front()->OnLButtonDown(0, centre);
        r->controls.front()->OnLButtonUp(0, centre);
    }
    std::wstring RowText(int row) {
        const CQuorListView::Row* r = drop->GetList()->GetItem(row);
        CQuorUIBase* value = r ? r->controls.front()->FindChild(L"value") : nullptr;
        return value ? value->GetText() : L"<none>";
    }
    // Looks at the direct children of the drop window's root. A name that is not found counts as
    // hidden.
    bool Shows(const wchar_t* name) {
        for (const auto& child : drop->GetRoot()->Children()) {
            if (child->GetName() == name) return child->IsVisible();
        }
        return false;
    }

    // Members are destroyed in reverse order, so the log and the combo go before the skin, whose
    // manager the combo was given by address.
    fendrel_test::ComboSkin skin;
    CQuorDropWindow* drop = nullptr;
    CQuorComboBox combo;
    ComboLog log;
};

TEST_F(DropDownTest, ThirtyRowsShowFifteenAndOpenBelow) {
    drop->ShowFor(&combo);
    EXPECT_TRUE(drop->IsShowingFor(&combo));
    EXPECT_TRUE(combo.IsDropped());
    EXPECT_TRUE(combo.GetState() & StateChecked);
    EXPECT_EQ(drop->GetList()->GetRowCount(), 30);
    const UIRect shown = drop->GetShownRect();
    // The height stops at 15 rows of 22 plus 2, that is 332, although the list holds 30 rows; the
    // rest are still filled, as row 29 shows below.
    EXPECT_EQ(shown.Height(), 15 * 22 + 2);
    EXPECT_EQ(shown.Width(), 240);
    // The combo's lower left corner: left 40, top 100 plus its height of 28. The popup starts one
    // pixel higher and so overlaps the combo's bottom edge.
    const UIPoint anchor = fendrel_test::ComboSkin::ScreenOf(combo, {40, 128});
    EXPECT_EQ(shown.left, anchor.x);
    EXPECT_EQ(shown.top, anchor.y - 1);
    EXPECT_FALSE(drop->IsAbove());
    EXPECT_TRUE(Shows(L"frame.bottom"));
    EXPECT_FALSE(Shows(L"frame.top"));
    EXPECT_EQ(RowText(0), L"network 0");
    EXPECT_EQ(RowText(29), L"network 29");
    EXPECT_TRUE(fendrel_test::ComboSkin::PopupShown(*drop, shown));

    drop->Close();
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_TRUE(combo.GetState() & StateUnchecked);
    EXPECT_FALSE(fendrel_test::ComboSkin::PopupShown(*drop, shown));
}

TEST_F(DropDownTest, ShortListsAndNarrowDropDowns) {
    CQuorComboBox few;
    few.SetManager(&skin.Manager());
    few.AddString(L"one");
    few.AddString(L"two");
    few.SetDesignRect({0, 0, 240, 28});
    few.SetRect({40, 100, 280, 128});
    drop->ShowFor(&few);
    // Below the limit the height follows the row count: 2 * 22 + 2 = 46.
    EXPECT_EQ(drop->GetShownRect().Height(), 2 * 22 + 2);
    drop->Close();

    // "maxdropwindowwidth" narrower than the combo: aligned to its right edge.
    fendrel_test::XmlElement xml(R"(<quorselect width="240" height="28" maxdropwindowwidth="100"/>)");
    CQuorComboBox narrow;
    narrow.ParseAttributes(xml.Reader());
    narrow.SetManager(&skin.Manager());
    narrow.AddString(L"x");
    narrow.SetRect({40, 100, 280, 128});
    drop->ShowFor(&narrow);
    // The lower right corner of the combo. With a width of 100 the popup runs from 180 to 280 in
    // client terms, and not from the combo's left edge at 40.
    const UIPoint right = fendrel_test::ComboSkin::ScreenOf(narrow, {280, 128});
    EXPECT_EQ(drop->GetShownRect().Width(), 100);
    EXPECT_EQ(drop->GetShownRect().right, right.x);
    drop->Close();
}

TEST_F(DropDownTest, NearTheBottomItOpensAboveWithTheTopEdge) {
    const UIRect work = fendrel_test::ComboSkin::WorkArea();
    // Leaves too little room below. With a work area ending at 1080 the combo spans 1020 to 1048,
    // and 332 more pixels would pass the bottom, so the list goes above and ends at 1021, again
    // overlapping by one pixel.
    const int top = work.bottom - 60;
    PlaceCombo(top);
    const UIPoint comboTop = fendrel_test::ComboSkin::ScreenOf(combo, {40, top});
    drop->ShowFor(&combo);
    EXPECT_TRUE(drop->IsAbove());
    const UIRect shown = drop->GetShownRect();
    EXPECT_EQ(shown.Height(), 332);
    EXPECT_EQ(shown.bottom, comboTop.y + 1);
    EXPECT_TRUE(Shows(L"frame.top"));
    EXPECT_FALSE(Shows(L"frame.bottom"));

    // Opening below again swaps the edges back.
    drop->Close();
    PlaceCombo(100);
    drop->ShowFor(&combo);
    EXPECT_FALSE(drop->IsAbove());
    EXPECT_TRUE(Shows(L"frame.bottom"));
    EXPECT_FALSE(Shows(L"frame.top"));
}

// Tests the placement function by itself, with a fixed work area, so no skin or window is needed.
TEST(DropPlacementTest, MovesIntoTheWorkArea) {
    const UIRect work{0, 0, 1000, 800};
    struct Case {
        UIRect wanted;
        UIRect placed;
        bool above;
    };
    for (const Case& c : {
             Case{{100, 100, 300, 432}, {100, 100, 300, 432}, false},   // fits
             Case{{900, 100, 1100, 432}, {800, 100, 1000, 432}, false},  // off the right edge
             Case{{-50, 100, 150, 432}, {0, 100, 200, 432}, false},      // off the left edge
             Case{{100, 600, 300, 932}, {100, 240, 300, 572}, true},     // above a 28-high combo
             Case{{100, 200, 300, 1100}, {100, 0, 300, 900}, true},      // never above 0
         }) {
        // Sideways the rectangle is shifted and keeps its width: right edge 1100 is 100 too far,
        // so left goes from 900 to 800. Downwards it is moved above the combo: bottom 600 - 28 =
        // 572, top 572 - 332 = 240. The last case would start at 172 - 900 = -728 and is held at 0
        // with its height of 900 kept.
        const DropPlacement p = PlaceDropDown(c.wanted, work, 28);
        EXPECT_EQ(p.rect, c.placed) << c.wanted.left << "," << c.wanted.top;
        EXPECT_EQ(p.above, c.above) << c.wanted.left << "," << c.wanted.top;
    }
}

TEST_F(DropDownTest, ReceiversMayFillRows) {
    combo.sigRowFill.Connect(&log, &ComboLog::OnFill);
    drop->ShowFor(&combo);
    // The receiver is asked once per row when the list opens, also for rows beyond the 15 that
    // fit.
    EXPECT_EQ(log.filled.size(), 30u);
    // Row 2 is even and was not claimed, so the combo's own string is filled in.
    EXPECT_EQ(RowText(2), L"network 2");
    EXPECT_EQ(RowText(3), L"");  // the receiver's rows are left to it
}

TEST_F(DropDownTest, ChoosingARowSelectsItUnlessHandled) {
    drop->ShowFor(&combo);
    ClickRow(4);
    // The click signal comes first in importance: with handled left false the combo goes on to
    // select the row, set its text and report one selection.
    EXPECT_EQ(log.clicks, (std::vector<int>{4}));
    EXPECT_EQ(combo.GetCurSel(), 4);
    EXPECT_EQ(combo.GetText(), L"network 4");
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_FALSE(combo.IsDropped());
    ASSERT_EQ(log.selections.size(), 1u);

    // Now the receiver claims the click. It is still logged and the list still closes, but
    // selection 4 and the single selection report must stay as they were.
    log.handleClicks = true;
    drop->ShowFor(&combo);
    ClickRow(7);
    EXPECT_EQ(log.clicks, (std::vector<int>{4, 7}));
    EXPECT_EQ(combo.GetCurSel(), 4);
    EXPECT_EQ(log.selections.size(), 1u);
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_FALSE(combo.IsDropped());
}

TEST_F(DropDownTest, PressingTheComboTogglesTheList) {
    RecordingBridge bridge;
    combo.SetHost(FakeHost());
    // The point lies inside the combo, which spans 40..280 by 100..128. The press opens the list,
    // sets the down state and takes the focus; the release only ends the down state.
    combo.OnLButtonDown(0, {50, 110});
    EXPECT_TRUE(drop->IsShowingFor(&combo));
    EXPECT_TRUE(combo.GetState() & StateDown);
    EXPECT_EQ(bridge.focus, &combo);
    combo.OnLButtonUp(0, {50, 110});
    EXPECT_TRUE(combo.GetState() & StateNormal);

    // The list stayed open after the release, so this second press closes it, and nothing gets
    // selected.
    combo.OnLButtonDown(0, {50, 110});
    combo.OnLButtonUp(0, {50, 110});
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_EQ(combo.GetCurSel(), -1);

    // The window layer closes the list on any press before routing it: a
    // press on the same combo leaves it closed, the next one opens it.
    combo.OnLButtonDown(0, {50, 110});
    ASSERT_TRUE(drop->IsVisible());
    drop->OnPressIn(nullptr);
    // The list is already closed here, by OnPressIn a moment earlier. A toggle that looked at
    // visibility alone would open it again, so the drop window has to account for the press that
    // closed it.
    combo.OnLButtonDown(0, {50, 110});
    EXPECT_FALSE(drop->IsVisible());
    drop->OnPressIn(nullptr);
    combo.OnLButtonDown(0, {50, 110});
    EXPECT_TRUE(drop->IsShowingFor(&combo));

    // A press in the drop-down itself leaves it open; losing the focus closes it.
    drop->OnPressIn(drop->Handle() ? drop->Handle() : FakeHost());
    EXPECT_EQ(drop->IsVisible(), drop->Handle() != nullptr);
    drop->ShowFor(&combo);
    combo.OnKillFocus();
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST_F(DropDownTest, DisabledComboDoesNotOpen) {
    combo.SetEnabled(false);
    combo.OnLButtonDown(0, {50, 110});
    EXPECT_FALSE(drop->IsVisible());
}

TEST_F(DropDownTest, TemplateWithoutListShowsNothing) {
    // The style attribute picks another template than the fixture's combo uses. ShowFor then has
    // to leave both the window hidden and the combo undropped, not half open.
    fendrel_test::XmlElement xml(R"(<quorselect width="240" height="28" style="960"/>)");
    CQuorComboBox other;
    other.ParseAttributes(xml.Reader());
    other.SetManager(&skin.Manager());
    other.AddString(L"x");
    other.SetRect({40, 100, 280, 128});
    drop->ShowFor(&other);
    EXPECT_FALSE(drop->IsVisible());
    EXPECT_FALSE(other.IsDropped());
    drop->Close();
    // Back to the combo's own template, the list is there again.
    drop->ShowFor(&combo);
    EXPECT_TRUE(drop->IsShowingFor(&combo));
}

TEST_F(DropDownTest, DestroyedComboIsForgotten) {
    auto gone = std::make_unique<CQuorComboBox>();
    gone->SetManager(&skin.Manager());
    gone->AddString(L"x");
    gone->SetRect({40, 100, 280, 128});
    drop->ShowFor(gone.get());
    // Destroys the combo while its list is open. The drop window must let go of the pointer, as
    // TearDown still calls Close on it afterwards.
    gone.reset();
    EXPECT_EQ(drop->GetCombo(), nullptr);
    EXPECT_FALSE(drop->IsVisible());
}

}  // namespace
