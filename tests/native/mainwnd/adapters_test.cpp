// The adapter list, the start-up address and the popup's placement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/Adapters.h"
#include "mainwnd/PopupPlacement.h"

using namespace fendrel;
using QuorUI::UIRect;

// Checks the adapter list and the popup geometry with plain values, without a window or a real
// network card. Raw adapters go through BuildAdapterList, and its result feeds StartupAddress. The
// placement cases are a table of button position and row height against the expected window and
// tab.
TEST(Adapters, KeepTheLastAddressAndLeaveOutUnaddressedOnes) {
    const std::vector<RawAdapter> raw = {
        {"{A}", "Wired", {0x00, 0x1a, 0x2b, 0xc3, 0xd4, 0xe5}, {"10.0.0.5", "192.168.1.7"}},
        {"{B}", "Unplugged", {0x02, 0, 0, 0, 0, 1}, {"0.0.0.0"}},
        {"{C}", "Short address", {0xff, 0x0a}, {"172.16.0.9"}},
    };
    const std::vector<AdapterInfo> list = BuildAdapterList(raw);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ipv4, "192.168.1.7");
    EXPECT_EQ(list[0].mac, "00-1a-2b-c3-d4-e5");
    EXPECT_EQ(list[0].name, "{A}");
    EXPECT_EQ(list[0].description, "Wired");
    EXPECT_EQ(list[1].mac, "ff-0a");

    EXPECT_EQ(StartupAddress(list), "192.168.1.7");
    EXPECT_EQ(StartupAddress(BuildAdapterList({{"{B}", "Unplugged", {}, {"0.0.0.0"}}})), "0.0.0.0");
    EXPECT_EQ(StartupAddress({}), "0.0.0.0");
    // An entry with an empty address gives the same fallback as an empty list.
    EXPECT_EQ(StartupAddress({AdapterInfo{"{D}", "No address", "", ""}}), "0.0.0.0");
}

TEST(PopupPlacement, StaysOnTheScreenWithTheTabOverTheButton) {
    const UIRect work{0, 0, 1024, 728};
    const int tab = 42;
    struct Case {
        const char* what;
        // A button at 100 to 142 is passed as 142 to 184, so its real top is the anchor's top less
        // the 42 of the tab.
        UIRect anchor;  // the button moved down by its height
        int rows;
        UIRect window;
        int tabLeft, tabTop;
        bool tabAtBottom;
    } cases[] = {
        {"room everywhere, no rows", {100, 142, 146, 184}, 0, {99, 100, 429, 246}, 0, 0, false},
        {"two rows of 50", {100, 142, 146, 184}, 100, {99, 100, 429, 328}, 0, 0, false},
        {"many rows stop at 500", {100, 142, 146, 184}, 900, {99, 100, 429, 600}, 0, 0, false},
        {"right edge: moved left", {960, 142, 1006, 184}, 0, {694, 100, 1024, 246}, 265, 0, false},
        {"bottom edge: opens upwards", {100, 642, 146, 684}, 100, {99, 414, 429, 642}, 0, 186, true},
        {"both edges", {960, 642, 1006, 684}, 0, {694, 496, 1024, 642}, 265, 104, true},
        {"above the screen: raised to 0", {100, 10, 146, 52}, 0, {99, 0, 429, 146}, 0, 0, false},
    };
    for (const Case& c : cases) {
        // With the anchor at 960 the window would start at 959 and end at 1289, beyond 1024. It
        // moves left to 694 and the tab moves right by 959 - 694 = 265. Opening upwards, a window
        // 228 high has its tab at 228 - 42 = 186.
        const PopupPlacement p = ComputePopupPlacement(c.anchor, c.rows, work, tab);
        EXPECT_EQ(p.window, c.window) << c.what;
        EXPECT_EQ(p.tabLeft, c.tabLeft) << c.what;
        EXPECT_EQ(p.tabTop, c.tabTop) << c.what;
        EXPECT_EQ(p.tabAtBottom, c.tabAtBottom) << c.what;
        // The tab covers the button: its left edge is one pixel left of it.
        EXPECT_EQ(p.window.left + p.tabLeft, c.anchor.left - 1) << c.what;
    }
}
