// Pixels of the gallery's device list (template 930) under Wine: header,
// splitter rules, row lines, the selected and hover overlays and the cells'
// text, painted into a memory surface from the skin embedded in the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorHeadCtrl.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/Image.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/skin/Utf.h"

using namespace QuorUI;

namespace {

constexpr UIColor kWhite = MakeColor(255, 255, 255);
constexpr UIColor kLine = MakeColor(228, 231, 236);
constexpr UIColor kHeader = MakeColor(247, 248, 250);
constexpr UIColor kSelected = MakeColor(228, 240, 252);
constexpr UIColor kHover = MakeColor(242, 247, 253);

// A pixel of the painted window and the colour it must have.
struct PixelCase {
    int x, y;
    UIColor color;
    const char* what;
};

struct CellWriter : sigslot::has_slots<> {
    void OnRowCreated(void*, void* value, std::vector<CQuorUIBase*>& controls) {
        const auto n = reinterpret_cast<std::uintptr_t>(value);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (CQuorUIBase* cell = controls[i]->FindChild(L"cell")) {
                cell->SetText(L"设备" + std::to_wstring(n) + L"-" + std::to_wstring(i));
            }
        }
    }
};

class ListPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(skin.Load());
        wnd = skin.MakeWindow(L"gallerylist");
        ASSERT_TRUE(wnd);
        list = dynamic_cast<CQuorListView*>(gallery::Root(*wnd).FindChild(L"data_view"));
        ASSERT_NE(list, nullptr);
        list->RowCreated.Connect(&writer, &CellWriter::OnRowCreated);
    }

    void Paint() {
        ASSERT_TRUE(gallery::PaintWindow(*wnd, back));
        if (const char* dir = std::getenv("FENDREL_SHOT_DIR")) {
            SaveSurfacePng(back, Utf8ToWide(dir) + L"/listview-" +
                                     Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                     L".png");
        }
    }

    // Pixels in a rectangle that differ from the colour.
    int Differing(const UIRect& r, UIColor color) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += back.ColorAt(x, y) != color ? 1 : 0;
        }
        return n;
    }

    gallery::GallerySkin skin;
    WindowPtr wnd{nullptr, [](CQuorWnd*) {}};
    CQuorListView* list = nullptr;
    CellWriter writer;
    UISurface back;
};

