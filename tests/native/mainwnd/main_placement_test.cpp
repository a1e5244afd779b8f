// What the main window remembers between runs, without a window: state.ini
// read back (bad values are missing ones), written and kept beside other
// keys; the minimum size; a place off every screen brought back.
#include "mainwnd/MainPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "runtime/UserState.h"

namespace {

using namespace fendrel;
using QuorUI::UIRect;

// Puts the given lines under a [WINDOW] header. Each key has to bring its own newline, since
// nothing is added between or after them.
std::string Window(const std::string& keys) {
    return "[WINDOW]\n" + keys;
}

// Runs each text through UserState and ReadMainPlacement. The file holds a corner and a size, the
// result holds edges: LEFT=120 with WIDTH=1000 gives right 1120, TOP=80 with HEIGHT=640 gives
// bottom 720.
TEST(MainPlacement, ReadFromStateIni) {
    struct Case {
        // A std::string and not a char pointer, because the last case has NUL bytes inside it and
        // needs its explicit length of 6.
        std::string text;
        bool found;
        UIRect rect;
        bool maximised;
    };
    // The accepted rows also fix the syntax: key names match in either case, 0x10 reads as 16, and
    // a negative LEFT is valid. A bad MAXIMISED costs only that flag, the rectangle stays. A 3 by
    // 4 window is returned as stored, so the minimum size is not applied while reading.
    const Case cases[] = {
        {Window("LEFT=120\nTOP=80\nWIDTH=1000\nHEIGHT=640\nMAXIMISED=0\n"), true, {120, 80, 1120, 720}, false},
        {Window("left=-1700\ntop=0x10\nwidth=900\nheight=600\nmaximised=1\n"), true, {-1700, 16, -800, 616}, true},
        {Window("LEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nMAXIMISED=yes\n"), true, {1, 2, 4, 6}, false},
        // Damaged or missing values: no placement, the window opens centred.
        {Window("LEFT=120\nTOP=80\nWIDTH=1000\n"), false, {}, false},
        {Window("LEFT=abc\nTOP=80\nWIDTH=1000\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=120\nTOP=80\nWIDTH=0\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=120\nTOP=80\nWIDTH=-800\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=120\nTOP=80\nWIDTH=99999\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=-40000\nTOP=80\nWIDTH=800\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=120.5\nTOP=80\nWIDTH=800\nHEIGHT=640\n"), false, {}, false},
        {Window("LEFT=99999999999999999999\nTOP=80\nWIDTH=800\nHEIGHT=640\n"), false, {}, false},
        {"[MAIN]\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", false, {}, false},
        {"", false, {}, false},
        {std::string("\xff\xfe[\0W\0", 6), false, {}, false},
    };
    for (const Case& c : cases) {
        const auto placement = ReadMainPlacement(UserState(c.text));
        // ASSERT and not EXPECT: the lines below dereference the placement, which must not happen
        // when one was expected but is missing.
        ASSERT_EQ(placement.has_value(), c.found) << c.text;
        if (!placement) continue;
        EXPECT_EQ(placement->rect, c.rect) << c.text;
        EXPECT_EQ(placement->maximised, c.maximised) << c.text;
    }
}

// Three outcomes, not two: on, off, and nothing usable stored. Only 1 and 0 count as values here;
// 2, "on" and a missing key all give the empty optional, which is distinct from false.
TEST(MainPlacement, AutoRefreshToggle) {
    const struct {
        const char* text;
        std::optional<bool> on;
    } cases[] = {
        {"[MAIN]\nAUTO_REFRESH=1\n", true},
        {"[MAIN]\nAUTO_REFRESH=0\n", false},
        {"[MAIN]\nAUTO_REFRESH=2\n", {}},
        {"[MAIN]\nAUTO_REFRESH=on\n", {}},
        {"[MAIN]\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAutoRefresh(UserState(c.text)), c.on) << c.text;
}

// The adapter view: an adapter's address, or every adapter (empty) for
// anything else.
TEST(MainPlacement, AdapterView) {
    const struct {
        const char* text;
        const char* view;
    } cases[] = {
        {"[MAIN]\nADAPTER=10.78.0.1\n", "10.78.0.1"},
        {"[main]\nadapter= 10.79.0.1 \n", "10.79.0.1"},
        {"[MAIN]\nADAPTER=\n", ""},
        {"[MAIN]\nADAPTER=0.0.0.0\n", ""},
        {"[MAIN]\nADAPTER=eth0\n", ""},
        {"[MAIN]\nADAPTER=10.78.0.256\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAdapterView(UserState(c.text)), c.view) << c.text;
    // Each read goes through Serialise and a fresh UserState, so it is the written text that is
    // checked. The empty view must replace the earlier address, and AUTO_REFRESH in the same
    // section must outlast both writes.
    UserState state("[MAIN]\nAUTO_REFRESH=1\n");
    WriteAdapterView(state, "10.78.0.1");
    EXPECT_EQ(ReadAdapterView(UserState(state.Serialise())), "10.78.0.1");
    WriteAdapterView(state, "");
    EXPECT_EQ(ReadAdapterView(UserState(state.Serialise())), "");
    EXPECT_EQ(ReadAutoRefresh(UserState(state.Serialise())), true);
}

TEST(MainPlacement, WrittenAndReadBackBesideOtherKeys) {
    // Starts with a broken LEFT, which the write has to replace: if it still counted, the read
    // back would give no placement. The folder value has backslashes and UTF-8 bytes that must
    // come through unchanged.
    UserState state("[PROVISION]\nLIST_FOLDER=D:\\lists\\\xe6\x89\xb9\xe6\xac\xa1\n[WINDOW]\nLEFT=junk\n");
    WriteMainPlacement(state, {{-10, 20, 990, 660}, true});
    WriteAutoRefresh(state, true);
    const UserState back(state.Serialise());
    const auto placement = ReadMainPlacement(back);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->rect, (UIRect{-10, 20, 990, 660}));
    EXPECT_TRUE(placement->maximised);
    EXPECT_EQ(ReadAutoRefresh(back), true);
    EXPECT_EQ(back.Text("provision", "list_folder"), "D:\\lists\\\xe6\x89\xb9\xe6\xac\xa1");
}

TEST(MainPlacement, SavedToAFolderMadeForIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fendrel-state-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The "Fendrel" folder is deliberately not created here, so Save has to make it.
    const std::string path = (dir / "Fendrel" / "state.ini").string();
    UserState state;
    WriteAutoRefresh(state, false);
    ASSERT_TRUE(state.Save(path));
    // Compared with false, so a value must be present: an empty optional is not equal to false.
    // The bare EXPECT_FALSE below tests the reverse, that no value was found.
    EXPECT_EQ(ReadAutoRefresh(UserState::Load(path)), false);
    // A file that cannot be read is an empty state; one that cannot be
    // written says so.
    EXPECT_FALSE(ReadAutoRefresh(UserState::Load((dir / "none.ini").string())));
    // Two folder levels are missing here, against one above, and Save reports failure.
    EXPECT_FALSE(state.Save((dir / "no" / "such" / "state.ini").string()));
    EXPECT_FALSE(state.Save(""));
    std::filesystem::remove_all(dir);
}

// The top left corner stays and only a side that is too short grows, each on its own: 300 by 200
// at (100, 50) ends at 100 + 800 = 900 and 50 + 520 = 570, while a width of 1000 is kept.
TEST(MainPlacement, MinimumSize) {
    EXPECT_EQ(ClampToMinimum({100, 50, 400, 250}, {800, 520}), (UIRect{100, 50, 900, 570}));
    EXPECT_EQ(ClampToMinimum({100, 50, 1100, 250}, {800, 520}), (UIRect{100, 50, 1100, 570}));
    EXPECT_EQ(ClampToMinimum({100, 50, 1100, 750}, {800, 520}), (UIRect{100, 50, 1100, 750}));
}

TEST(MainPlacement, OffEveryScreenBroughtBack) {
    const UIRect primary{0, 0, 1600, 960};   // a task bar at the bottom
    const UIRect left{-1280, 100, 0, 1124};  // a second screen on the left
    // The primary comes first in the list, and a window that touches neither screen lands there.
    const std::vector<UIRect> screens{primary, left};
    const QuorUI::UISize minimum{800, 520};
    struct Case {
        const char* what;
        UIRect rect;
        UIRect expected;
    };
    // A rectangle that can stay is returned unchanged, even if partly off: 1600 - 1480 = 120
    // visible pixels are enough, 1600 - 1540 = 60 are not. One that is moved keeps its size and is
    // centred: (1600 - 800) / 2 = 400 and (960 - 520) / 2 = 220. Too large a window is cut to the
    // screen. The last case is centred on the second screen, which it overlaps: -1280 + 240 =
    // -1040 and 100 + 252 = 352.
    const Case cases[] = {
        {"on the primary", {100, 100, 900, 620}, {100, 100, 900, 620}},
        {"on the second screen", {-1200, 300, -400, 820}, {-1200, 300, -400, 820}},
        {"mostly off the right edge, its caption still to grab", {1480, 200, 2280, 720}, {1480, 200, 2280, 720}},
        {"across both screens", {-400, 200, 400, 720}, {-400, 200, 400, 720}},
        // The second screen is gone, or the window was dragged away.
        {"where a screen used to be", {2000, 100, 2800, 620}, {400, 220, 1200, 740}},
        {"caption above the top", {100, -600, 900, -80}, {400, 220, 1200, 740}},
        {"only its caption's right end on the screen", {1540, 100, 2340, 620}, {400, 220, 1200, 740}},
        {"under the task bar", {100, 950, 900, 1470}, {400, 220, 1200, 740}},
        {"off, larger than the screen it was on", {-1400, -900, 2200, 1400}, {0, 0, 1600, 960}},
        {"its caption above the second screen", {-900, 50, -100, 570}, {-1040, 352, -240, 872}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BringOnScreen(c.rect, screens, minimum, 32), c.expected) << c.what;
    }
    // A screen smaller than the minimum: the minimum, at its top left.
    EXPECT_EQ(BringOnScreen({3000, 0, 3800, 520}, {{0, 0, 640, 480}}, minimum, 32), (UIRect{0, 0, 800, 520}));
    // With no screens there is nothing to place it on, so the rectangle comes back as it was.
    EXPECT_EQ(BringOnScreen({3000, 0, 3800, 520}, {}, minimum, 32), (UIRect{3000, 0, 3800, 520}));
}

}  // namespace
