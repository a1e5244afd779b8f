// List view: selection by clicks, the current row and its signal, batch
// insertion with sorting, scrolling, and a list built from skin XML.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/native/ui_listview/ListFixture.h"
#include "ui/controls/QuorHeadCtrl.h"
#include "ui/core/ControlFactory.h"
#include "ui/skin/SkinManager.h"

using namespace QuorUI;
using fendrel_test::ListFixture;
using fendrel_test::ListSignals;

namespace {

constexpr unsigned kCtrl = kMouseKeyControl;
constexpr unsigned kShift = kMouseKeyShift;

struct Click {
    int row;  // -1: on the list below the rows
    unsigned keys;
};

struct SelectionCase {
    const char* name;
    bool multiple;
    std::vector<Click> clicks;
    std::set<int> selected;
    int current;
};

class ListSelection : public ListFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ListSelection, ClicksSelectRowsAndMoveTheCurrentRow) {
    const SelectionCase& c = GetParam();
    list = MakeList(c.multiple);
    Fill(5);  // rows 0..4 fill 250 of 300 pixels; below them is the list itself
    for (const Click& click : c.clicks) {
        if (click.row >= 0) {
            LeftClick(click.row, click.keys);
        } else {
            list->OnLButtonUp(click.keys, {150, 280});
        }
    }
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(list->GetCurrent(), c.current);
    // Exactly the selected rows carry an overlay.
    for (int i = 0; i < list->GetRowCount(); ++i) {
        EXPECT_EQ(list->GetItem(i)->overlay != nullptr, c.selected.count(i) == 1) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListSelection,
    ::testing::Values(
        SelectionCase{"PlainClickSelectsOne", true, {{1, 0}, {3, 0}}, {3}, 3},
        SelectionCase{"ShiftExtendsDownKeepingCurrent", true, {{1, 0}, {4, kShift}}, {1, 2, 3, 4}, 1},
        SelectionCase{"ShiftExtendsUp", true, {{4, 0}, {1, kShift}}, {1, 2, 3, 4}, 4},
        SelectionCase{"ShiftReplacesThePreviousRange", true, {{1, 0}, {4, kShift}, {2, kShift}}, {1, 2}, 1},
        SelectionCase{"CtrlAdds", true, {{1, 0}, {3, kCtrl}}, {1, 3}, 3},
        SelectionCase{"CtrlOnASelectedRowUnselectsIt", true, {{1, 0}, {3, kCtrl}, {1, kCtrl}}, {3}, 1},
        SelectionCase{"CtrlShiftAddsARange", true, {{0, 0}, {2, kCtrl}, {4, kCtrl | kShift}}, {0, 2, 3, 4}, 2},
        SelectionCase{"ShiftWithoutCurrentIsAPlainClick", true, {{3, kShift}}, {3}, 3},
        SelectionCase{"SingleShiftIsAPlainClick", false, {{1, 0}, {4, kShift}}, {4}, 4},
        SelectionCase{"SingleCtrlIsAPlainClick", false, {{1, 0}, {3, kCtrl}}, {3}, 3},
        SelectionCase{"SingleCtrlOnTheSelectedRowKeepsIt", false, {{1, 0}, {1, kCtrl}}, {1}, 1},
        SelectionCase{"ClickBelowTheRowsClears", true, {{1, 0}, {3, kCtrl}, {-1, 0}}, {}, -1},
        SelectionCase{"CtrlClickBelowTheRowsKeepsTheSelection", true, {{1, 0}, {3, kCtrl}, {-1, kCtrl}}, {1, 3}, -1},
        SelectionCase{"SingleCtrlClickBelowTheRowsClears", false, {{1, 0}, {-1, kCtrl}}, {}, -1}),
    [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST_F(ListFixture, RightClickOnOneOfSeveralSelectedRowsKeepsTheSelection) {
    Fill(5);
    ListSignals seen;
    list->RowRButtonUp.Connect(&seen, &ListSignals::OnRow);
    LeftClick(0);
    LeftClick(2, kCtrl);
    LeftClick(3, kCtrl);

    RightClick(2);
    EXPECT_EQ(Selected(), (std::set<int>{0, 2, 3}));
    EXPECT_EQ(list->GetCurrent(), 2);

    // On an unselected row, the menu is for that row alone.
    RightClick(4);
    EXPECT_EQ(Selected(), std::set<int>{4});
    EXPECT_EQ(list->GetCurrent(), 4);

    // With a single selected row the click selects the clicked one.
    RightClick(1);
    EXPECT_EQ(Selected(), std::set<int>{1});

    // Ctrl in a multiple list moves only the current row.
    RightClick(3, kCtrl);
    EXPECT_EQ(Selected(), std::set<int>{1});
    EXPECT_EQ(list->GetCurrent(), 3);
    EXPECT_EQ(seen.rows, (std::vector<int>{2, 4, 1, 3}));
}

TEST_F(ListFixture, CurrentChangedReportsEveryChangeOnce) {
    Fill(5);
    ListSignals seen;
    list->CurrentChanged.Connect(&seen, &ListSignals::OnCurrent);
    LeftClick(2);
    LeftClick(2);  // the same row again: no change
    LeftClick(4);
    list->OnLButtonUp(0, {150, 280});  // below the rows
    list->SelectItem(1, true);
    list->SelectItem(9, true);  // out of range: ignored
    list->SelectItem(-1, true);
    RightClick(3);
    list->OnRButtonUp(0, {150, 290});
    list->SelectItem(0, false);  // unselecting also makes the row current
    list->RemoveAllItems();
    using P = std::pair<int, int>;
    EXPECT_EQ(seen.current, (std::vector<P>{{2, -1}, {4, 2}, {-1, 4}, {1, -1}, {3, 1}, {-1, 3}, {0, -1}, {-1, 0}}));
    EXPECT_EQ(list->GetCurrent(), -1);
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(ListFixture, RowSignalsCarryTheRowUnderThePoint) {
    Fill(3);
    ListSignals down, dbl, move, leave;
    list->RowLButtonDown.Connect(&down, &ListSignals::OnRow);
    list->RowLButtonDblClk.Connect(&dbl, &ListSignals::OnRow);
    list->RowMouseMove.Connect(&move, &ListSignals::OnRow);
    list->RowMouseLeave.Connect(&leave, &ListSignals::OnRow);
    // A descendant of a row control reports too.
    CQuorUIBase* cell = list->GetItem(1)->controls[0];
    cell->OnLButtonDown(0, Centre(1));
    list->GetItem(2)->controls[1]->OnLButtonDblClk(0, Centre(2));
    cell->OnMouseMove(0, Centre(1));
    EXPECT_EQ(list->GetHot(), 1);
    EXPECT_TRUE(list->GetHoverStyle()->IsVisible());
    EXPECT_EQ(list->GetHoverStyle()->GetRect(), list->GetItem(1)->rect);
    cell->OnMouseLeave(0, Centre(1));
    EXPECT_EQ(list->GetHot(), -1);
    EXPECT_FALSE(list->GetHoverStyle()->IsVisible());
    // The hover style stays off the current row.
    LeftClick(0);
    list->GetItem(0)->controls[0]->OnMouseMove(0, Centre(0));
    EXPECT_FALSE(list->GetHoverStyle()->IsVisible());

    EXPECT_EQ(down.rows, std::vector<int>{1});
    EXPECT_EQ(dbl.rows, std::vector<int>{2});
    EXPECT_EQ(move.rows, (std::vector<int>{1, 0}));
    EXPECT_EQ(leave.rows, std::vector<int>{1});
}

TEST_F(ListFixture, BatchInsertThenSortOrdersRowsOnceAtTheEnd) {
    ListSignals seen;
    list->RowCreated.Connect(&seen, &ListSignals::OnCreated);
    list->SetComparator([](const CQuorListView::Row& a, const CQuorListView::Row& b) { return a.value < b.value; });
    int data[4];
    const std::uint32_t values[] = {50, 30, 90, 10};
    list->SetBatch(true);
    for (int i = 0; i < 4; ++i) list->InsertItem(&data[i], L"row" + std::to_wstring(values[i]), values[i]);
    // Nothing laid out or sorted yet.
    EXPECT_EQ(list->GetItem(0)->value, 50u);
    EXPECT_TRUE(list->GetItem(3)->rect.IsEmpty());
    list->SelectItem(0, true);  // the row of 50

    list->SetBatch(false);
    std::vector<std::uint32_t> order;
    for (int i = 0; i < 4; ++i) order.push_back(list->GetItem(i)->value);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{10, 30, 50, 90}));
    // Each row keeps its own controls and key, and stacks at 50-pixel steps.
    for (int i = 0; i < 4; ++i) {
        const CQuorListView::Row* row = list->GetItem(i);
        EXPECT_EQ(row->key, L"row" + std::to_wstring(row->value));
        EXPECT_EQ(row->controls[0]->GetName(), row->key);
        EXPECT_EQ(row->rect, (UIRect{0, 50 * i, 300, 50 * i + 50}));
        EXPECT_EQ(row->controls[1]->GetRect(), (UIRect{100, 50 * i, 300, 50 * i + 50}));
    }
    // The current row is still the row of 50.
    EXPECT_EQ(list->GetCurrent(), 2);
    EXPECT_TRUE(list->GetItem(2)->selected);
    EXPECT_EQ(list->GetItem(2)->overlay->GetRect(), list->GetItem(2)->rect);

    ASSERT_EQ(seen.created.size(), 4u);
    EXPECT_EQ(seen.created[1].data, &data[1]);
    EXPECT_EQ(seen.created[1].value, 30u);
    EXPECT_EQ(seen.created[1].controls, 2u);

    // Outside a batch every insertion sorts.
    list->InsertItem(nullptr, L"", 20);
    EXPECT_EQ(list->GetItem(1)->value, 20u);
    EXPECT_EQ(list->GetItem(1)->rect.top, 50);
    EXPECT_EQ(list->GetTotalRowHeight(), 250);
}

TEST_F(ListFixture, RowsTallerThanTheViewShowTheScrollbarWithTheOverflowAsRange) {
    list->AttachVScrollbar(Scrollbar());
    CQuorScrollbar* bar = list->GetVScrollbar();
    Fill(6);
    EXPECT_FALSE(bar->IsVisible());  // 300 of 300: fits
    Fill(4);                         // 500 in 300
    ASSERT_TRUE(bar->IsVisible());
    const ScrollInfo info = bar->GetScrollInfo();
    EXPECT_EQ(info.minimum, 0);
    EXPECT_EQ(info.maximum, 200);
    EXPECT_EQ(info.page, 300);
    EXPECT_EQ(bar->GetRect(), (UIRect{290, 0, 300, 300}));
    // Rows leave room for the bar.
    EXPECT_EQ(list->GetItem(0)->rect, (UIRect{0, 0, 290, 50}));

    list->RemoveAllItems();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->GetScrollOffset(), 0);
}

TEST_F(ListFixture, ScrollingOneLineMovesTheRowsAndRepaintsOnlyTheRows) {
    auto head = std::make_unique<CQuorHeadCtrl>();
    head->SetDesignRect({0, 0, 300, 30});
    head->AddColumn({100});
    head->AddColumn({200});
    list->AddChild(std::move(head));
    list->AttachVScrollbar(Scrollbar());
    Fill(10);  // 500 + 30 in 300
    ASSERT_EQ(list->GetVScrollbar()->GetScrollInfo().maximum, 230);
    const UIRect view = list->RowsViewport();
    const UIRect bar = list->GetVScrollbar()->GetRect();
    EXPECT_EQ(view, (UIRect{0, 30, 290, 300}));
    bridge.calls.clear();
    list->OnScroll(ScrollLineDown, 0, list->GetVScrollbar());
    EXPECT_EQ(list->GetScrollOffset(), 10);
    EXPECT_EQ(list->GetItem(0)->rect.top, 20);
    EXPECT_EQ(list->GetItem(1)->controls[0]->GetRect().top, 70);
    // The rows' view and the bar are repainted; not the header, nothing
    // outside the list.
    ASSERT_GE(bridge.Count("invalidate"), 1u);
    for (const auto& call : bridge.calls) {
        if (call.what != "invalidate") continue;
        EXPECT_TRUE(Intersect(call.rect, view) == call.rect || Intersect(call.rect, bar) == call.rect)
            << call.rect.left << "," << call.rect.top << "," << call.rect.right << "," << call.rect.bottom;
    }
    // The hit test follows the scrolled rows.
    EXPECT_EQ(list->RowAt({50, 75}), 1);
    EXPECT_EQ(list->RowAt({50, 25}), -1);  // row 0 under the header
    // So does what shows of a row (where its tooltip answers): not the part
    // under the header, nothing of a row wholly under it.
    EXPECT_EQ(VisibleRect(*list->GetItem(0)->controls[0]), (UIRect{0, 30, 100, 70}));
    EXPECT_EQ(VisibleRect(*list->GetHeader()), list->GetHeader()->GetRect());
    list->OnScroll(ScrollThumbTrack, 60, list->GetVScrollbar());
    EXPECT_TRUE(VisibleRect(*list->GetItem(0)->controls[1]).IsEmpty());

    struct Step {
        int code, value, offset;
    } steps[] = {
        {ScrollPageDown, 0, 230}, {ScrollLineUp, 0, 220}, {ScrollThumbTrack, 77, 77}, {ScrollPageUp, 0, 0},
        {ScrollLineUp, 0, 0},     {ScrollToEnd, 0, 230},  {ScrollLineDown, 0, 230},   {ScrollToStart, 0, 0},
    };
    for (const Step& s : steps) {
        list->OnScroll(s.code, s.value, list->GetVScrollbar());
        EXPECT_EQ(list->GetScrollOffset(), s.offset) << "code " << s.code;
    }
    // A wheel notch down over a row: three lines of 10 pixels.
    list->GetItem(0)->controls[0]->OnMouseWheel(0, -120, Centre(0));
    EXPECT_EQ(list->GetScrollOffset(), 30);
}

TEST_F(ListFixture, FullViewOverlaysSpanTheList) {
    list->SetRowSelectMode(RowSelectMode::FullView);
    list->AddItemTemplate(fendrel_test::Part(0, 50));  // a third, empty column: rows stay full width
    Fill(2);
    list->SelectItem(1, true);
    EXPECT_EQ(list->GetItem(1)->overlay->GetRect(), (UIRect{0, 50, 300, 100}));
}

TEST_F(ListFixture, WithoutASelectedStyleRowsSelectWithoutAnOverlay) {
    list->SetSelectedStyle(nullptr);
    Fill(3);
    const std::size_t children = list->Children().size();
    LeftClick(0);
    LeftClick(2, kCtrl);
    EXPECT_EQ(Selected(), (std::set<int>{0, 2}));
    EXPECT_EQ(list->GetItem(0)->overlay, nullptr);
    EXPECT_EQ(list->Children().size(), children);
}

TEST_F(ListFixture, ControlsScaleWithTheListWithoutAHeader) {
    Fill(1);
    list->SetRect({0, 0, 600, 300});
    EXPECT_EQ(list->GetItem(0)->controls[0]->GetRect(), (UIRect{0, 0, 200, 50}));
    EXPECT_EQ(list->GetItem(0)->controls[1]->GetRect(), (UIRect{200, 0, 600, 50}));
}

// --- a list from skin XML, with a header, cloned as windows clone templates ---

const char kListXml[] = R"(<quorwnd width="400" height="300">
  <quorlistview name="data_view" width="400" height="300" rowheight="40" multiple="true" rowselect="fullview">
    <ItemTemplates>
      <ItemTemplate width="120" height="40"><quorpanel name="sn" width="120" height="40"/></ItemTemplate>
      <ItemTemplate width="280" height="40"><quorpanel name="ip" width="280" height="40" align="LEFT|RIGHT|TOP"/></ItemTemplate>
    </ItemTemplates>
    <SelectedItemStyle width="400" height="40"/>
    <ForedItemStyle width="400" height="40"/>
    <quorheadctrl name="head" width="400" height="32">
      <splitbutton width="4" height="32"/>
      <Columns>
        <item width="150" min="60"><ItemTemplate><quorpanel name="title" width="146" height="32"/></ItemTemplate></item>
        <item width="250" lock="true"/>
      </Columns>
    </quorheadctrl>
  </quorlistview>
</quorwnd>)";

