// Skinned OS windows under Wine with real window messages (and, for a few
// paths, real input through xdotool): the non-client hit test, toolkit
// maximise and restore, minimise and restore, the drop shadow, wheel
// scrolling, keyboard focus order and mouse presses. Screenshots are kept in
// the test's working folder.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/native/ui_window/WindowTestSupport.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/core/Image.h"
#include "ui/core/NcHitTest.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

using namespace QuorUI;

namespace {

// The gallery's buttons as push buttons that count their clicks and, like
// the toolkit's buttons, move the focus on Tab.
class TestButton : public fendrel_test::ProbeControl {
public:
    // The focus change is posted, not sent, so it happens after this handler has returned. A test
    // that sends Tab to a focused button must pump messages before it looks at the focus. With
    // lParam 0, wParam is a direction: 0 for next, 1 for previous.
    void OnKeyDown(unsigned key, unsigned flags) override {
        ProbeControl::OnKeyDown(key, flags);
        if (key == VK_TAB) {
            const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            ::PostMessageW(static_cast<HWND>(GetHost()), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        }
    }
    // The copy has to be a TestButton again: tests cast the controls they find to this type and
    // rely on its Tab handling.
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<TestButton>();
        CopyBaseTo(*copy);
        return copy;
    }
};

// Empties the queue of this thread and returns at once when nothing is left; it does not wait for
// messages still to come. The null window handle takes in messages for every window of the thread,
// so shadows and tooltips are served too.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps messages for a while (real input arrives asynchronously).
void PumpFor(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    // The signed difference still works when the tick count wraps: with end = 5 and a current
    // count of 0xFFFFFFFB it gives 10 milliseconds left, where a plain comparison would end the
    // loop at once.
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        Pump();
        ::Sleep(10);
    }
    // Picks up what arrived during the last sleep.
    Pump();
}

// Pumps messages until `done` holds or `ms` have passed; true when it held.
template <class Done>
bool PumpUntil(Done done, DWORD ms = 3000) {
    const DWORD end = ::GetTickCount() + ms;
    for (;;) {
        Pump();
        if (done()) return true;
        if (static_cast<LONG>(end - ::GetTickCount()) <= 0) return false;
        ::Sleep(10);
    }
}

// The next visible window below `hwnd` in the z-order.
HWND VisibleBelow(HWND hwnd) {
    HWND below = ::GetWindow(hwnd, GW_HWNDNEXT);
    while (below && !::IsWindowVisible(below)) below = ::GetWindow(below, GW_HWNDNEXT);
    return below;
}

