// The skinned popup menu on a real owner window under Wine: item sizes from
// the resolved texts, no menu without a skin, the system's menu animation
// settings restored, and a picture of the open menu (saved as PNG to
// $FENDREL_MENU_SHOT, or menu_shot.png in the temporary folder).
#include <gtest/gtest.h>

#include <windows.h>
// after windows.h: MSAAMENUINFO
#include <oleacc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/native/ui_skin/ShippedSkin.h"
#include "tests/support/LogCapture.h"
#include "ui/controls/Controls.h"
#include "ui/controls/QuorMenu.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/Image.h"
#include "ui/core/Surface.h"
#include "ui/skin/SkinManager.h"

using namespace QuorUI;

// Set, the next allocation of the program fails (once): the menu's own code
// allocates where the system calls it, and the system's code does not use
// these.
namespace {
std::atomic<bool> g_failNextAllocation{false};

// Out of line, so that the compiler does not pair a new with a free.
[[gnu::noinline]] void* allocate(std::size_t size) {
    if (g_failNextAllocation.exchange(false)) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void release(void* p) {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}

namespace {

constexpr UINT_PTR kTimer = 71;

// The owner window: hands menu measuring and drawing to the manager's
// current menu and runs `onTimer` while a menu is open.
struct Owner {
    CSkinManager* manager = nullptr;
    std::function<void()> onTimer;
    int measured = 0;
    HWND hwnd = nullptr;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr) {
            if (message == WM_MEASUREITEM) ++self->measured;
            if (HandleMenuOwnerMessage(*self->manager, message, wp, lp)) return TRUE;
            if (message == WM_TIMER && wp == kTimer && self->onTimer) {
                self->onTimer();
                return 0;
            }
        }
        return DefWindowProcW(hwnd, message, wp, lp);
    }

    explicit Owner(CSkinManager& m) : manager(&m) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FendrelMenuOwner";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr, nullptr,
                               wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
    }
    ~Owner() { DestroyWindow(hwnd); }
};

// The main window's context menu as the application's resource holds it.
HMENU MakeContextMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 32772, L"@menu_diagnosis");
    AppendMenuW(menu, MF_STRING, 32773, L"@menu_setting");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 32774, L"@menu_qxmanager");
    return menu;
}

BOOL SystemFlag(UINT action) {
    BOOL on = FALSE;
    SystemParametersInfoW(action, 0, &on, 0);
    return on;
}

void SetSystemFlag(UINT action, BOOL on) {
    SystemParametersInfoW(action, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(on)), 0);
}

// Whether a row of the picture shows the hot item's fill near the right edge.
bool HasHotFill(const UISurface& shot) {
    if (!shot.IsValid()) return false;
    for (int y = 0; y < shot.Height(); ++y) {
        if (shot.ColorAt(shot.Width() - 8, y) == MakeColor(228, 240, 252)) return true;
    }
    return false;
}

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        RegisterStandardControls(factory);
        manager.SetObjectFactory(&factory);
    }
    void SetUp() override {
        // The answer is about the combo boxes' drop-down window, built by no one here.
        LoadShippedSkin(manager);
        ASSERT_TRUE(manager.IsLoaded());
    }

    CControlFactory factory;
    CSkinManager manager;
};