TEST(ListFromSkin, ReadsItsPartsFindsItsHeaderAndClonesWithThem) {
    fendrel_test::RecordingBridge bridge;
    CControlFactory factory;
    factory.RegisterTag(L"quorpanel", [] { return std::make_unique<CQuorUIBase>(); });
    factory.RegisterTag(L"quorlistview", [] { return std::make_unique<CQuorListView>(); });
    factory.RegisterTag(L"quorheadctrl", [] { return std::make_unique<CQuorHeadCtrl>(); });
    CSkinManager manager;
    manager.SetObjectFactory(&factory);
    fendrel_test::XmlElement xml(kListXml);
    CQuorUIBase prototype;
    prototype.SetDesignRect({0, 0, 400, 300});
    manager.CreateChildControls(xml.Reader(), fendrel_test::FakeHost(), &prototype);
    ASSERT_EQ(prototype.Children().size(), 1u);

    std::unique_ptr<CQuorUIBase> window = prototype.Clone();
    auto* list = static_cast<CQuorListView*>(window->FindChild(L"data_view"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetKind(), KindListView);
    EXPECT_EQ(list->GetRowHeight(), 40);
    EXPECT_TRUE(list->IsMultiple());
    EXPECT_EQ(list->GetRowSelectMode(), RowSelectMode::FullView);
    ASSERT_NE(list->GetHeader(), nullptr);
    EXPECT_EQ(list->GetHoverStyle()->GetKind(), KindItemPartEx);
    window->SetRect({0, 0, 400, 300});

    ListSignals created;
    list->RowCreated.Connect(&created, &ListSignals::OnCreated);
    list->InsertItem(nullptr, L"", 1);
    list->InsertItem(nullptr, L"", 2);
    ASSERT_EQ(created.created.size(), 2u);
    const CQuorListView::Row* row = list->GetItem(1);
    EXPECT_EQ(row->controls[0]->GetKind(), KindItemPart);
    EXPECT_EQ(row->controls[0]->FindChild(L"sn")->GetName(), L"sn");
    // Rows start below the header; cells take the columns' widths.
    EXPECT_EQ(row->rect, (UIRect{0, 72, 400, 112}));
    EXPECT_EQ(row->controls[0]->GetRect(), (UIRect{0, 72, 150, 112}));
    EXPECT_EQ(row->controls[1]->GetRect(), (UIRect{150, 72, 400, 112}));
    // The cell's own children anchor inside it.
    EXPECT_EQ(row->controls[1]->FindChild(L"ip")->GetRect(), (UIRect{150, 72, 400, 112}));
    EXPECT_EQ(list->RowAt({10, 20}), -1);  // on the header

    // Dragging the first splitter narrows the first column and the rows follow.
    CQuorHeadCtrl* head = list->GetHeader();
    CQuorUIBase* splitter = head->GetColumn(0)->splitter;
    EXPECT_EQ(splitter->GetRect(), (UIRect{146, 0, 150, 32}));
    splitter->OnLButtonDown(0, {148, 10});
    splitter->OnMouseMove(0, {98, 10});
    splitter->OnLButtonUp(0, {98, 10});
    EXPECT_EQ(head->GetColumnWidth(0), 100);
    EXPECT_EQ(row->controls[1]->GetRect(), (UIRect{100, 72, 350, 112}));
    EXPECT_EQ(row->rect.right, 350);  // limited to the columns

    // The prototype is untouched and has no rows.
    const auto* original = static_cast<const CQuorListView*>(prototype.FindChild(L"data_view"));
    EXPECT_EQ(original->GetRowCount(), 0);

    // A clone of a list with rows starts empty but keeps its parts.
    std::unique_ptr<CQuorUIBase> copy = list->Clone();
    auto* listCopy = static_cast<CQuorListView*>(copy.get());
    EXPECT_EQ(listCopy->GetRowCount(), 0);
    EXPECT_EQ(copy->Children().size(), 2u);  // the hover style and the header
    listCopy->SetRect({0, 0, 400, 300});
    listCopy->InsertItem(nullptr, L"", 7);
    EXPECT_EQ(listCopy->GetItem(0)->controls[0]->GetRect().right, 100);
}

}  // namespace