TEST_F(ListPixels, HeaderRowsAndOverlaysAreWhereTheSkinPutsThem) {
    for (int i = 0; i < 4; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
    list->SelectItem(1, true);
    // The mouse over row 2's SN cell.
    const CQuorListView::Row* hovered = list->GetItem(2);
    hovered->controls[1]->OnMouseMove(0, {hovered->rect.left + 150, hovered->rect.top + 10});
    Paint();

    // The list sits at (16, 48), 568 x 296; the header is 32 high and the rows 40.
    const int top = 48, rows = 48 + 32, right = 16 + 568;
    const PixelCase cases[] = {
        {8, 100, kWhite, "window left of the list"},
        {right - 4, top + 4, kHeader, "header background"},
        {right - 4, top + 31, kLine, "header's bottom rule"},
        {16 + 120 - 3, top + 16, kLine, "splitter rule after the first column"},
        {16 + 120 - 3, top + 4, kHeader, "above the splitter rule"},
        {right - 4, rows + 20, kWhite, "row 0"},
        {right - 4, rows + 39, kLine, "row 0's bottom line"},
        {right - 4, rows + 40 + 20, kSelected, "selected row 1"},
        {right - 4, rows + 80 + 20, kHover, "hovered row 2"},
        {right - 4, rows + 120 + 20, kWhite, "row 3"},
        {right - 4, rows + 160 + 20, kWhite, "below the rows"},
        {right - 4, rows + 160 + 39, kWhite, "no line below the last row"},
    };
    for (const PixelCase& c : cases) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.what;

    // Text: the column titles and every row's cells draw something.
    EXPECT_GT(Differing({16 + 10, top + 8, 16 + 100, top + 24}, kHeader), 10) << "first column's title";
    EXPECT_GT(Differing({16 + 10, rows + 10, 16 + 100, rows + 30}, kWhite), 10) << "row 0's first cell";
    EXPECT_GT(Differing({16 + 130, rows + 50, 16 + 220, rows + 70}, kSelected), 10) << "selected row's SN cell";
    EXPECT_EQ(Differing({16 + 10, rows + 170, 16 + 500, rows + 190}, kWhite), 0) << "nothing below the rows";
}

TEST_F(ListPixels, ScrolledRowsStayBelowTheHeader) {
    for (int i = 0; i < 12; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
    ASSERT_NE(list->GetVScrollbar(), nullptr);
    ASSERT_TRUE(list->GetVScrollbar()->IsVisible());
    // 480 of rows and 32 of header in 296.
    EXPECT_EQ(list->GetVScrollbar()->GetScrollInfo().maximum, 480 + 32 - 296);
    list->SelectItem(0, true);
    list->OnScroll(ScrollLineDown, 0, list->GetVScrollbar());
    list->OnScroll(ScrollLineDown, 0, list->GetVScrollbar());
    Paint();
    // Row 0 now starts 20 pixels under the header: its last 20 pixels show.
    const int top = 48, rows = 48 + 32;
    EXPECT_EQ(back.ColorAt(300, top + 31), kLine) << "header's rule is not covered";
    EXPECT_EQ(back.ColorAt(300, top + 16 + 0), kHeader) << "header's background is not covered";
    EXPECT_EQ(back.ColorAt(300, rows + 10), kSelected) << "rest of the selected row 0";
    EXPECT_EQ(back.ColorAt(300, rows + 19), kLine) << "row 0's bottom line";
    EXPECT_EQ(back.ColorAt(300, rows + 30), kWhite) << "row 1";
    // The scrollbar's thumb is drawn at the top of the bar, beside the rows.
    EXPECT_GT(Differing({16 + 568 - 10, top, 16 + 568, top + 20}, kWhite), 0) << "scrollbar";
}

TEST_F(ListPixels, RowsScrolledOutOfViewGiveBackTheirSurfaces) {
    // Every painted control keeps a surface; scrolled through, 400 rows of
    // five cells would hold thousands.
    list->SetBatch(true);
    for (int i = 0; i < 400; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
    list->SetBatch(false);
    ASSERT_NE(list->GetVScrollbar(), nullptr);
    const int page = list->GetVScrollbar()->GetScrollInfo().page;
    for (int position = 0; position <= 400 * 40; position += page) {
        list->OnScroll(ScrollThumbTrack, position, list->GetVScrollbar());
        Paint();
    }
    auto holds = [](const CQuorUIBase& c) { return c.GetSurface() != nullptr && c.GetSurface()->IsValid(); };
    int withSurface = 0;
    for (int i = 0; i < list->GetRowCount(); ++i) {
        for (const CQuorUIBase* control : list->GetItem(i)->controls) withSurface += holds(*control) ? 1 : 0;
    }
    // The last page: 296 - 32 pixels of 40-pixel rows, so at most 8 rows.
    EXPECT_GT(withSurface, 0);
    EXPECT_LE(withSurface, 8 * 5);
    // And the last rows are painted.
    EXPECT_GT(Differing({16 + 10, 48 + 296 - 30, 16 + 100, 48 + 296 - 12}, kWhite), 10);
}

struct AdapterWriter : sigslot::has_slots<> {
    void OnRowCreated(void*, void* value, std::vector<CQuorUIBase*>& controls) {
        const auto n = reinterpret_cast<std::uintptr_t>(value);
        controls[0]->FindChild(L"name")->SetText(L"网卡 " + std::to_wstring(n));
        controls[0]->FindChild(L"address")->SetText(L"192.168.1." + std::to_wstring(n));
    }
};

TEST_F(ListPixels, FullViewRowsWithoutAHeaderSpanTheListUnderTheScrollbar) {
    WindowPtr nics = skin.MakeWindow(L"gallerynics");
    ASSERT_TRUE(nics);
    auto* nicList = dynamic_cast<CQuorListView*>(gallery::Root(*nics).FindChild(L"nic_list"));
    ASSERT_NE(nicList, nullptr);
    AdapterWriter adapters;
    nicList->RowCreated.Connect(&adapters, &AdapterWriter::OnRowCreated);
    for (int i = 0; i < 7; ++i) nicList->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
    nicList->SelectItem(1, true);
    ASSERT_TRUE(nicList->GetVScrollbar()->IsVisible());  // 350 in 254
    wnd = std::move(nics);
    Paint();

    // The list: (17, 49), 366 x 254 inside a 1-pixel frame; rows 50 high;
    // the scrollbar takes the right 10 pixels.
    const int left = 17, top = 49, right = 17 + 366, bar = right - 10;
    const PixelCase cases[] = {
        {16, 100, kLine, "frame's left edge"},
        {right, 100, kLine, "frame's right edge"},
        {bar - 2, top + 20, kWhite, "row 0"},
        {bar - 2, top + 49, kLine, "row 0's line"},
        {left, top + 70, kSelected, "selected row 1 at the list's left edge"},
        {bar - 2, top + 70, kSelected, "selected row 1 at the scrollbar"},
        {bar - 2, top + 99, kLine, "row 1's line over the overlay"},
        {bar - 2, top + 120, kWhite, "row 2"},
    };
    for (const PixelCase& c : cases) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.what;
    // Both lines of text of row 1: the name above, the address below.
    EXPECT_GT(Differing({left + 12, top + 50 + 8, left + 100, top + 50 + 24}, kSelected), 10) << "name";
    EXPECT_GT(Differing({left + 12, top + 50 + 28, left + 100, top + 50 + 42}, kSelected), 10) << "address";
}

}  // namespace
