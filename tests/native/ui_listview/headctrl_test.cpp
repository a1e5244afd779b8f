// Header: columns and splitters from the skin element, and resizing by
// dragging a splitter within the column's limits.
#include <gtest/gtest.h>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorHeadCtrl.h"

using namespace QuorUI;

namespace {

// Builds headers from XML strings and drives them by calling the mouse handlers of their splitters
// and title containers directly, with no real window. Small receiver structs connect to the
// header's signals and record the reported column numbers. The tests then compare those records
// with the column widths, rectangles and sort pictures the header ends up with. A header must be
// parsed and given its rectangle before its splitters have positions to press.
struct Resized : sigslot::has_slots<> {
    void On(int column, CQuorHeadCtrl*) { columns.push_back(column); }
    std::vector<int> columns;
};

struct DragCase {
    const char* name;
    // Pasted into the first column's XML tag, so it must be valid attribute text or empty.
    const char* item;  // attributes of the dragged (first) column
    int dx;
    int width;  // after the drag
    bool signalled;
};

class HeaderDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(HeaderDrag, DraggingASplitterResizesItsColumnWithinItsLimits) {
    const DragCase& c = GetParam();
    fendrel_test::RecordingBridge bridge;
    const std::string xml =
        std::string(R"(<quorheadctrl width="400" height="30"><splitbutton width="6" height="30"/>)") +
        R"(<Columns><item width="100" )" + c.item + R"(/><item width="120"/></Columns></quorheadctrl>)";
    fendrel_test::XmlElement element(xml.c_str());
    CQuorHeadCtrl head;
    head.SetHost(fendrel_test::FakeHost());
    head.ParseAttributes(element.Reader());
    // The origin is off zero, so a mix-up of header and window coordinates shows in the rectangles
    // below.
    head.SetRect({10, 5, 410, 35});
    Resized resized;
    head.ColumnResized.Connect(&resized, &Resized::On);

    CQuorUIBase* splitter = head.GetColumn(0)->splitter;
    // The splitter takes the last 6 pixels of its column: 10 + 100 - 6 = 104 up to 110.
    ASSERT_EQ(splitter->GetRect(), (UIRect{104, 5, 110, 35}));
    splitter->OnLButtonDown(0, {107, 20});
    // Two moves show that the width follows the distance from the press and does not add up per
    // move. With dx 30 the moves are 15 and 30 from the press, and the result is 130, not 145.
    splitter->OnMouseMove(0, {107 + c.dx / 2, 20});
    splitter->OnMouseMove(0, {107 + c.dx, 20});
    splitter->OnLButtonUp(0, {107 + c.dx, 20});
    // Moves after the release do nothing.
    splitter->OnMouseMove(0, {107 + c.dx + 40, 20});