// --- hidden rows, removal, the keyboard and the current row's frame ---

namespace {

struct KeyCase {
    const char* name;
    int clickFirst;  // a plain click before the keys; -1: none
    std::vector<std::pair<unsigned, bool>> keys;  // key, Shift held
    std::set<int> selected;
    int current;
};

class ListKeys : public ListFixture, public ::testing::WithParamInterface<KeyCase> {};

// Eight rows of 50 in a 300-pixel view (a page is 5 rows), row 2 hidden.
TEST_P(ListKeys, KeysMoveTheCaretOverTheShownRows) {
    const KeyCase& c = GetParam();
    list->AttachVScrollbar(Scrollbar());
    Fill(8);
    list->SetItemHidden(2, true);
    if (c.clickFirst >= 0) LeftClick(c.clickFirst);
    for (const auto& [key, shift] : c.keys) EXPECT_TRUE(list->OnNavigationKey(key, shift));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(list->GetCurrent(), c.current);
}

using L = CQuorListView;
INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeys,
    ::testing::Values(KeyCase{"DownWithoutCurrentTakesTheFirst", -1, {{L::KeyDown, false}}, {0}, 0},
                      KeyCase{"UpWithoutCurrentTakesTheLast", -1, {{L::KeyUp, false}}, {7}, 7},
                      KeyCase{"DownSkipsTheHiddenRow", 1, {{L::KeyDown, false}}, {3}, 3},
                      KeyCase{"UpStopsAtTheFirst", 0, {{L::KeyUp, false}}, {0}, 0},
                      KeyCase{"HomeAndEnd", 4, {{L::KeyHome, false}, {L::KeyEnd, false}}, {7}, 7},
                      KeyCase{"PageDownMovesAViewLessARowOfShownRows", 0, {{L::KeyPageDown, false}}, {6}, 6},
                      KeyCase{"PageUpStopsAtTheFirst", 3, {{L::KeyPageUp, false}}, {0}, 0},
                      KeyCase{"ShiftExtendsFromTheCurrentRow", 3, {{L::KeyDown, true}, {L::KeyDown, true}}, {3, 4, 5}, 3},
                      KeyCase{"ShiftBackOverTheCurrentRow", 4, {{L::KeyDown, true}, {L::KeyUp, true}, {L::KeyUp, true}},
                              {3, 4}, 4},
                      KeyCase{"ShiftLeavesTheHiddenRowOut", 3, {{L::KeyHome, true}}, {0, 1, 3}, 3},
                      KeyCase{"APlainKeyAfterARangeMovesOnFromItsEnd", 3,
                              {{L::KeyDown, true}, {L::KeyDown, true}, {L::KeyDown, false}}, {6}, 6}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

}  // namespace

TEST_F(ListFixture, KeysScrollTheRowReachedIntoViewAndOtherKeysPass) {
    list->AttachVScrollbar(Scrollbar());
    Fill(10);  // 500 in 300
    EXPECT_FALSE(list->OnNavigationKey(0x41, false));  // 'A'
    EXPECT_TRUE(list->OnNavigationKey(CQuorListView::KeyEnd, false));
    EXPECT_EQ(list->GetScrollOffset(), 200);
    EXPECT_EQ(list->GetItem(9)->rect.bottom, 300);
    list->OnNavigationKey(CQuorListView::KeyHome, false);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    list->OnNavigationKey(CQuorListView::KeyPageDown, false);  // row 4 shows whole already
    EXPECT_EQ(list->GetScrollOffset(), 0);
    list->OnNavigationKey(CQuorListView::KeyDown, false);  // row 5 needs 50 more
    EXPECT_EQ(list->GetScrollOffset(), 50);
    for (int i = 0; i < 10; ++i) list->SetItemHidden(i, true);
    EXPECT_FALSE(list->OnNavigationKey(CQuorListView::KeyDown, false));
}

TEST_F(ListFixture, HiddenRowsTakeNoRoomAndCannotBeSelected) {
    Fill(5);
    ListSignals seen;
    list->CurrentChanged.Connect(&seen, &ListSignals::OnCurrent);
    LeftClick(1);
    LeftClick(3, kCtrl);
    list->SetItemHidden(3, true);  // the current row, selected
    EXPECT_EQ(Selected(), std::set<int>{1});
    EXPECT_EQ(list->GetCurrent(), -1);
    EXPECT_FALSE(list->GetItem(3)->controls[0]->IsVisible());
    EXPECT_TRUE(list->GetItem(3)->rect.IsEmpty());
    EXPECT_EQ(list->GetItem(4)->rect, (UIRect{0, 150, 300, 200}));  // moved up into its place
    EXPECT_EQ(list->GetShownCount(), 4);
    EXPECT_EQ(list->GetTotalRowHeight(), 200);
    EXPECT_EQ(list->RowAt({50, 175}), 4);
    list->SelectAll();
    EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 1, 2, 4}));
    list->SelectItem(3, true);  // a hidden row stays unselected
    EXPECT_FALSE(list->GetItem(3)->selected);

    list->SetItemHidden(3, false);
    EXPECT_TRUE(list->GetItem(3)->controls[1]->IsVisible());
    EXPECT_EQ(list->GetItem(4)->rect.top, 200);
    using P = std::pair<int, int>;
    EXPECT_EQ(seen.current, (std::vector<P>{{1, -1}, {3, 1}, {-1, 3}, {3, -1}}));

    // In a batch nothing moves until the batch ends.
    list->SetBatch(true);
    list->SetItemHidden(0, true);
    EXPECT_EQ(list->GetItem(1)->rect.top, 50);
    list->SetBatch(false);
    EXPECT_EQ(list->GetItem(1)->rect.top, 0);
}

