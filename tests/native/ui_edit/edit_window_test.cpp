// The edit inside a skinned window of the toolkit, under Wine: the window
// passes its messages through the edit's filter, routes presses and moves the
// focus on Tab, and paints the typed text in its own WM_PAINT.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"

using namespace QuorUI;

namespace {

class EditInWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(skin.Load()); }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    CQuorEdit& Edit(const wchar_t* name) {
        auto* edit = dynamic_cast<CQuorEdit*>(GetSkinWindow(hwnd)->FindChild(name));
        EXPECT_NE(edit, nullptr) << name;
        return *edit;
    }
    CQuorUIBase* Focus() { return GetSkinWindow(hwnd)->GetFocusControl(); }
    void Click(const CQuorUIBase& control) {
        const UIRect r = control.GetRect();
        const LPARAM at = MAKELPARAM(r.left + 20, r.top + r.Height() / 2);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    }
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) SendMessageW(hwnd, WM_CHAR, ch, 1);
    }
    static void HoldShift(bool held) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    void Tab(bool shift) {
        HoldShift(shift);
        SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 1);
        SendMessageW(hwnd, WM_CHAR, L'\t', 1);
        SendMessageW(hwnd, WM_KEYUP, VK_TAB, 0xC0000001);
        HoldShift(false);
        Pump();  // the posted WM_NEXTDLGCTL
    }

    gallery::GallerySkin skin;
    HWND hwnd = nullptr;
};

TEST_F(EditInWindow, PressTypeAndTabThroughTheWindow) {
    hwnd = skin.OpenWindow(L"944", 40, 40);
    ASSERT_NE(hwnd, nullptr);
    CQuorEdit& first = Edit(L"edit");
    CQuorEdit& second = Edit(L"edit2");
    ASSERT_TRUE(first.HasTextService());
    EXPECT_TRUE(first.Placeholder()->IsVisible());

    Click(first);
    EXPECT_EQ(Focus(), &first) << "a press on the placeholder focuses the edit, not the hint";
    EXPECT_FALSE(first.Placeholder()->IsVisible());

    Tab(false);
    EXPECT_EQ(Focus(), &second);
    EXPECT_TRUE(first.Placeholder()->IsVisible()) << "empty and no longer focused";
    EXPECT_EQ(second.GetText(), L"下一个 Next") << "Tab types nothing";

    Tab(true);
    EXPECT_EQ(Focus(), &first);
    Type(L"SN-中文");
    EXPECT_EQ(first.GetText(), L"SN-中文");
    EXPECT_EQ(second.GetText(), L"下一个 Next") << "keys go to the focused edit only";

    Click(second);
    EXPECT_EQ(Focus(), &second);
    Type(L"!");
    EXPECT_NE(second.GetText().find(L'!'), std::wstring::npos) << "typed where the press put the caret";
    EXPECT_EQ(second.GetText().size(), std::wstring(L"下一个 Next!").size());
    EXPECT_EQ(first.GetText(), L"SN-中文");
}

TEST_F(EditInWindow, TheWindowPaintsTheTypedText) {
    hwnd = skin.OpenWindow(L"940", 40, 40);
    ASSERT_NE(hwnd, nullptr);
    CQuorEdit& edit = Edit(L"edit");
    edit.SetText(L"");
    Click(edit);
    const UIRect inset = edit.GetInsetRect();
    auto ink = [&] {
        // Through the window's own paint: the edit's text drawn by WM_PAINT.
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        UISurface image;
        EXPECT_TRUE(RenderSkinnedWindow(hwnd, image));
        RECT window{};
        GetWindowRect(hwnd, &window);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        const int dx = origin.x - window.left;
        const int dy = origin.y - window.top;
        int n = 0;
        for (int y = inset.top; y < inset.bottom; ++y) {
            for (int x = inset.left; x < inset.right; ++x) {
                const UIColor c = image.ColorAt(x + dx, y + dy);
                if (ColorR(c) + ColorG(c) + ColorB(c) < 3 * 170) ++n;
            }
        }
        return n;
    };
    EXPECT_EQ(ink(), 0);
    Type(L"192.168.1.1");
    EXPECT_EQ(edit.GetText(), L"192.168.1.1");
    EXPECT_GT(ink(), 50);
}

}  // namespace

TEST_F(EditInWindow, OnlyAFocusedEditAnswersForTheDialogKeys) {
    // The dialog navigation asks the window which keys it wants before it
    // turns Enter and Escape into commands 1 and 2: an edit that does not
    // have the focus must not claim them, and a focused single-line edit
    // wants its characters but leaves Enter and Escape to the dialog.
    hwnd = skin.OpenWindow(L"944", 40, 40);
    ASSERT_NE(hwnd, nullptr);
    CQuorEdit& first = Edit(L"edit");
    MSG enter{hwnd, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    const auto codeFor = [&] { return SendMessageW(hwnd, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)); };
    EXPECT_EQ(codeFor() & DLGC_WANTALLKEYS, 0) << "no edit has the focus";
    Click(first);
    ASSERT_EQ(Focus(), &first);
    const LRESULT focused = codeFor();
    EXPECT_EQ(focused & DLGC_WANTALLKEYS, 0);
    EXPECT_NE(focused & DLGC_WANTCHARS, 0);
}