    EXPECT_EQ(head.GetColumnWidth(0), c.width);
    // Only whether a signal came is checked, not how many, since one drag makes several moves.
    EXPECT_EQ(resized.columns.empty(), !c.signalled);
    // The next column follows the new width.
    EXPECT_EQ(head.GetColumn(1)->container->GetRect().left, 10 + c.width);
    // The title stops where the splitter begins, so at width 130 it runs from 10 to 134. At the
    // smallest width, 6, it is empty.
    EXPECT_EQ(head.GetColumn(0)->container->GetRect(), (UIRect{10, 5, 10 + c.width - 6, 35}));
}

// The requested width is 100 + dx before limits: -80 asks for 20 and min raises it to 50, while
// -200 asks for -100 and is held at the splitter's own 6 pixels. A locked column keeps 100 and
// sends no signal, even when it also has a min.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderDrag,
                         ::testing::Values(DragCase{"Wider", "", 30, 130, true},
                                           DragCase{"NarrowerStopsAtMin", R"(min="50")", -80, 50, true},
                                           DragCase{"MinZeroStillKeepsTheSplitter", R"(min="0")", -200, 6, true},
                                           DragCase{"NoLimitKeepsTheSplitter", "", -200, 6, true},
                                           DragCase{"WiderStopsAtMax", R"(max="150")", 90, 150, true},
                                           DragCase{"LockedDoesNotMove", R"(lock="true")", -50, 100, false},
                                           DragCase{"LockedDoesNotGrow", R"(lock="true" min="20")", 50, 100, false}),
                         [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST(Header, MovesOverASplitterWithoutAPressChangeNothing) {
    fendrel_test::RecordingBridge bridge;
    fendrel_test::XmlElement element(
        R"(<quorheadctrl width="300" height="30"><Columns><item width="100"/><item width="100"/></Columns></quorheadctrl>)");
    CQuorHeadCtrl head;
    head.ParseAttributes(element.Reader());
    head.SetRect({0, 0, 300, 30});
    Resized resized;
    head.ColumnResized.Connect(&resized, &Resized::On);
    // Without a splitter template the splitters have no width.
    CQuorUIBase* second = head.GetColumn(1)->splitter;
    EXPECT_EQ(second->GetRect(), (UIRect{200, 0, 200, 30}));
    second->OnMouseMove(0, {150, 10});
    // A press on one splitter does not drag another.
    head.GetColumn(0)->splitter->OnLButtonDown(0, {100, 10});
    // The first splitter is still pressed here, so the drag state must belong to the pressed
    // splitter and not to the header as a whole.
    second->OnMouseMove(0, {260, 10});
    EXPECT_EQ(head.GetColumnWidth(1), 100);
    EXPECT_TRUE(resized.columns.empty());
    EXPECT_EQ(head.GetTotalWidth(), 200);
    EXPECT_EQ(head.GetColumn(2), nullptr);
    EXPECT_FALSE(head.SetColumnWidth(5, 10));
}

struct Clicked : sigslot::has_slots<> {
    void On(int column, CQuorHeadCtrl*) { columns.push_back(column); }
    std::vector<int> columns;
};

// The picture in the title's "sort" image attribute.
std::wstring SortPicture(const CQuorHeadCtrl& head, int column) {
    const CQuorUIBase* title = head.GetColumn(column)->container;
    for (std::size_t i = 0; i < title->DrawAttributeCount(); ++i) {
        const DrawAttribute* a = title->DrawAttributeAt(i);
        // The kind is tested first because the cast to ImageAttribute is unchecked.
        if (a->kind == DrawKind::Image && a->name == L"sort") return static_cast<const ImageAttribute*>(a)->picfile;
    }
    // Differs from the empty string, which means the image exists but shows no picture.
    return L"(none)";
}

TEST(Header, ClicksOnSortableTitlesAreReportedAndTheOrderShows) {
    fendrel_test::RecordingBridge bridge;
    fendrel_test::XmlElement element(
        R"(<quorheadctrl width="300" height="30" sortascimage="up" sortdescimage="down"><Columns>)"
        R"(<item name="ip" width="100" sortable="true"><ItemTemplate><image name="sort" state="all" picfile=""/></ItemTemplate></item>)"
        R"(<item name="ops" width="100"><ItemTemplate><image name="sort" state="all" picfile=""/></ItemTemplate></item>)"
        R"(<item name="mac" width="100" sortable="true"><ItemTemplate><image name="sort" state="all" picfile=""/></ItemTemplate></item>)"
        R"(</Columns></quorheadctrl>)");
    CQuorHeadCtrl head;
    head.ParseAttributes(element.Reader());
    head.SetRect({0, 0, 300, 30});
    Clicked clicked;
    head.ColumnClicked.Connect(&clicked, &Clicked::On);
    // Calls the title's handler whatever x is, so a release outside the title can be simulated.
    // Titles are 100 wide from 0, which puts x = 150 outside column 0.
    const auto release = [&](int column, int x) { head.GetColumn(column)->container->OnLButtonUp(0, {x, 10}); };
    release(2, 250);
    release(1, 150);  // not sortable
    release(0, 150);  // pressed on the first title, released over the second: no click
    release(0, 50);
    // The second of two quick clicks arrives as a double click.
    head.GetColumn(0)->container->OnLButtonDblClk(0, {50, 10});
    EXPECT_EQ(clicked.columns, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(head.FindColumn(L"mac"), 2);
    EXPECT_EQ(head.FindColumn(L"none"), -1);

    // The sign picks the picture: negative the descending one, positive the ascending one, 0 none.
    // Marking another column clears the earlier mark, as the next checks show.
    head.SetSortIndicator(2, -1);
    EXPECT_EQ(SortPicture(head, 2), L"down");
    EXPECT_EQ(SortPicture(head, 0), L"");
    head.SetSortIndicator(0, 1);
    EXPECT_EQ(SortPicture(head, 0), L"up");
    EXPECT_EQ(SortPicture(head, 2), L"");
    // A clone shows the same order and reports its own clicks.
    auto copy = head.Clone();
    auto& cloned = static_cast<CQuorHeadCtrl&>(*copy);
    EXPECT_EQ(SortPicture(cloned, 0), L"up");
    Clicked fromClone;
    cloned.ColumnClicked.Connect(&fromClone, &Clicked::On);
    cloned.GetColumn(2)->container->OnLButtonUp(0, {250, 10});
    EXPECT_EQ(fromClone.columns, std::vector<int>{2});
    // Still the three clicks from before: the clone's click does not reach the receiver connected
    // to the original.
    EXPECT_EQ(clicked.columns.size(), 3u);
    head.SetSortIndicator(0, 0);
    EXPECT_EQ(SortPicture(head, 0), L"");
    // An order of 0 leaves no sort column, even though the call named column 0.
    EXPECT_EQ(head.GetSortColumn(), -1);
}

}  // namespace
