// The grid list, the tree and the extended tree: where items go, what a
// click, a hover or a key selects, and how far they scroll.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/native/ui_panels/PanelFixture.h"
#include "ui/controls/QuorListCtrl.h"
#include "ui/controls/QuorTreeCtrl.h"
#include "ui/controls/QuorTreeCtrlEx.h"

using namespace QuorUI;
using fendrel_test::PanelFixture;

namespace {

// Gives the control a size only; the list or tree that takes ownership of it decides where it
// goes.
std::unique_ptr<CQuorUIBase> Box(int width, int height) {
    auto c = std::make_unique<CQuorUIBase>();
    c->SetDesignRect({0, 0, width, height});
    return c;
}

// An item with a label inside, the label covering its left half.
std::unique_ptr<CQuorUIBase> ItemWithLabel(int width, int height) {
    auto item = Box(width, height);
    // In an item 50 wide the label covers x from 0 to 25, so a point at 40 is on the item but off
    // the label.
    auto label = Box(width / 2, height);
    label->SetName(L"label");
    item->AddChild(std::move(label));
    return item;
}

// Records signals in the order they arrive, with the new item first in a selection change and the
// previous one second. The base class disconnects the slots when the log is destroyed, so a log
// local to a test leaves no connection behind.
struct SelectionLog : sigslot::has_slots<> {
    std::vector<std::pair<CQuorUIBase*, CQuorUIBase*>> changes;
    std::vector<std::pair<std::string, CQuorUIBase*>> hover;
    void Changed(CQuorUIBase* now, CQuorUIBase* before) { changes.emplace_back(now, before); }
    void Enter(CQuorUIBase* item, CQuorUIBase*, unsigned, UIPoint) { hover.emplace_back("enter", item); }
    void Leave(CQuorUIBase* item, CQuorUIBase*, unsigned, UIPoint) { hover.emplace_back("leave", item); }
    void TreeEnter(CQuorUIBase* item, unsigned, UIPoint) { hover.emplace_back("enter", item); }
};

// Builds a list of any size from XML. The list starts 20 pixels from the left of its parent, so a
// layout that forgot to add the list's own position would give wrong absolute coordinates.
class ListTest : public PanelFixture {
protected:
    // The extra text is pasted in as further attributes, such as the scrollbar id. Each call
    // builds the controls again, so use the reference it returns and not one from an earlier call.
    CQuorListCtrl& List(int width, int height, const char* extra = "") {
        xml = std::string("<root><quorlistctrl name=\"list\" left=\"20\" top=\"0\" width=\"") + std::to_string(width) +
              "\" height=\"" + std::to_string(height) + "\" " + extra + "/></root>";
        Build(xml.c_str(), {0, 0, width + 40, height});
        return Child<CQuorListCtrl>(L"list");
    }
    std::string xml;
};

// The expected cells follow from a margin of 10 on each side. At 300 wide, 280 remain; four
// columns of 50 leave 80, shared by five gaps of 16, so the first cell is at 10 + 16 = 26 and the
// next at 26 + 66 = 92. A fifth column would leave gaps of only 5 and is not used. At 60 wide, 40
// remain, too few for one column, and the single gap of 40 puts items at x = 50.
TEST_F(ListTest, GridColumnsAndGapsFollowTheWidth) {
    struct Case {
        const char* what;
        int width;
        std::vector<UIPoint> cells;  // relative to the list's top left
    } cases[] = {
        {"300 wide: 4 columns, gap 16", 300, {{26, 10}, {92, 10}, {158, 10}, {224, 10}, {26, 50}}},
        {"too narrow for one column: a row each, from the second row", 60, {{50, 50}, {50, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuorListCtrl& list = List(c.width, 400);
        EXPECT_EQ(list.GetKind(), KindListCtrl);
        for (std::size_t i = 0; i < c.cells.size(); ++i) list.AddItem(L"item" + std::to_wstring(i), Box(50, 30));
        std::size_t i = 0;
        for (const auto& child : list.Children()) {
            // The children can include controls that are not items, such as the scrollbar, and
            // those have no cell to compare with.
            if (!CQuorListCtrl::IsItem(child.get())) continue;
            const UIRect r = child->GetRect();
            EXPECT_EQ(r.left - list.GetRect().left, c.cells[i].x) << "item " << i;
            EXPECT_EQ(r.top - list.GetRect().top, c.cells[i].y) << "item " << i;
            EXPECT_EQ(r.Width(), 50);
            ++i;
        }
        // Without this count a list that lost an item would still pass the loop.
        EXPECT_EQ(i, c.cells.size());
    }
}

// One cell size serves the whole grid, so adding the 60 by 40 item also resizes those placed
// before it.
TEST_F(ListTest, ALargerItemGrowsEveryCell) {
    CQuorListCtrl& list = List(300, 400);
    CQuorUIBase* first = list.AddItem(L"a", Box(50, 30));
    list.AddItem(L"b", Box(50, 30));
    CQuorUIBase* big = list.AddItem(L"c", Box(60, 40));
    EXPECT_EQ(list.GetCellSize(), (UISize{60, 40}));
    for (CQuorUIBase* item : {first, big}) {
        EXPECT_EQ(item->GetRect().Width(), 60);
        EXPECT_EQ(item->GetRect().Height(), 40);
    }
    // The name passed to AddItem becomes the name of the control.
    EXPECT_EQ(first->GetName(), L"a");
}

TEST_F(ListTest, OverflowShowsTheScrollbarAndScrollsByLinesOfTheCellHeight) {
    CQuorListCtrl& list = List(300, 100, "vscrollbarid=\"30000\"");
    ASSERT_NE(list.GetVScrollbar(), nullptr);
    // Items may share a name here, unlike the keys of the extended tree.
    for (int i = 0; i < 8; ++i) list.AddItem(L"i", Box(50, 30));
    // The bar narrows the grid to 290: still 4 columns; 2 rows end at 10 + 70 + 10 = 90.
    EXPECT_FALSE(list.GetVScrollbar()->IsVisible());
    for (int i = 0; i < 4; ++i) list.AddItem(L"i", Box(50, 30));
    // 3 rows: content bottom 10 + 110 + 10 = 130, 30 below the list.
    CQuorScrollbar& bar = *list.GetVScrollbar();
    EXPECT_TRUE(bar.IsVisible());
    // The maximum is the distance that can be scrolled, 130 - 100, and not the height of the
    // content; the page is the height of the list.
    EXPECT_EQ(bar.GetScrollInfo().maximum, 30);
    EXPECT_EQ(bar.GetScrollInfo().page, 100);
    // Being last among the children puts the bar on top, so items added later have to go in before
    // it.
    EXPECT_EQ(list.Children().back().get(), &bar) << "the bar stays topmost";
    CQuorUIBase* firstItem = list.Children().front().get();
    const int top = firstItem->GetRect().top;
    list.OnScroll(ScrollLineDown, 0, &bar);
    // The cell height and the range are both 30 here, so a single line reaches the end.
    EXPECT_EQ(list.GetScrollOffset(), 30) << "a line is the cell height, clamped to the range";
    EXPECT_EQ(firstItem->GetRect().top, top - 30);
    list.OnScroll(ScrollToStart, 0, &bar);
    EXPECT_EQ(firstItem->GetRect().top, top);
}

TEST_F(ListTest, ClicksSelectItemsAndTheBackgroundClearsTheSelection) {
    CQuorListCtrl& list = List(300, 400);
    CQuorUIBase* a = list.AddItem(L"a", ItemWithLabel(50, 30));
    CQuorUIBase* b = list.AddItem(L"b", ItemWithLabel(50, 30));
    SelectionLog log;
    list.SelectionChanged.Connect(&log, &SelectionLog::Changed);
    // Calls the handlers directly on the given control, so no hit testing takes part and the list
    // must learn of the click from its descendant.
    auto click = [](CQuorUIBase* c) {
        c->OnLButtonDown(0, {c->GetRect().left + 1, c->GetRect().top + 1});
        c->OnLButtonUp(0, {c->GetRect().left + 1, c->GetRect().top + 1});
    };

    click(a->FindChild(L"label"));  // a control inside the item selects the item
    click(b);
    EXPECT_FALSE(b->GetState() & StateDown);
    click(b);  // already current: nothing changes
    ASSERT_EQ(log.changes.size(), 2u);
    // The cast gives the pair the type stored in the log; a bare nullptr would make a pair of a
    // different type.
    EXPECT_EQ(log.changes[0], std::make_pair(a, static_cast<CQuorUIBase*>(nullptr)));
    EXPECT_EQ(log.changes[1], std::make_pair(b, a));
    EXPECT_EQ(list.GetCurrentItem(), b);
    EXPECT_TRUE(b->GetState() & StateChecked);
    EXPECT_TRUE(a->GetState() & StateUnchecked);

    // Both items sit in the first row, so a point near the bottom right corner is background.
    list.OnLButtonDown(0, {list.GetRect().right - 2, list.GetRect().bottom - 2});
    list.OnLButtonUp(0, {list.GetRect().right - 2, list.GetRect().bottom - 2});
    ASSERT_EQ(log.changes.size(), 3u);
    EXPECT_EQ(log.changes[2], std::make_pair(static_cast<CQuorUIBase*>(nullptr), b));
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_TRUE(b->GetState() & StateUnchecked);

    // Selecting the item again first means that its removal has a current item to clear.
    click(a);
    list.RemoveChild(a);
    EXPECT_EQ(list.GetCurrentItem(), nullptr) << "a removed item is not current";
    // Removal alone does not reposition the remaining items; this call moves b from the second
    // column, at 92, to the first.
    list.LayoutChildren();
    EXPECT_EQ(b->GetRect().left - list.GetRect().left, 26) << "the rest move up at the next layout";
}

TEST_F(ListTest, HoverMovesBetweenItemsAndEndsOverTheBackground) {
    CQuorListCtrl& list = List(300, 400);
    CQuorUIBase* a = list.AddItem(L"a", ItemWithLabel(50, 30));
    CQuorUIBase* b = list.AddItem(L"b", Box(50, 30));
    SelectionLog log;
    list.ItemMouseEnter.Connect(&log, &SelectionLog::Enter);
    list.ItemMouseLeave.Connect(&log, &SelectionLog::Leave);
    // The move arrives at the label, but the item that contains it is what gets reported.
    a->FindChild(L"label")->OnMouseMove(0, {a->GetRect().left + 1, a->GetRect().top + 1});
    a->OnMouseMove(0, {a->GetRect().left + 40, a->GetRect().top + 1});  // same item: nothing
    b->OnMouseMove(0, {b->GetRect().left + 1, b->GetRect().top + 1});
    // Taken before the background moves, so that any call they cause at the host shows up as a
    // difference.
    const std::size_t afterItems = host.calls.size();
    list.OnMouseMove(0, {list.GetRect().left + 1, list.GetRect().bottom - 1});
    // The first move already left b, so this second one must not report another leave.
    list.OnMouseMove(0, {list.GetRect().left + 2, list.GetRect().bottom - 1});
    // The leave of the old item comes before the enter of the new one.
    const std::vector<std::pair<std::string, CQuorUIBase*>> expected = {
        {"enter", a}, {"leave", a}, {"enter", b}, {"leave", b}};
    EXPECT_EQ(log.hover, expected);
    EXPECT_EQ(list.GetHotItem(), nullptr);
    EXPECT_EQ(host.calls.size(), afterItems) << "the list's own moves send nothing to the host";
}

// The tree fills its parent exactly, so item coordinates can be compared without an offset. The
// scrollbar it names takes up width only once the content is too tall.
class TreeTest : public PanelFixture {
protected:
    CQuorTreeCtrl& Tree() {
        Build(R"(<root><quortreectrl name="tree" left="0" top="0" width="200" height="300" vspace="10"
                   vscrollbarid="30000"/></root>)",
              {0, 0, 200, 300});
        return Child<CQuorTreeCtrl>(L"tree");
    }
};

// Heights count the rows that are showing, each 20 high with a gap of 10 between rows: two rows
// give 50, three give 80 and four give 110. The first row starts at 10, so the second top-level
// item is at 10 + 30 while the branch is closed.
TEST_F(TreeTest, ClicksOpenAndCloseBranchesAndTheHeightFollows) {
    CQuorTreeCtrl& tree = Tree();
    CQuorUIBase* first = tree.AddItem(nullptr, Box(100, 20), 1);
    CQuorUIBase* second = tree.AddItem(nullptr, Box(100, 20), 2);
    CQuorUIBase* child = tree.AddItem(first, Box(100, 20), 3);
    CQuorUIBase* grandchild = tree.AddItem(child, Box(100, 20), 4);
    // The branch is opened while its parent is still closed. Nothing shows yet, but the state is
    // kept, and so the first click further down reveals two rows at once.
    tree.Expand(child, true);
    EXPECT_EQ(tree.TotalHeight(tree.Root()), 50);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandchild->IsVisible());
    EXPECT_EQ(second->GetRect().top, 10 + 30);

    SelectionLog log;
    tree.SelectionChanged.Connect(&log, &SelectionLog::Changed);
    auto click = [](CQuorUIBase* c) {
        c->OnLButtonDown(0, {c->GetRect().left + 1, c->GetRect().top + 1});
        c->OnLButtonUp(0, {c->GetRect().left + 1, c->GetRect().top + 1});
    };
    // One click both selects the item and opens its branch.
    click(first);
    EXPECT_EQ(tree.TotalHeight(tree.Root()), 110) << "child and its open grandchild";
    tree.Expand(child, false);
    EXPECT_EQ(tree.TotalHeight(tree.Root()), 80);
    EXPECT_TRUE(child->IsVisible());
    EXPECT_EQ(child->GetRect().top, 10 + 30);
    EXPECT_EQ(second->GetRect().top, 10 + 60);
    // Items are stretched to the width of the tree less 10 on each side, whatever their own width
    // of 100.
    EXPECT_EQ(child->GetRect().left, 10);
    EXPECT_EQ(child->GetRect().right, 190);

    // Opening the inner branch again gives the collapse two levels to hide.
    tree.Expand(child, true);
    click(first);
    EXPECT_EQ(tree.TotalHeight(tree.Root()), 50);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandchild->IsVisible()) << "collapsing hides every descendant";
    ASSERT_EQ(log.changes.size(), 1u) << "the second click on the current item only collapses";
    EXPECT_EQ(log.changes[0], std::make_pair(first, static_cast<CQuorUIBase*>(nullptr)));
    EXPECT_EQ(tree.GetCurrentItem(), first);
    // Hiding a row changes only what is shown; its link to its parent stays.
    EXPECT_EQ(tree.FindNode(grandchild)->parentControl, child);

    // Removing an item with children keeps them in the tree: the grandchild is attached to the
    // removed item's parent.
    tree.RemoveChild(child);
    EXPECT_EQ(tree.GetCurrentItem(), first);
    ASSERT_NE(tree.FindNode(grandchild), nullptr) << "children of a removed item move up";
    EXPECT_EQ(tree.FindNode(grandchild)->parentControl, first);
}

TEST_F(TreeTest, ATallTreeScrollsInTenPixelLines) {
    CQuorTreeCtrl& tree = Tree();
    std::vector<CQuorUIBase*> items;
    for (int i = 0; i < 12; ++i) items.push_back(tree.AddItem(nullptr, Box(100, 20), 0));
    // 12 x 30 - 10 = 350 in 300.
    CQuorScrollbar& bar = *tree.GetVScrollbar();
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetScrollInfo().maximum, 50);
    // The items give up the width of the bar in addition to the right margin of 10.
    EXPECT_EQ(items[0]->GetRect().right, 200 - 10 - bar.GetDesignRect().Width());
    tree.OnScroll(ScrollLineDown, 0, &bar);
    // The first row starts at 10, so one line of 10 brings it to 0, and the full range of 50
    // brings it to -40.
    EXPECT_EQ(items[0]->GetRect().top, 0);
    tree.OnScroll(ScrollToEnd, 0, &bar);
    EXPECT_EQ(tree.GetScrollOffset(), 50);
    EXPECT_EQ(items[0]->GetRect().top, -40);
}

