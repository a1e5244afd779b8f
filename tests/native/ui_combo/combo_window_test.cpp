// Real windows under Wine: the gallery's combo page in a skinned OS window,
// driven by window messages. The press that the window layer routes opens
// and closes the shared popup; a click in the popup chooses a row (a shot
// of the open popup is kept in the working folder). The GIF
// page shows that an animation marks its window only while it is visible.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/native/ui_combo/WindowLookup.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorComboBox.h"
#include "ui/controls/QuorDropWindow.h"
#include "ui/controls/QuorGif.h"
#include "ui/controls/QuorListView.h"

using namespace QuorUI;

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void Click(HWND hwnd, int x, int y) {
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(x, y));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(x, y));
    Pump();
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

class ComboWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(skin.Load());
        drop = skin.Manager().GetDropWindow();
        ASSERT_NE(drop, nullptr);
        ASSERT_NE(drop->Handle(), nullptr);
    }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        Pump();
    }
    void Open(const wchar_t* id) {
        hwnd = skin.OpenWindow(id, 120, 80);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        Pump();
    }
    CQuorUIBase* Find(const wchar_t* name) { return fendrel_test::FindInWindow(hwnd, name); }
    POINT CentreOf(const CQuorUIBase& c) {
        const UIRect r = c.GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool PopupVisible() { return IsWindowVisible(static_cast<HWND>(drop->Handle())) != FALSE; }

    gallery::GallerySkin skin;
    CQuorDropWindow* drop = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(ComboWindowTest, PressesOpenCloseAndChoose) {
    Open(L"960");
    auto* combo = dynamic_cast<CQuorComboBox*>(Find(L"combo"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < 30; ++i) combo->AddString(L"网络 " + std::to_wstring(i));
    const POINT c = CentreOf(*combo);

    Click(hwnd, c.x, c.y);
    ASSERT_TRUE(PopupVisible());
    EXPECT_TRUE(combo->IsDropped());
    POINT below{combo->GetRect().left, combo->GetRect().bottom};
    ClientToScreen(hwnd, &below);
    const RECT shown = WindowRectOf(static_cast<HWND>(drop->Handle()));
    EXPECT_EQ(shown.bottom - shown.top, 332);
    EXPECT_EQ(shown.right - shown.left, combo->GetRect().Width());
    EXPECT_EQ(shown.left, below.x);
    EXPECT_EQ(shown.top, below.y - 1);
    EXPECT_TRUE(fendrel_test::SaveWindowShot(static_cast<HWND>(drop->Handle()), L"combo_dropdown.png"));

    // Pressing the combo again closes the list without choosing.
    Click(hwnd, c.x, c.y);
    EXPECT_FALSE(PopupVisible());
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), -1);

    // A click on row 4 inside the popup chooses it and closes the popup.
    Click(hwnd, c.x, c.y);
    ASSERT_TRUE(PopupVisible());
    const CQuorListView::Row* row = drop->GetList()->GetItem(4);
    ASSERT_NE(row, nullptr);
    Click(static_cast<HWND>(drop->Handle()), (row->rect.left + row->rect.right) / 2,
          (row->rect.top + row->rect.bottom) / 2);
    EXPECT_EQ(combo->GetCurSel(), 4);
    EXPECT_EQ(combo->GetText(), L"网络 4");
    EXPECT_FALSE(PopupVisible());

    // A press anywhere else in the window closes it too.
    Click(hwnd, c.x, c.y);
    ASSERT_TRUE(PopupVisible());
    const POINT title = CentreOf(*Find(L"title"));
    Click(hwnd, title.x, title.y);
    EXPECT_FALSE(PopupVisible());
    EXPECT_EQ(combo->GetCurSel(), 4);
}

// Only the ticks of the window's own timers run; the paint that would
// follow is left out so that the update region can be read.
void RunTimers(HWND hwnd, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
}

TEST_F(ComboWindowTest, GifMarksItsWindowOnlyWhileVisible) {
    Open(L"961");
    auto* gif = dynamic_cast<CQuorGif*>(Find(L"wifi"));
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->Frames().Count(), 4u);

    ValidateRect(hwnd, nullptr);
    const std::size_t before = gif->Frames().Current();
    RunTimers(hwnd, 600);
    EXPECT_NE(gif->Frames().Current(), before);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE));
    const UIRect r = gif->GetRect();
    EXPECT_LE(dirty.left, r.left);
    EXPECT_GE(dirty.right, r.right);

    gif->SetVisible(false);
    for (const wchar_t* other : {L"found", L"wait"}) Find(other)->SetVisible(false);
    Pump();
    ValidateRect(hwnd, nullptr);
    const std::size_t hidden = gif->Frames().Current();
    RunTimers(hwnd, 600);
    EXPECT_NE(gif->Frames().Current(), hidden);
    EXPECT_FALSE(GetUpdateRect(hwnd, &dirty, FALSE));
}

}  // namespace