// The outer rectangle in screen coordinates, frame included, as a UIRect so that the tests can
// compare and print it.
UIRect WindowRect(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// The casts keep the low 16 bits, so a negative coordinate survives: -5 becomes 0xFFFB, which the
// receiver sign-extends back to -5.
LPARAM ScreenPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The centre of the control in client coordinates, as button and move messages expect. Hit tests
// and wheel messages carry screen coordinates and use ScreenPoint instead.
LPARAM ClientPoint(const CQuorUIBase& c) {
    const UIRect r = c.GetRect();
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// xdotool, a Unix program, started from this Windows process.
bool Xdotool(const std::wstring& args) {
    // The command line lives in a non-const string because CreateProcessW may write into the
    // buffer it is given.
    std::wstring line = L"Z:\\usr\\bin\\xdotool " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // True means that the program was started. Its exit code is not read, and the wait gives up
    // after ten seconds, so callers still have to check the effect of the input.
    return true;
}

// The tooltip window a window owns, or null.
HWND ToolTipOf(HWND owner) {
    struct Search {
        HWND owner;
        HWND tip = nullptr;
    } search{owner};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t cls[64] = {};
            ::GetClassNameW(w, cls, 64);
            if (::lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && ::GetWindow(w, GW_OWNER) == s->owner) s->tip = w;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.tip;
}

// Each test opens one or more windows from the gallery skin and drives them by messages. The
// fixture keeps the handle of the window opened last, and the helpers below work on that one.
class SkinnedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before Load, so that quorbutton elements become TestButtons. The casts and
        // click counts in the tests depend on it.
        skin.Factory().RegisterTag(L"quorbutton", [] { return std::make_unique<TestButton>(); });
        ASSERT_TRUE(skin.Load());
    }
    void TearDown() override {
        // A test may have destroyed its window already and left the old handle behind, hence the
        // IsWindow check. TearDown runs before the members are destroyed, so the window goes while
        // its skin still exists.
        if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
        Pump();
    }
    // Opens a gallery window at a place of its own, shown and painted.
    HWND Open(const wchar_t* id, int x = 200, int y = 150, DWORD extraStyle = 0) {
        hwnd = skin.OpenWindow(id, x, y, extraStyle);
        // Callers wrap Open in ASSERT_TRUE, so a null handle ends the test before the helpers use
        // it.
        if (!hwnd) return nullptr;
        ::ShowWindow(hwnd, SW_SHOW);
        ::UpdateWindow(hwnd);
        Pump();
        return hwnd;
    }
    // Dereferences without a check, so it needs an open window that still has its skin.
    CQuorWnd& Root() { return *GetSkinWindow(hwnd); }
    CQuorUIBase* Find(const wchar_t* name) { return Root().FindChild(name); }
    // Caption parts such as the title and the system buttons belong to the frame, which is not
    // among the root's children, so they are looked up here and not with Find.
    CQuorUIBase* FrameChild(const wchar_t* name) { return Root().GetFrame()->FindChild(name); }
    // x and y count from the outer top left corner of the window, not from the client area. They
    // are turned into screen coordinates because WM_NCHITTEST carries those.
    LRESULT HitAt(int x, int y) {
        const UIRect w = WindowRect(hwnd);
        return ::SendMessageW(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.left + x, w.top + y));
    }
    // Copies the real screen, with the compositor's blending and whatever lies over the area,
    // unlike RenderSkinnedWindow, which draws one window into an image. It returns void because
    // ASSERT_TRUE needs that; a failed assertion leaves this helper but not the calling test.
    void SaveScreen(const UIRect& area, const std::wstring& file, UISurface& out) {
        ASSERT_TRUE(out.Create(area.Width(), area.Height()));
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(static_cast<HDC>(out.NativeDC()), 0, 0, area.Width(), area.Height(), screen, area.left, area.top,
                 SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        SaveSurfacePng(out, file);
    }

    gallery::GallerySkin skin;
    HWND hwnd = nullptr;
};

TEST_F(SkinnedWindow, NonClientAreaIsTheFrame) {
    ASSERT_TRUE(Open(L"gallery_main"));  // resizable, with a caption: borders 1, caption 32
    RECT client{};
    ::GetClientRect(hwnd, &client);
    // With 1-pixel borders and a 32-pixel caption this client size makes the window 480 + 2 = 482
    // wide and 280 + 32 + 1 = 313 high.
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 280);
    const UIRect w = WindowRect(hwnd);
    const int W = w.Width();
    const int H = w.Height();
    // Button positions count back from the right edge, 32 pixels apart from centre to centre. The
    // corner is W - 1, H - 1 because the right and bottom of a window rectangle lie just outside
    // it.
    struct Case {
        int x, y;
        LRESULT hit;
        const char* what;
    } cases[] = {
        {100, 16, HTCAPTION, "caption"},
        {20, 16, HTCAPTION, "the title"},
        {100, 0, HTTOP, "top band, as high as the bottom border"},
        {100, 1, HTCAPTION, "just below it"},
        {W - 16, 16, HTCLOSE, "close button"},
        {W - 48, 16, HTMAXBUTTON, "maximise button"},
        {W - 80, 16, HTMINBUTTON, "minimise button"},
        {0, 100, HTLEFT, "left border"},
        {W - 1, H - 1, HTBOTTOMRIGHT, "corner"},
        {100, 100, HTCLIENT, "client"},
    };
    for (const Case& c : cases) EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.what;
    ::DestroyWindow(hwnd);

    // A dialog frame without a thick frame: no sizing.
    ASSERT_TRUE(Open(L"gallery_dialog"));
    // The same spot gave HTLEFT on the resizable window. HTBORDER keeps Windows from starting a
    // resize there.
    EXPECT_EQ(HitAt(0, 100), HTBORDER);
    EXPECT_EQ(HitAt(100, 16), HTCAPTION);
    ::DestroyWindow(hwnd);
}