// The template decides how an item responds: clickexpand names the part that opens the branch,
// selectpos the part the selection overlay covers, and the empty hotpos makes the hover overlay
// cover the whole item. One test replaces the vspace attribute by searching for its exact text, so
// keep the spelling of both in step.
constexpr char kExTree[] = R"(
<root>
  <quortreectrlex name="tree" left="0" top="0" width="200" height="100" vspace="0" indent="12">
    <SelectedItemStyle name="selection" width="10" height="10"/>
    <ForedItemStyle name="hover" width="10" height="10"/>
    <ItemStyle/>
    <ItemTemplates>
      <ItemTemplate name="row" width="200" height="20" clickexpand="arrow" selectpos="text" hotpos="">
        <quorpanel name="arrow" left="0" top="0" width="20" height="20"/>
        <quorpanel name="text" left="20" top="0" width="100" height="20"/>
      </ItemTemplate>
    </ItemTemplates>
  </quortreectrlex>
</root>)";

// Key selections are logged apart from selection changes, so a test can tell whether the keyboard
// caused a change.
struct ExLog : sigslot::has_slots<> {
    std::vector<std::pair<CTreeItem*, CTreeItem*>> changes;
    std::vector<CTreeItem*> keys;
    void Changed(CTreeItem* now, CTreeItem* before) { changes.emplace_back(now, before); }
    void Key(CTreeItem* item) { keys.push_back(item); }
};