TEST_F(MenuTest, ItemSizesFollowTheSkinAndTheResolvedTexts) {
    HMENU popup = MakeContextMenu();
    CQuorMenu menu;
    menu.Attach(popup);
    ASSERT_TRUE(menu.SetMenu(manager, 20000));
    CQuorMenuSkin& skin = *menu.Skin();

    UISurface probe;
    ASSERT_TRUE(probe.Create(1, 1));
    FontHandle font = manager.FindFont(skin.item.caption.FindText(L"normal")->font);
    struct Case {
        UINT id;
        const wchar_t* shown;
    } cases[] = {{32772, L"自诊断"}, {32773, L"设置"}, {32774, L"进入设备管理"}};
    for (const Case& c : cases) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemID = c.id;
        menu.MeasureItem(&mis);
        EXPECT_EQ(static_cast<int>(mis.itemHeight), 30);
        EXPECT_EQ(static_cast<int>(mis.itemWidth), 28 + probe.TextExtent(c.shown, font).cx + 20) << c.id;
    }
    MEASUREITEMSTRUCT longest{};
    longest.itemID = 32774;
    menu.MeasureItem(&longest);
    EXPECT_LT(static_cast<int>(longest.itemWidth), 28 + probe.TextExtent(L"@menu_qxmanager", font).cx + 20);

    MEASUREITEMSTRUCT separator{};
    separator.itemID = 0;
    menu.MeasureItem(&separator);
    EXPECT_EQ(separator.itemHeight, 9u) << "the height of the skin's separator image";
    EXPECT_EQ(separator.itemWidth, 0u);

    // Every item was made owner-drawn.
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(popup, i, TRUE, &info);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
    }
    DestroyMenu(popup);
}

TEST_F(MenuTest, AMenuWithoutItsSkinIsNotShown) {
    Owner owner(manager);
    bool timerRan = false;
    owner.onTimer = [&] {
        timerRan = true;
        EndMenu();
    };
    SetTimer(owner.hwnd, kTimer, 200, nullptr);
    HMENU popup = MakeContextMenu();
    CQuorMenu menu;
    menu.Attach(popup);
    EXPECT_FALSE(menu.SetMenu(manager, 12345));
    EXPECT_EQ(menu.Track(owner.hwnd, {100, 100}, TPM_LEFTBUTTON | TPM_RETURNCMD), 0);
    EXPECT_FALSE(timerRan) << "Track returned at once";
    EXPECT_EQ(owner.measured, 0);
    EXPECT_EQ(FindWindowW(L"#32768", nullptr) != nullptr && IsWindowVisible(FindWindowW(L"#32768", nullptr)), false);
    KillTimer(owner.hwnd, kTimer);
    DestroyMenu(popup);
}