TEST_F(SkinnedWindow, FrameDrawsEdgesAndCaptionFromTheWindowText) {
    ASSERT_TRUE(Open(L"gallery_dialog"));
    wchar_t text[128] = {};
    ::GetWindowTextW(hwnd, text, 128);
    EXPECT_STREQ(text, L"\u7f51\u7edc\u8bbe\u7f6e") << "\"@net_setting_all\" resolved and written back";
    UISurface image;
    ASSERT_TRUE(RenderSkinnedWindow(hwnd, image));
    SaveSurfacePng(image, L"frame_dialog.png");
    const int W = image.Width();
    const int H = image.Height();
    EXPECT_EQ(W, 362);
    EXPECT_EQ(H, 233);
    const UIColor accent = MakeColor(38, 133, 227);
    // The frame image's 1-pixel line is soft: a light grey, darker than the client.
    auto isLine = [](UIColor c) { return ColorR(c) >= 220 && ColorR(c) <= 248 && ColorB(c) >= ColorR(c); };
    // Flat areas are compared exactly; the soft line is checked against a range, since its exact
    // shade is not fixed here.
    EXPECT_EQ(image.ColorAt(W / 2, 3), accent) << "caption";
    EXPECT_EQ(image.ColorAt(0, 16), accent) << "left edge beside the caption";
    EXPECT_PRED1(isLine, image.ColorAt(0, 100)) << "left edge below it";
    EXPECT_PRED1(isLine, image.ColorAt(W - 1, 100)) << "right edge";
    EXPECT_PRED1(isLine, image.ColorAt(W / 2, H - 1)) << "bottom edge";
    EXPECT_EQ(image.ColorAt(W / 2, 60), MakeColor(255, 255, 255)) << "client";

    ::SetWindowTextW(hwnd, L"@about_version");
    ::GetWindowTextW(hwnd, text, 128);
    // A text set later goes through the same lookup as the one from the template, and both the
    // window text and the title control in the frame get the result.
    EXPECT_STREQ(text, L"Fendrel 2.2.0.20725");
    EXPECT_EQ(FrameChild(L"syswintitle")->GetText(), L"Fendrel 2.2.0.20725");
    ::SetWindowTextW(hwnd, L"Plain");
    // Text without a leading @ is passed on unchanged.
    EXPECT_EQ(FrameChild(L"syswintitle")->GetText(), L"Plain");
}

TEST_F(SkinnedWindow, ControlsWithTooltipsAreTools) {
    ASSERT_TRUE(Open(L"gallery_dialog"));
    const HWND tip = ToolTipOf(hwnd);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "scan_btn";
    // Lines joined by "\n" break only under a width limit: without one (-1)
    // the tooltip draws its text as a single line. (The bubble's size cannot
    // be asked here: it follows the tip on show.) The e2e run's adapter tip
    // shows the lines.
    EXPECT_GT(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 0);
    Find(L"scan_btn")->SetVisible(false);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0) << "hidden controls have none";
}

TEST_F(SkinnedWindow, WithoutCaptionStyleCaptionAnswersBorder) {
    ASSERT_TRUE(Open(L"gallery_dialog"));
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, ::GetWindowLongPtrW(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION));
    // The style facts are copied when the skin is attached.
    RemoveSkin(hwnd);
    // Attaching again makes the skin read the changed style. With WS_CAPTION gone, the title area
    // and the close button, which answered as caption parts before, turn into plain border.
    ASSERT_TRUE(ApplySkin(skin.Manager(), hwnd, 950));
    EXPECT_EQ(HitAt(100, 16), HTBORDER);
    EXPECT_EQ(HitAt(WindowRect(hwnd).Width() - 16, 16), HTBORDER) << "close";
}