TEST_F(ListFixture, RemovingARowMovesTheOthersUpAndKeepsTheCurrentRow) {
    int data[5];
    for (int& d : data) list->InsertItem(&d, L"", 0);
    ListSignals seen;
    list->CurrentChanged.Connect(&seen, &ListSignals::OnCurrent);
    LeftClick(3);
    const std::size_t children = list->Children().size();
    list->RemoveItem(1);
    EXPECT_EQ(list->GetRowCount(), 4);
    EXPECT_EQ(list->GetCurrent(), 2);
    EXPECT_EQ(list->GetItem(2)->data, &data[3]);
    EXPECT_TRUE(list->GetItem(2)->selected);
    EXPECT_EQ(list->GetItem(2)->rect.top, 100);
    EXPECT_EQ(list->Children().size(), children - 2);  // the row's two controls
    list->RemoveItem(2);  // the current row, with its overlay
    EXPECT_EQ(list->GetCurrent(), -1);
    EXPECT_EQ(list->GetSelectedCount(), 0);
    EXPECT_EQ(list->Children().size(), children - 5);
    list->RemoveItem(7);  // out of range
    EXPECT_EQ(list->GetRowCount(), 3);
    using P = std::pair<int, int>;
    EXPECT_EQ(seen.current, (std::vector<P>{{3, -1}, {-1, 2}}));
}