class TreeExTest : public PanelFixture {
protected:
    // The log is connected after the controls are built, so it holds only what happens from then
    // on. Tests may pass their own XML as long as it names a tree the same way.
    CQuorTreeCtrlEx& Tree(const char* xml = kExTree) {
        Build(xml, {0, 0, 200, 100});
        auto& tree = Child<CQuorTreeCtrlEx>(L"tree");
        tree.SelectionChanged.Connect(&log, &ExLog::Changed);
        tree.KeySelectionChanged.Connect(&log, &ExLog::Key);
        return tree;
    }
    ExLog log;
};

TEST_F(TreeExTest, ItemsComeFromTemplatesWithOverlaysAndIndentation) {
    CQuorTreeCtrlEx& tree = Tree();
    ASSERT_NE(tree.GetSelectionOverlay(), nullptr);
    EXPECT_EQ(tree.GetSelectionOverlay()->GetKind(), KindItemPart);
    EXPECT_EQ(tree.GetHoverOverlay()->GetKind(), KindItemPartEx);
    EXPECT_EQ(tree.InsertItem(L"no such template", L"x"), nullptr);
    CTreeItem* a = tree.InsertItem(L"row", L"a");
    CTreeItem* b = tree.InsertItem(L"row", L"b");
    // A new item starts collapsed, so its child is hidden and takes no room: b stays at 20,
    // directly below a.
    CTreeItem* a1 = tree.InsertItem(L"row", L"a1", a);
    ASSERT_TRUE(a && b && a1);
    EXPECT_EQ(tree.InsertItem(L"row", L"a"), nullptr) << "keys are unique";
    EXPECT_FALSE(a1->control->IsVisible());
    EXPECT_EQ(b->control->GetRect().top, 20);

    // A click on the expand point opens the branch and selects the item.
    CQuorUIBase* arrow = a->control->FindChild(L"arrow");
    // The arrow is the part named by clickexpand. Opening a puts a1 at 20 and pushes b down to 40.
    arrow->OnLButtonDown(0, {1, 1});
    arrow->OnLButtonUp(0, {1, 1});
    EXPECT_TRUE(a->expanded);
    EXPECT_TRUE(a1->control->IsVisible());
    EXPECT_EQ(a1->control->GetRect().top, 20);
    EXPECT_EQ(b->control->GetRect().top, 40);
    EXPECT_EQ(a1->control->GetRect().left, 0);
    // Indentation moves the parts inside the item, while the item itself still starts at 0 and
    // spans the full width.
    EXPECT_EQ(a1->control->FindChild(L"text")->GetRect().left, 20 + 12) << "one level of indentation";
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(tree.GetSelectionOverlay()->GetRect(), a->control->FindChild(L"text")->GetRect());
    EXPECT_TRUE(tree.GetSelectionOverlay()->IsVisible());

    // A click elsewhere on the item selects without expanding.
    CQuorUIBase* text = a1->control->FindChild(L"text");
    // The point lies in the row of a1, from 20 to 40, and within its indented text, which starts
    // at 32.
    text->OnLButtonDown(0, {40, 25});
    text->OnLButtonUp(0, {40, 25});
    EXPECT_FALSE(a1->expanded);
    EXPECT_EQ(tree.GetSelectedItem(), a1);

    a1->control->OnMouseMove(0, {5, 25});
    EXPECT_EQ(tree.GetHotItem(), a1);
    EXPECT_EQ(tree.GetHoverOverlay()->GetRect(), a1->control->GetRect()) << "no hotpos: the whole item";
    // Three rows of 20 end at 60, so a point at 95 is over the background and ends the hover.
    tree.OnMouseMove(0, {5, 95});
    EXPECT_EQ(tree.GetHotItem(), nullptr);
    EXPECT_FALSE(tree.GetHoverOverlay()->IsVisible());

    // Deleting an item takes its children with it, unlike RemoveChild in the plain tree. The
    // selected item was a1, so the selection goes too, and b moves up to the top.
    tree.DeleteItem(a);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.FindItem(L"a1"), nullptr);
    EXPECT_EQ(b->control->GetRect().top, 0);
}