TEST_F(SkinnedWindow, ToolkitMaximiseThenRestoreReturnsTheExactRectangle) {
    ASSERT_TRUE(Open(L"gallery_main", 137, 121));
    ::SetWindowPos(hwnd, nullptr, 137, 121, 503, 331, SWP_NOZORDER);
    // 503x331 differs from the 482x313 the window opens with, so a restore that fell back to the
    // template size would be noticed.
    const UIRect before = WindowRect(hwnd);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    const UIRect work{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};

    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(WindowRect(hwnd), work);
    EXPECT_TRUE(FrameChild(L"btnSysmax")->GetState() & StateChecked) << "shows the restore glyph";
    // One border pixel is lost on each side, hence the 2.
    EXPECT_EQ(Root().GetRect().Width(), work.Width() - 2) << "laid out to the new client area";
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(WindowRect(hwnd), before);
    EXPECT_TRUE(FrameChild(L"btnSysmax")->GetState() & StateUnchecked);

    // A double click on the caption toggles the same way.
    ::SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(before.left + 100, before.top + 16));
    // The second double click is aimed from the work area's corner, because the caption has moved
    // there with the maximised window.
    EXPECT_EQ(WindowRect(hwnd), work);
    ::SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(work.left + 100, work.top + 16));
    EXPECT_EQ(WindowRect(hwnd), before);
}

TEST_F(SkinnedWindow, MinimiseAndRestoreReturnToTheRememberedState) {
    ASSERT_TRUE(Open(L"gallery_main", 150, 130));
    const UIRect before = WindowRect(hwnd);
    CUIWnd* wnd = CUIWnd::FromHandle(hwnd);
    ASSERT_NE(wnd, nullptr);

    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(::IsIconic(hwnd));
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(::IsIconic(hwnd));
    EXPECT_EQ(WindowRect(hwnd), before);
    // SC_RESTORE depends on the state. From minimised it returns to whatever came before, normal
    // or maximised; from maximised it returns to the normal rectangle. The two halves of this test
    // cover both, and the normal rectangle must outlive the detour through minimised.
    EXPECT_FALSE(wnd->IsToolkitMaximised());

    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    const UIRect maximised = WindowRect(hwnd);
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(::IsIconic(hwnd));
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(::IsIconic(hwnd));
    EXPECT_EQ(WindowRect(hwnd), maximised);
    // The rectangle alone would not prove this: the toolkit keeps its own maximised flag, and the
    // next restore and the button's glyph go by that state.
    EXPECT_TRUE(wnd->IsToolkitMaximised());
    EXPECT_TRUE(FrameChild(L"btnSysmax")->GetState() & StateChecked);
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(WindowRect(hwnd), before) << "restore from maximised goes back to normal";
}

TEST_F(SkinnedWindow, ShadowSitsBehindGrownByTheTemplateEdges) {
    ASSERT_TRUE(Open(L"gallery_shadow", 1150, 720));
    ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CWindowShadow* shadow = Root().GetShadow();
    ASSERT_NE(shadow, nullptr) << "\"shadow\" = \"1\" makes one";
    shadow->ShowShadow();
    HWND sw = static_cast<HWND>(shadow->Window());
    PumpUntil([&] { return ::IsWindowVisible(sw) && VisibleBelow(hwnd) == sw; });
    wchar_t cls[64] = {};
    ::GetClassNameW(sw, cls, 64);
    EXPECT_STREQ(cls, L"QuorWindowShadow");
    EXPECT_TRUE(::IsWindowVisible(sw));
    EXPECT_TRUE(::GetWindowLongPtrW(sw, GWL_EXSTYLE) & WS_EX_LAYERED);
    // Template 1 ("shadowWnd"): left 8, top 6, right 8, bottom 10.
    const UIRect host = WindowRect(hwnd);
    EXPECT_EQ(WindowRect(sw), (UIRect{host.left - 8, host.top - 6, host.right + 8, host.bottom + 10}));
    EXPECT_EQ(VisibleBelow(hwnd), sw) << "right behind its host";

    // Moving the window takes the shadow along.
    ::SetWindowPos(hwnd, nullptr, 1100, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(WindowRect(sw).left, 1100 - 8);

    // On screen the shadow blends (a compositor runs on the test display):
    // darker than the desktop beside it, far from an opaque black band.
    PumpFor(500);
    const UIRect now = WindowRect(hwnd);
    UISurface shot;
    SaveScreen({now.left - 40, now.top - 40, now.right + 40, now.bottom + 40}, L"window_shadow.png", shot);
    const UIColor inShadow = shot.ColorAt(40 + now.Width() + 2, 40 + now.Height() / 2);
    const UIColor beside = shot.ColorAt(40 + now.Width() + 30, 40 + now.Height() / 2);
    EXPECT_LT(ColorR(inShadow), ColorR(beside)) << "the shadow darkens what is behind it";
    EXPECT_GT(ColorR(inShadow), 40) << "not opaque black";
    EXPECT_EQ(shot.ColorAt(40 + 100, 40 + 16), MakeColor(38, 133, 227)) << "the caption is drawn over it";

    ::ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(sw));
}