namespace {
// Where a control is among the list's children (its place in the z-order).
int Place(const CQuorListView& list, const CQuorUIBase* control) {
    const auto& children = list.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == control) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

TEST_F(ListFixture, TheCurrentRowsFrameLiesOverItsSelectionAndUnderItsCells) {
    list->SetCurrentStyle(fendrel_test::Part(300, 50, KindItemPartEx));
    CQuorUIBase* frame = list->GetCurrentStyle();
    Fill(4);
    EXPECT_FALSE(frame->IsVisible());
    LeftClick(2);
    const CQuorListView::Row* row = list->GetItem(2);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(frame->GetRect(), row->rect);
    EXPECT_LT(Place(*list, row->overlay), Place(*list, frame));
    EXPECT_LT(Place(*list, frame), Place(*list, row->controls[0]));
    // Ctrl+click another row: the frame goes there, over that row's selection.
    LeftClick(0, kCtrl);
    EXPECT_EQ(frame->GetRect(), list->GetItem(0)->rect);
    EXPECT_LT(Place(*list, list->GetItem(0)->overlay), Place(*list, frame));
    // A click on the frame is a click on its row.
    frame->OnLButtonUp(0, Centre(0));
    EXPECT_EQ(Selected(), std::set<int>{0});
    list->SetItemHidden(0, true);
    EXPECT_FALSE(frame->IsVisible());
    // A clone keeps its frame, hidden until it has a current row.
    auto copy = list->Clone();
    EXPECT_NE(static_cast<CQuorListView*>(copy.get())->GetCurrentStyle(), nullptr);
    EXPECT_FALSE(static_cast<CQuorListView*>(copy.get())->GetCurrentStyle()->IsVisible());
}

TEST_F(ListFixture, RowsOutOfViewOnlyMoveAndAskForNoRepaint) {
    // Cells with a child anchored inside them, as the skin's rows have.
    list = MakeList();
    auto third = fendrel_test::Part(100, 50);
    auto inner = std::make_unique<CQuorUIBase>();
    inner->SetName(L"inner");
    inner->SetDesignRect({10, 5, 90, 45});
    third->AddChild(std::move(inner));
    list->AddItemTemplate(std::move(third));
    list->AttachVScrollbar(Scrollbar());
    Fill(40);  // 2,000 pixels in 300
    // The inner control where its anchors put it in its cell, and the cell in its row.
    const auto placed = [&](int top) {
        const CQuorUIBase* cell = list->GetItem(19)->controls[2];
        const UIRect& c = cell->GetRect();
        const UIRect& i = cell->FindChild(L"inner")->GetRect();
        return c.top == top && c.bottom == top + 50 && i.left == c.left + 10 && i.top == c.top + 5 &&
               i.Width() == 80 && i.Height() == 40;
    };
    EXPECT_TRUE(placed(950));
    list->OnScroll(ScrollThumbTrack, 500, list->GetVScrollbar());  // row 19 still out of view
    EXPECT_TRUE(placed(450));
    list->OnScroll(ScrollThumbTrack, 800, list->GetVScrollbar());  // now in view
    EXPECT_TRUE(placed(150));
    // A row out of view has nothing to repaint; one in view does.
    bridge.calls.clear();
    list->GetItem(35)->controls[0]->SetText(L"far");
    EXPECT_EQ(bridge.Count("invalidate"), 0u);
    list->GetItem(19)->controls[0]->SetText(L"near");
    EXPECT_EQ(bridge.Count("invalidate"), 1u);
}