TEST_F(MenuTest, OpenMenuIsSkinnedAndTheAnimationSettingsComeBack) {
    const BOOL fade = SystemFlag(SPI_GETMENUFADE);
    const BOOL animation = SystemFlag(SPI_GETMENUANIMATION);
    SetSystemFlag(SPI_SETMENUFADE, FALSE);
    SetSystemFlag(SPI_SETMENUANIMATION, FALSE);

    Owner owner(manager);
    HMENU popup = MakeContextMenu();
    SetMenuDefaultItem(popup, 32772, FALSE);
    CQuorMenu menu;
    menu.Attach(popup);
    ASSERT_TRUE(menu.SetMenu(manager, 20000));

    int ticks = 0;
    BOOL fadeDuring = FALSE, animationDuring = FALSE;
    UISurface shot;
    RECT menuRect{};
    owner.onTimer = [&] {
        HWND menuWnd = FindWindowW(L"#32768", nullptr);
        if (++ticks == 1) {
            fadeDuring = SystemFlag(SPI_GETMENUFADE);
            animationDuring = SystemFlag(SPI_GETMENUANIMATION);
            // The second item becomes the hot one.
            if (menuWnd != nullptr) {
                PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
            }
            return;
        }
        if (menuWnd != nullptr) {
            GetWindowRect(menuWnd, &menuRect);
            const int w = menuRect.right - menuRect.left, h = menuRect.bottom - menuRect.top;
            shot.Reset();
            if (shot.Create(w, h)) {
                RedrawWindow(menuWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
                HDC screen = GetDC(nullptr);
                BitBlt(static_cast<HDC>(shot.NativeDC()), 0, 0, w, h, screen, menuRect.left, menuRect.top, SRCCOPY);
                ReleaseDC(nullptr, screen);
            }
        }
        // A slow display may need a few ticks before the hot item shows.
        if (!HasHotFill(shot) && ticks < 8) return;
        EndMenu();
    };
    SetTimer(owner.hwnd, kTimer, 300, nullptr);
    const int chosen = menu.Track(owner.hwnd, {60, 60}, TPM_LEFTBUTTON | TPM_RETURNCMD);
    KillTimer(owner.hwnd, kTimer);

    EXPECT_EQ(chosen, 0) << "closed without a choice";
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(fadeDuring);
    EXPECT_TRUE(animationDuring);
    EXPECT_FALSE(SystemFlag(SPI_GETMENUFADE)) << "restored after the menu";
    EXPECT_FALSE(SystemFlag(SPI_GETMENUANIMATION));
    EXPECT_GT(owner.measured, 0);
    EXPECT_EQ(manager.GetCurrentMenu(), nullptr);
    SetSystemFlag(SPI_SETMENUFADE, fade);
    SetSystemFlag(SPI_SETMENUANIMATION, animation);

    ASSERT_TRUE(shot.IsValid());
    std::wstring path;
    if (const char* env = std::getenv("FENDREL_MENU_SHOT")) {
        path.assign(env, env + std::strlen(env));
    } else {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + L"menu_shot.png";
    }
    EXPECT_TRUE(SaveSurfacePng(shot, path));
    // Border, item background, the hot item's fill.
    EXPECT_EQ(shot.ColorAt(0, shot.Height() / 2), MakeColor(228, 231, 236)) << "left border";
    EXPECT_EQ(shot.ColorAt(shot.Width() - 6, shot.Height() - 8), MakeColor(255, 255, 255)) << "an item's background";
    EXPECT_TRUE(HasHotFill(shot)) << "the hot item on the row-selected fill";
    DestroyMenu(popup);
}

// Owner-drawn items carry no text the system's menu proxy can read: while
// the menu is open, each item's data holds its resolved text in the form
// assistive technology looks for.
TEST_F(MenuTest, AShownMenusItemsCarryTheirNamesForAssistiveTechnology) {
    Owner owner(manager);
    HMENU popup = MakeContextMenu();
    auto names = [popup] {
        std::vector<std::wstring> out;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            MENUITEMINFOW item{};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_DATA;
            GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &item);
            const auto* info = reinterpret_cast<const MSAAMENUINFO*>(item.dwItemData);
            out.push_back(info != nullptr && info->dwMSAASignature == static_cast<DWORD>(MSAA_MENU_SIG)
                              ? std::wstring(info->pszWText, info->cchWText)
                              : L"<none>");
        }
        return out;
    };
    {
        CQuorMenu menu;
        menu.Attach(popup);
        ASSERT_TRUE(menu.SetMenu(manager, 20000));
        owner.onTimer = [] { EndMenu(); };
        SetTimer(owner.hwnd, kTimer, 200, nullptr);
        menu.Track(owner.hwnd, {60, 60}, TPM_LEFTBUTTON | TPM_RETURNCMD);
        KillTimer(owner.hwnd, kTimer);
        // Named before the menu showed, and kept while the menu object lives.
        const std::vector<std::wstring> want = {manager.ResolveText(L"@menu_diagnosis"),
                                                manager.ResolveText(L"@menu_setting"), L"",
                                                manager.ResolveText(L"@menu_qxmanager")};
        EXPECT_EQ(names(), want);
        EXPECT_NE(want[0], L"@menu_diagnosis");
    }
    // The menu object gone, the items point at nothing of it.
    EXPECT_EQ(names(), std::vector<std::wstring>(4, L"<none>"));
    DestroyMenu(popup);
}

// A menu whose item handlers throw, as an application's own drawing might.
class ThrowingMenu : public CQuorMenu {
public:
    void MeasureItem(void*) override { throw std::runtime_error("cannot measure"); }
    void DrawItem(const void*) override { throw std::runtime_error("cannot draw"); }
};