// A program's first window paints without its shadow and tooltip windows;
// they are made when it says so, the shadow behind the shown window and the
// tooltip window with the tools noted meanwhile.
TEST_F(SkinnedWindow, ALeanSkinMakesItsShadowAndTooltipWindowWhenCompleted) {
    {
        const ScopedLeanSkin lean;
        ASSERT_TRUE(Open(L"gallery_dialog"));
    }
    EXPECT_EQ(ToolTipOf(hwnd), nullptr);
    CompleteDeferredSkin(hwnd);
    HWND tip = ToolTipOf(hwnd);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "scan_btn, noted while the window was left out";
    Find(L"scan_btn")->SetVisible(false);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    ::DestroyWindow(hwnd);

    {
        const ScopedLeanSkin lean;
        ASSERT_TRUE(Open(L"gallery_shadow", 1150, 720));
    }
    EXPECT_EQ(Root().GetShadow(), nullptr);
    CompleteDeferredSkin(hwnd);
    CWindowShadow* shadow = Root().GetShadow();
    ASSERT_NE(shadow, nullptr);
    HWND sw = static_cast<HWND>(shadow->Window());
    // The shadow is shown and restacked by timers: wait for them, however loaded the machine.
    PumpUntil([&] { return ::IsWindowVisible(sw) && VisibleBelow(hwnd) == sw; });
    EXPECT_TRUE(::IsWindowVisible(sw)) << "shown with its window";
    const UIRect host = WindowRect(hwnd);
    EXPECT_EQ(WindowRect(sw), (UIRect{host.left - 8, host.top - 6, host.right + 8, host.bottom + 10}));
    EXPECT_EQ(VisibleBelow(hwnd), sw) << "right behind its host";
    PumpFor(100);  // the composited screen catches up with the stacking
    // On screen too: the caption, not the shadow over it.
    UISurface shot;
    SaveScreen(host, L"window_lean_shadow.png", shot);
    EXPECT_EQ(shot.ColorAt(100, 16), MakeColor(38, 133, 227)) << "the caption is drawn over the shadow";
    CompleteDeferredSkin(hwnd);
    EXPECT_EQ(Root().GetShadow(), shadow) << "made once";
}

// A maximised window has no shadow (it would lie past the work area, and
// its image at the screen's size was most of maximising); restored, the
// shadow is back behind it at the size it was drawn at.
TEST_F(SkinnedWindow, AMaximisedWindowHidesItsShadowUntilRestored) {
    ASSERT_TRUE(Open(L"gallery_shadow", 300, 200));
    CWindowShadow* shadow = Root().GetShadow();
    ASSERT_NE(shadow, nullptr);
    HWND sw = static_cast<HWND>(shadow->Window());
    const UIRect shadowBefore = WindowRect(sw);
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(::IsWindowVisible(sw));
    ::ShowWindow(hwnd, SW_HIDE);
    ::ShowWindow(hwnd, SW_SHOW);
    EXPECT_FALSE(::IsWindowVisible(sw)) << "shown again maximised: still none";
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpUntil([&] { return ::IsWindowVisible(sw) && VisibleBelow(hwnd) == sw; });
    EXPECT_TRUE(::IsWindowVisible(sw));
    EXPECT_EQ(WindowRect(sw), shadowBefore);
    EXPECT_EQ(VisibleBelow(hwnd), sw) << "right behind its host";
}

