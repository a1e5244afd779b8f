// The dialog base under Wine with real windows: modal runs in private loops,
// nesting, the parents they disable and re-enable, Enter and Escape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "runtime/Log.h"
#include "shell/DialogBase.h"
#include "shell/SlowMessageLog.h"

using namespace fendrel;

namespace {

constexpr UINT kStep = WM_APP + 1;

// Runs `onStart` once its loop runs; closes with the id of commands 1 and 2.
template <int Id>
class TestDialog : public SimpleDialogImpl<TestDialog<Id>> {
public:
    enum { IDD = Id };
    std::function<void(TestDialog&)> onStart;
    LPARAM initValue = -1;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        switch (message) {
            case WM_INITDIALOG:
                initValue = lparam;
                PostMessageW(window, kStep, 0, 0);
                result = TRUE;
                return TRUE;
            case kStep:
                if (onStart) onStart(*this);
                return TRUE;
            case WM_COMMAND:
                if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                    this->CloseDialog(LOWORD(wparam));
                    return TRUE;
                }
                return FALSE;
            default:
                return FALSE;
        }
    }
};

void PressKey(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

HWND PlainWindow() {
    static const wchar_t* const cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FendrelTestOwner";
        RegisterClassW(&wc);
        return L"FendrelTestOwner";
    }();
    return CreateWindowW(cls, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TEST(DialogBase, EnterAndEscapeIssueCommandsOneAndTwo) {
    struct Case {
        WPARAM key;
        int result;
    } cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const Case& c : cases) {
        TestDialog<IDD_ABOUT> dialog;
        dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) { PressKey(d.Window(), c.key); };
        EXPECT_EQ(dialog.RunModal(nullptr, 42), c.result) << c.key;
        EXPECT_EQ(dialog.initValue, 42);
        EXPECT_EQ(dialog.Window(), nullptr);
    }
}

TEST(DialogBase, NestedRunsDisableAndReenableExactlyTheirOwnParents) {
    HWND owner = PlainWindow();
    ASSERT_NE(owner, nullptr);
    std::vector<int> seen;  // enabled flags of owner and outer, step by step

    TestDialog<IDD_ABOUT> outer;
    TestDialog<IDD_MESSAGEBOX> inner;
    inner.onStart = [&](TestDialog<IDD_MESSAGEBOX>& d) {
        seen.push_back(IsWindowEnabled(owner));
        seen.push_back(IsWindowEnabled(outer.Window()));
        PressKey(d.Window(), VK_ESCAPE);
    };
    int innerResult = 0;
    outer.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        seen.push_back(IsWindowEnabled(owner));
        innerResult = inner.RunModal(d.Window());
        // Back in the outer loop: the outer dialog is enabled again, the
        // owner still disabled.
        seen.push_back(IsWindowEnabled(owner));
        seen.push_back(IsWindowEnabled(d.Window()));
        PressKey(d.Window(), VK_RETURN);
    };
    EXPECT_EQ(outer.RunModal(owner), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// A kept dialog: one window for every run, hidden between them, handed each
// run's value; the focus goes back to the opener; a second run of the same
// dialog while one is open is refused, not nested.
class KeptDialog : public TestDialog<IDD_ABOUT> {
public:
    KeptDialog() { KeepWindow(); }
};

TEST(DialogBase, AKeptDialogShowsItsOneWindowAgainForEachRun) {
    HWND owner = PlainWindow();
    KeptDialog dialog;
    HWND first = nullptr;
    int nested = 0;
    dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        first = d.Window();
        nested = d.RunModal(owner, 8);
        PressKey(d.Window(), VK_ESCAPE);
    };
    EXPECT_EQ(dialog.RunModal(owner, 7), IDCANCEL);
    EXPECT_EQ(nested, IDABORT) << "no second run inside the first";
    EXPECT_EQ(dialog.initValue, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dialog.Window(), first);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_NE(GetFocus(), first);

    bool visibleAgain = false;
    HWND second = nullptr;
    dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        second = d.Window();
        visibleAgain = IsWindowVisible(d.Window()) != FALSE;
        PressKey(d.Window(), VK_RETURN);
    };
    EXPECT_EQ(dialog.RunModal(owner, 9), IDOK);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(visibleAgain);
    EXPECT_EQ(dialog.initValue, 9) << "WM_INITDIALOG again, with this run's value";
    EXPECT_FALSE(IsWindowVisible(first));
    DestroyWindow(owner);
}

// The warm-up makes a kept dialog's window ahead of its first run, a piece
// a call: hidden, with no WM_INITDIALOG of the dialog's own, then opened by
// its first run like a later one; a run ends the preparing.
TEST(DialogBase, AKeptDialogsWindowMadeAheadIsTheOneItsFirstRunShows) {
    HWND owner = PlainWindow();
    KeptDialog dialog;
    int pieces = 1;
    EXPECT_TRUE(dialog.PrepareStep(owner));
    HWND made = dialog.Window();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(IsWindowVisible(made));
    EXPECT_EQ(dialog.initValue, -1) << "the dialog's own WM_INITDIALOG waits for its run";
    while (dialog.PrepareStep(owner) && pieces < 10) ++pieces;
    EXPECT_EQ(pieces, 2) << "the window, its skin, its shadow and tooltip windows";
    EXPECT_FALSE(dialog.PrepareStep(owner));

    HWND shown = nullptr;
    dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        shown = IsWindowVisible(d.Window()) ? d.Window() : nullptr;
        PressKey(d.Window(), VK_ESCAPE);
    };
    EXPECT_EQ(dialog.RunModal(owner, 7), IDCANCEL);
    EXPECT_EQ(shown, made);
    EXPECT_EQ(dialog.initValue, 7);

    // Run first, then asked: nothing to make.
    KeptDialog ran;
    ran.onStart = [&](TestDialog<IDD_ABOUT>& d) { PressKey(d.Window(), VK_ESCAPE); };
    ran.RunModal(owner, 1);
    EXPECT_FALSE(ran.PrepareStep(owner));
    // Not kept: never made ahead.
    TestDialog<IDD_ABOUT> plain;
    EXPECT_FALSE(plain.PrepareStep(owner));
    EXPECT_EQ(plain.Window(), nullptr);
    DestroyWindow(owner);
}