// The arrows have separate roles: Up and Down move the selection between siblings, and Right and
// Left open and close the selected branch. The codes 0x25 to 0x28 are the virtual keys Left, Up,
// Right and Down.
TEST_F(TreeExTest, KeysMoveAmongSiblingsAndOpenOrCloseTheSelection) {
    CQuorTreeCtrlEx& tree = Tree();
    tree.OnKeyDown(0x28, 0);  // without items nothing happens
    EXPECT_TRUE(log.keys.empty());
    CTreeItem* a = tree.InsertItem(L"row", L"a");
    CTreeItem* b = tree.InsertItem(L"row", L"b");
    CTreeItem* b1 = tree.InsertItem(L"row", L"b1", b);

    tree.OnKeyDown(0x41, 0);  // any key selects the first item
    EXPECT_EQ(tree.GetSelectedItem(), a);
    tree.OnKeyDown(0x26, 0);  // Up on the first: stays
    EXPECT_EQ(tree.GetSelectedItem(), a);
    tree.OnKeyDown(0x28, 0);  // Down
    EXPECT_EQ(tree.GetSelectedItem(), b);
    // Dropping the earlier entries lets the checks below count only what the Right key causes.
    log.changes.clear();
    log.keys.clear();

    tree.OnKeyDown(0x27, 0);  // Right on a collapsed item
    EXPECT_TRUE(b->expanded);
    EXPECT_TRUE(b1->control->IsVisible());
    ASSERT_EQ(log.changes.size(), 1u);
    // Opening by key reports the selection again although it did not move, so the item appears as
    // both new and previous. Handlers must accept such a pair.
    EXPECT_EQ(log.changes[0], std::make_pair(b, b));
    EXPECT_EQ(log.keys, std::vector<CTreeItem*>{b});

    tree.OnKeyDown(0x25, 0);  // Left
    EXPECT_FALSE(b->expanded);
    EXPECT_FALSE(b1->control->IsVisible());

    // An unknown key clears the selection instead of leaving it alone, and the change is reported
    // with null as the new item.
    tree.SelectByKey(L"nothing");
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(log.changes.back(), std::make_pair(static_cast<CTreeItem*>(nullptr), b));
    EXPECT_FALSE(b->selected);
}