TEST_F(SkinnedWindow, WheelNotchScrollsBySystemLines) {
    // The scroll line count is a system setting shared with other programs. It is read first, set
    // to 3 so that the distances below hold, and put back on the skip path and at the end. The
    // initial 3 stands if the query fails.
    UINT saved = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    ASSERT_TRUE(Open(L"gallery_scroll"));
    CQuorScrollbar* bar = Root().GetVScrollbar();
    if (!bar) {
        ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
        GTEST_SKIP() << "the skin has no scrollbar template 30000";
    }
    EXPECT_TRUE(bar->IsVisible()) << "the rows are taller than the window";
    CQuorUIBase* row = Find(L"row_0");
    const int top = row->GetRect().top;
    // Wheel messages carry screen coordinates, unlike the other mouse messages. The notch sits in
    // the high word of wParam as a signed value: negative turns towards the user and scrolls down.
    const UIRect w = WindowRect(hwnd);
    ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                   ScreenPoint(w.left + 100, w.top + 100));
    // One notch at 3 lines moves 30 pixels, so a line counts as 10. The rows move up by as much as
    // the position grows.
    EXPECT_EQ(Root().GetScrollPos(), 30);
    EXPECT_EQ(row->GetRect().top, top - 30);
    ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)),
                   ScreenPoint(w.left + 100, w.top + 100));
    EXPECT_EQ(Root().GetScrollPos(), 0);
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST_F(SkinnedWindow, KeyboardFocusScrollsIntoViewAndATallWindowNeedsNoScrollbar) {
    ASSERT_TRUE(Open(L"gallery_scroll"));
    CQuorScrollbar* bar = Root().GetVScrollbar();
    if (!bar) GTEST_SKIP() << "the skin has no scrollbar template 30000";
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0);
    // The Tab above focused row 0, so four steps reach row 4, which is still fully visible and
    // must not cause scrolling.
    for (int i = 0; i < 4; ++i) ::SendMessageW(hwnd, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(Root().GetScrollPos(), 0) << "rows 0-4 are in view";
    ::SendMessageW(hwnd, WM_NEXTDLGCTL, 0, 0);
    CQuorUIBase* row = Find(L"row_5");  // designed at 216-244, partly below the 240-pixel client area
    ASSERT_EQ(CUIWnd::FromHandle(hwnd)->Input().Focus(), row);
    // Row 5 ends at 244, 4 pixels below the visible part. Its top is brought to the middle, 216 -
    // 120 = 96, rather than scrolling by just those 4 pixels.
    EXPECT_EQ(Root().GetScrollPos(), 216 - 240 / 2) << "its top lands at the middle";
    EXPECT_EQ(row->GetRect().top, 120);
    for (int i = 0; i < 6; ++i) ::SendMessageW(hwnd, WM_NEXTDLGCTL, 0, 0);
    // Centring the last row, designed at 456, would ask for 456 - 120 = 336. The position stops at
    // 484 - 240 = 244, where the content's end meets the bottom of the client area, so the
    // 28-pixel row starts at 212.
    EXPECT_EQ(Find(L"row_11")->GetRect().top, 240 - 28) << "the last row: scrolled to the end, no further";
    EXPECT_EQ(Root().GetScrollPos(), 456 - 212);
    EXPECT_EQ(bar->GetRect().right, 320) << "at the right edge";
    EXPECT_EQ(bar->GetRect().Height(), 240) << "over the full client height";

    // Rows end at 484: a client area that tall shows everything.
    const UIRect w = WindowRect(hwnd);
    ::SetWindowPos(hwnd, nullptr, 0, 0, w.Width(), 484 + 33, SWP_NOMOVE | SWP_NOZORDER);
    // The height passed was 484 plus 33 for the 32-pixel caption and the 1-pixel bottom border.
    // When the content fits, the old position of 244 has to fall back to 0, or the rows would stay
    // shifted with no bar to bring them back.
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(Root().GetScrollPos(), 0);
    EXPECT_EQ(row->GetRect().top, 216);
}

