// Header: columns and splitters from the skin element, and resizing by
// dragging a splitter within the column's limits.
#include <gtest/gtest.h>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorHeadCtrl.h"

using namespace QuorUI;

namespace {

struct Resized : sigslot::has_slots<> {
    void On(int column, CQuorHeadCtrl*) { columns.push_back(column); }
    std::vector<int> columns;
};

struct DragCase {
    const char* name;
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
    head.SetRect({10, 5, 410, 35});
    Resized resized;
    head.ColumnResized.Connect(&resized, &Resized::On);

    CQuorUIBase* splitter = head.GetColumn(0)->splitter;
    ASSERT_EQ(splitter->GetRect(), (UIRect{104, 5, 110, 35}));
    splitter->OnLButtonDown(0, {107, 20});
    splitter->OnMouseMove(0, {107 + c.dx / 2, 20});
    splitter->OnMouseMove(0, {107 + c.dx, 20});
    splitter->OnLButtonUp(0, {107 + c.dx, 20});
    // Moves after the release do nothing.
    splitter->OnMouseMove(0, {107 + c.dx + 40, 20});

    EXPECT_EQ(head.GetColumnWidth(0), c.width);
    EXPECT_EQ(resized.columns.empty(), !c.signalled);
    // The next column follows the new width.
    EXPECT_EQ(head.GetColumn(1)->container->GetRect().left, 10 + c.width);
    EXPECT_EQ(head.GetColumn(0)->container->GetRect(), (UIRect{10, 5, 10 + c.width - 6, 35}));
}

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
    second->OnMouseMove(0, {260, 10});
    EXPECT_EQ(head.GetColumnWidth(1), 100);
    EXPECT_TRUE(resized.columns.empty());
    EXPECT_EQ(head.GetTotalWidth(), 200);
    EXPECT_EQ(head.GetColumn(2), nullptr);
    EXPECT_FALSE(head.SetColumnWidth(5, 10));
}

}  // namespace