// Each place the system calls into the menu (the items' handlers, the menu
// window's procedure, the hook that skins a new menu window) logs what
// throws there, and the menu goes on to its end.
TEST_F(MenuTest, WhatThrowsInsideTheMenuLoopIsLoggedAndTheMenuGoesOn) {
    testsupport::LogCapture log("MenuBarrier");
    ASSERT_TRUE(log.Opened());
    Owner owner(manager);
    HMENU popup = MakeContextMenu();
    {
        ThrowingMenu menu;
        menu.Attach(popup);
        ASSERT_TRUE(menu.SetMenu(manager, 20000));
        owner.onTimer = [] { EndMenu(); };
        SetTimer(owner.hwnd, kTimer, 300, nullptr);
        EXPECT_EQ(menu.Track(owner.hwnd, {60, 60}, TPM_LEFTBUTTON | TPM_RETURNCMD), 0);
        KillTimer(owner.hwnd, kTimer);
        EXPECT_GT(owner.measured, 0);
        EXPECT_TRUE(log.Holds("unexpected exception in a menu's item measuring: cannot measure"));
    }

    CQuorMenu menu;
    menu.Attach(popup);
    ASSERT_TRUE(menu.SetMenu(manager, 20000));
    bool frameFailed = false, hookFailed = false, frameLetGo = false;
    owner.onTimer = [&] {
        HWND menuWnd = FindWindowW(L"#32768", nullptr);
        if (menuWnd == nullptr || !IsWindowVisible(menuWnd)) return;
        const LONG_PTR framed = GetWindowLongPtrW(menuWnd, GWLP_WNDPROC);
        g_failNextAllocation = true;
        SendMessageW(menuWnd, WM_NCPAINT, 1, 0);
        frameFailed = !g_failNextAllocation.exchange(false);
        frameLetGo = GetWindowLongPtrW(menuWnd, GWLP_WNDPROC) != framed;
        // Another menu window made while the hook is in place.
        g_failNextAllocation = true;
        HWND other = CreateWindowExW(0, L"#32768", L"", WS_POPUP, 0, 0, 10, 10, owner.hwnd, nullptr, nullptr, nullptr);
        hookFailed = !g_failNextAllocation.exchange(false);
        if (other != nullptr) DestroyWindow(other);
        EndMenu();
    };
    SetTimer(owner.hwnd, kTimer, 300, nullptr);
    EXPECT_EQ(menu.Track(owner.hwnd, {60, 60}, TPM_LEFTBUTTON | TPM_RETURNCMD), 0);
    KillTimer(owner.hwnd, kTimer);
    EXPECT_TRUE(frameFailed) << "the frame's painting allocates";
    EXPECT_TRUE(log.Holds("unexpected exception in the menu frame's procedure: std::bad_alloc"));
    EXPECT_TRUE(frameLetGo) << "the failed frame gives the window back to the system";
    EXPECT_TRUE(hookFailed) << "the hook makes a frame for the new menu window";
    EXPECT_TRUE(log.Holds("unexpected exception in the menu hook: std::bad_alloc"));
    EXPECT_EQ(manager.GetCurrentMenu(), nullptr);
    DestroyMenu(popup);
}

// The main window keeps its menu object after the program has torn its skin
// down. The manager here lives in storage the test keeps: once it is
// destroyed, every pointer-sized slot of that storage is made to name the
// menu, so a destructor that still asked the dead manager for its current
// menu would find itself there and write into the storage.
TEST(MenuLifetime, AMenuThatOutlivesItsSkinLeavesTheDeadManagerAlone) {
    HMENU popup = MakeContextMenu();
    auto menu = std::make_unique<CQuorMenu>();
    menu->Attach(popup);
    alignas(CSkinManager) unsigned char storage[sizeof(CSkinManager)];
    auto* manager = new (storage) CSkinManager();
    menu->Attach(*manager, 20000);
    manager->~CSkinManager();

    CQuorMenu* const self = menu.get();
    constexpr std::size_t kSlots = sizeof(storage) / sizeof(self);
    for (std::size_t i = 0; i < kSlots; ++i) std::memcpy(storage + i * sizeof(self), &self, sizeof(self));
    menu.reset();
    std::size_t untouched = 0;
    for (std::size_t i = 0; i < kSlots; ++i) {
        CQuorMenu* slot = nullptr;
        std::memcpy(&slot, storage + i * sizeof(self), sizeof(slot));
        untouched += slot == self ? 1 : 0;
    }
    EXPECT_EQ(untouched, kSlots) << "the menu's destructor wrote into the destroyed manager";
    DestroyMenu(popup);
}

}  // namespace