TEST_F(SkinnedWindow, TabAndShiftTabWalkTheFocusOrder) {
    ASSERT_TRUE(Open(L"gallery_dialog"));
    CWindowInput& input = CUIWnd::FromHandle(hwnd)->Input();
    // Handles the case without focus, so that a failure prints a name instead of reading through a
    // null pointer.
    auto focusName = [&] { return input.Focus() ? input.Focus()->GetName() : std::wstring(L"(none)"); };

    ::SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(focusName(), L"scan_btn") << "Tab without focus: the first tab control";
    EXPECT_TRUE(HasFocusIndicator(*input.Focus()));
    // The list ends with the starting control, which checks that the order wraps round.
    const wchar_t* forward[] = {L"ok_btn", L"cancel_btn", L"scan_btn"};  // disabled_btn is skipped
    for (const wchar_t* name : forward) {
        ::SendMessageW(hwnd, WM_NEXTDLGCTL, 0, 0);
        EXPECT_EQ(focusName(), name);
    }
    ::SendMessageW(hwnd, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(focusName(), L"cancel_btn") << "Shift+Tab: backwards, round the end";
    EXPECT_FALSE(HasFocusIndicator(*Find(L"scan_btn")));

    // Keys reach the focused control, which moves focus on Tab.
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0);
    // The focused button posts its focus request, so nothing has changed until the queue is
    // served. The first Tab in this test needed no pump, since no control had the focus and the
    // window dealt with the key itself.
    Pump();
    EXPECT_EQ(focusName(), L"scan_btn");
}

TEST_F(SkinnedWindow, MousePressesThroughTheWindowProcedure) {
    ASSERT_TRUE(Open(L"gallery_dialog"));
    CWindowInput& input = CUIWnd::FromHandle(hwnd)->Input();
    auto* ok = static_cast<TestButton*>(Find(L"ok_btn"));
    CQuorUIBase* disabled = Find(L"disabled_btn");
    const LPARAM onOk = ClientPoint(*ok);
    // Any place away from the button would do; this control merely gives a point that is surely
    // elsewhere in the client area.
    const LPARAM offOk = ClientPoint(*Find(L"ip_value"));

    // Press on a disabled control: the root is focused and held.
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(*disabled));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(*disabled));
    EXPECT_EQ(input.Focus(), &Root());
    EXPECT_EQ(input.Pressed(), &Root());
    // With the mouse captured, the release reaches this window even when the pointer has left it.
    EXPECT_EQ(::GetCapture(), hwnd);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, ClientPoint(*disabled));
    EXPECT_EQ(input.Pressed(), nullptr);
    EXPECT_NE(::GetCapture(), hwnd);

    // Press, drag off, release: no click.
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, onOk);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, onOk);
    EXPECT_TRUE(ok->GetState() & StateDown);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, offOk);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, offOk);
    // The click depends on where the button is released, not just on where it was pressed. The
    // button must also drop its pressed look, which the next line checks.
    EXPECT_EQ(ok->clicks, 0);
    EXPECT_TRUE(ok->GetState() & StateNormal);

    // A plain click counts.
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, onOk);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, onOk);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, onOk);
    // The counter runs on from the aborted press above, so 1 also confirms that the press added
    // nothing.
    EXPECT_EQ(ok->clicks, 1);
}