TEST_F(TreeExTest, ScrolledToTheEndTheLastItemIsFullyInView) {
    std::string xml = kExTree;
    // The count of 10 is the exact length of the replaced attribute text. If the text were not
    // found, find would return npos and replace would throw.
    xml.replace(xml.find("vspace=\"0\""), 10, "vspace=\"5\" vscrollbarid=\"30000\"");
    CQuorTreeCtrlEx& tree = Tree(xml.c_str());
    // The keys must differ, because a repeated key inserts nothing.
    for (int i = 0; i < 8; ++i) tree.InsertItem(L"row", L"k" + std::to_wstring(i));
    CQuorScrollbar& bar = *tree.GetVScrollbar();
    EXPECT_TRUE(bar.IsVisible());
    tree.OnScroll(ScrollLineDown, 0, &bar);
    // The tree is 100 high, which gives 10.
    EXPECT_EQ(tree.GetScrollOffset(), 10) << "a line is a tenth of the height";
    tree.OnScroll(ScrollToEnd, 0, &bar);
    // The eight rows and seven gaps take 8 x 20 + 7 x 5 = 195, well over the height of 100. At the
    // end of the range the last row must finish inside the view, with less than 10 pixels left
    // below it.
    const UIRect last = tree.RootItems().back()->control->GetRect();
    EXPECT_LE(last.bottom, 100);
    EXPECT_GT(last.bottom, 90);
    // The template is 200 wide, the full width of the tree, so the item has to shrink to make room
    // for the bar.
    EXPECT_EQ(last.right, 200 - bar.GetDesignRect().Width());
}

}  // namespace