TEST(DialogBase, ADesktopParentIsNeitherDisabledNorReenabled) {
    HWND other = PlainWindow();
    TestDialog<IDD_ABOUT> dialog;
    bool otherEnabled = false;
    dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        otherEnabled = IsWindowEnabled(other) && IsWindowEnabled(GetDesktopWindow());
        PressKey(d.Window(), VK_ESCAPE);
    };
    EXPECT_EQ(dialog.RunModal(GetDesktopWindow()), IDCANCEL);
    EXPECT_TRUE(otherEnabled);
    DestroyWindow(other);
}

TEST(DialogBase, CenteredDialogStaysInsideTheWorkArea) {
    TestDialog<IDD_ABOUT> dialog;
    RECT placed{}, work{};
    dialog.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        SetWindowPos(d.Window(), nullptr, 5000, 5000, 552, 302, SWP_NOZORDER);
        d.CenterWindow();
        GetWindowRect(d.Window(), &placed);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        PressKey(d.Window(), VK_ESCAPE);
    };
    dialog.RunModal();
    EXPECT_EQ(placed.right - placed.left, 552);
    EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST(DialogBase, AnOuterDialogClosedUnderARunningBoxEndsOnlyAfterTheBox) {
    // The outer dialog closes (as on a job result or a timer) while a box
    // runs over it: the box keeps running until its own close, then the
    // outer run ends with its own code. Both windows go.
    TestDialog<IDD_ABOUT> outer;
    TestDialog<IDD_MESSAGEBOX> inner;
    HWND outerWindow = nullptr, innerWindow = nullptr;
    bool innerAliveAfterOuterClosed = false;
    int innerResult = 0;
    inner.onStart = [&](TestDialog<IDD_MESSAGEBOX>& d) {
        innerWindow = d.Window();
        outer.CloseDialog(7);
        // Let the loop turn a few times: the box must not end on its own.
        for (int i = 0; i < 3; ++i) PostMessageW(d.Window(), WM_NULL, 0, 0);
        SetTimer(d.Window(), 1, 100, [](HWND w, UINT, UINT_PTR id, DWORD) {
            KillTimer(w, id);
            PressKey(w, VK_ESCAPE);
        });
        innerAliveAfterOuterClosed = true;
    };
    outer.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        outerWindow = d.Window();
        innerResult = inner.RunModal(d.Window());
    };
    EXPECT_EQ(outer.RunModal(), 7);
    EXPECT_TRUE(innerAliveAfterOuterClosed);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_FALSE(IsWindow(outerWindow));
    EXPECT_FALSE(IsWindow(innerWindow));
}

TEST(DialogBase, AProgramQuitEndsEveryNestedRun) {
    TestDialog<IDD_ABOUT> outer;
    TestDialog<IDD_MESSAGEBOX> inner;
    bool outerLoopSawQuit = false;
    inner.onStart = [&](TestDialog<IDD_MESSAGEBOX>&) { PostQuitMessage(3); };
    outer.onStart = [&](TestDialog<IDD_ABOUT>& d) {
        inner.RunModal(d.Window());
        outerLoopSawQuit = true;
    };
    outer.RunModal();
    EXPECT_TRUE(outerLoopSawQuit);
    // The quit reaches whatever loop runs next, too.
    MSG msg{};
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(SlowMessageLog, ASlowHandlerIsLoggedAndTheDialogItOpensIsNot) {
    // The outer dialog's step takes 150 ms of its own, then runs a box for
    // about 400 ms; the box's own messages are quick. One line: the outer
    // step, without the box's time.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "fendrel-slow-message-test";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    theLogger.SetDirectory(folder.string());
    ASSERT_TRUE(theLogger.Open("Slow"));
    const std::string path = theLogger.CurrentPath();
    {
        const CSlowMessageLog slowMessages(100);
        TestDialog<IDD_ABOUT> outer;
        TestDialog<IDD_MESSAGEBOX> inner;
        inner.onStart = [&](TestDialog<IDD_MESSAGEBOX>& d) {
            SetTimer(d.Window(), 1, 400, [](HWND w, UINT, UINT_PTR id, DWORD) {
                KillTimer(w, id);
                PressKey(w, VK_ESCAPE);
            });
        };
        outer.onStart = [&](TestDialog<IDD_ABOUT>& d) {
            Sleep(150);
            inner.RunModal(d.Window());
            PressKey(d.Window(), VK_ESCAPE);
        };
        outer.RunModal();
    }
    theLogger.Close();

    std::vector<double> times;
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("slow message: message (0x8001) in window ? took ") == std::string::npos) continue;
            times.push_back(std::stod(line.substr(line.find("took ") + 5)));
        }
    }
    std::filesystem::remove_all(folder, ignored);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0], 140.0);
    EXPECT_LT(times[0], 400.0);
}