TEST_F(SkinnedWindow, RealInputClicksButtonsAndTheCaption) {
    ASSERT_TRUE(Open(L"gallery_main", 300, 200));
    ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd);
    PumpFor(300);
    const UIRect w = WindowRect(hwnd);
    auto* search = static_cast<TestButton*>(Find(L"search_btn"));
    const UIRect b = search->GetRect();
    // Client coordinates start below the caption and right of the border.
    const int bx = w.left + 1 + (b.left + b.right) / 2;
    const int by = w.top + 32 + (b.top + b.bottom) / 2;
    if (!Xdotool(L"mousemove " + std::to_wstring(bx) + L" " + std::to_wstring(by) + L" click 1")) {
        GTEST_SKIP() << "xdotool cannot be started from this process";
    }
    PumpUntil([&] { return search->clicks >= 1; });
    EXPECT_EQ(search->clicks, 1) << "a real click";

    // Press, drag off and release with the real mouse: no click.
    Xdotool(L"mousemove " + std::to_wstring(bx) + L" " + std::to_wstring(by) + L" mousedown 1");
    PumpFor(300);
    Xdotool(L"mousemove " + std::to_wstring(bx - 200) + L" " + std::to_wstring(by - 100));
    PumpFor(300);
    Xdotool(L"mouseup 1");
    PumpFor(500);
    EXPECT_EQ(search->clicks, 1);

    // The caption's maximise button, clicked for real, maximises; again restores.
    const UIRect before = WindowRect(hwnd);
    const std::wstring maxAt = std::to_wstring(w.right - 48) + L" " + std::to_wstring(w.top + 16);
    Xdotool(L"mousemove " + maxAt + L" click 1");
    PumpUntil([&] { return CUIWnd::FromHandle(hwnd)->IsToolkitMaximised(); });
    PumpFor(200);  // the maximised window's paint reaches the screen
    EXPECT_TRUE(CUIWnd::FromHandle(hwnd)->IsToolkitMaximised());
    UISurface shot;
    const UIRect maxRect = WindowRect(hwnd);
    SaveScreen({maxRect.left, maxRect.top, maxRect.left + 640, maxRect.top + 200}, L"window_maximised.png", shot);
    const std::wstring restoreAt = std::to_wstring(maxRect.right - 48) + L" " + std::to_wstring(maxRect.top + 16);
    Xdotool(L"mousemove " + restoreAt + L" click 1");
    PumpUntil([&] { return WindowRect(hwnd) == before; });
    EXPECT_EQ(WindowRect(hwnd), before);

    // Keyboard: Tab from nothing focuses the first focusable control.
    // A click on the bare background focuses the root, then Tab.
    Xdotool(L"mousemove " + std::to_wstring(before.left + 1 + 400) + L" " + std::to_wstring(before.top + 32 + 150) +
            L" click 1 key Tab");
    CWindowInput& input = CUIWnd::FromHandle(hwnd)->Input();
    PumpUntil([&] { return input.Focus() == search; });
    EXPECT_EQ(input.Focus(), search);
    SaveScreen(before, L"window_main.png", shot);
}

TEST_F(SkinnedWindow, ADisabledCaptionButtonNeitherActsNorLosesItsLook) {
    ASSERT_TRUE(Open(L"gallery_main", 300, 200));
    ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd);
    PumpFor(300);
    CQuorUIBase* max = FrameChild(L"btnSysmax");
    ASSERT_NE(max, nullptr);
    // Disabled before the pointer gets there, so hovering, pressing and releasing all meet a
    // disabled button. The same click on an enabled one maximises the window in the test above.
    max->SetEnabled(false);
    const UIRect w = WindowRect(hwnd);
    const std::wstring maxAt = std::to_wstring(w.right - 48) + L" " + std::to_wstring(w.top + 16);
    if (!Xdotool(L"mousemove " + maxAt + L" click 1")) GTEST_SKIP() << "xdotool cannot be started from this process";
    PumpFor(700);
    EXPECT_FALSE(CUIWnd::FromHandle(hwnd)->IsToolkitMaximised()) << "a disabled button does nothing";
    EXPECT_EQ(WindowRect(hwnd), w);
    // The hover and press states must not replace the disabled one while the mouse passes over.
    EXPECT_TRUE(max->GetState() & StateDisable) << "and keeps its disabled look";
    EXPECT_FALSE(max->IsEnabled());
}

}  // namespace
