// The message box under Wine, in real windows with the shipped skin, driven
// by real mouse input (xdotool): which parts show for a request, the link
// placed right after the message, what each button and link does, and what
// the owner is told.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/DeviceJobs.h"
#include "device/DeviceRecord.h"
#include "dialogs/MessageBox.h"
#include "dialogs/NetTestDlg.h"
#include "dialogs/WebLinks.h"
#include "dialogs/WifiApplyDlg.h"
#include "shell/App.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Image.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/TextMeasure.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

using namespace fendrel;

namespace {

// OwnerProc appends to it and SetUp empties it, so a test reads the closes of all its own boxes in
// order. The tests pump messages before they compare it, which gives the owner time to receive the
// last one.
std::vector<WPARAM> g_closed;  // wParams of WM_MESSAGE_BOX_CLOSED at the owner

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MESSAGE_BOX_CLOSED) g_closed.push_back(wparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

// The static initialiser registers the window class on the first call only, and later calls reuse
// its name. Each call creates a new visible window, which the fixture destroys in TearDown.
HWND Owner() {
    static const wchar_t* const cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FendrelBoxOwner";
        RegisterClassW(&wc);
        return L"FendrelBoxOwner";
    }();
    return CreateWindowW(cls, L"owner", WS_POPUP | WS_VISIBLE, 200, 150, 552, 302, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Runs the host's xdotool through Wine's Z: drive and waits up to ten seconds for it to end. True
// means that the process was started; its exit code is not read. The calling thread handles no
// messages meanwhile, so the input takes effect only when messages are pumped afterwards.
bool Xdotool(const std::wstring& args) {
    std::wstring line = L"Z:\\usr\\bin\\xdotool " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets the buffer of a local string and
    // not a constant.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

constexpr UINT kStep = WM_APP + 7;

// A message box whose loop runs `onShown` once the box is up.
class TestBox : public CMessageBox {
public:
    // Good for one run: the step is moved out when it starts, so a test that shows the same box
    // again assigns a new one first.
    std::function<void(TestBox&)> onShown;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        const BOOL handled = CMessageBox::ProcessWindowMessage(window, message, wparam, lparam, result);
        // Posted rather than called directly, because the dialog is still being set up during
        // WM_INITDIALOG. The step then runs from the message loop.
        if (message == WM_INITDIALOG) PostMessageW(window, kStep, 0, 0);
        if (message == kStep && onShown) {
            // Taken out of the member before the call, since the step pumps messages and so
            // re-enters this method. The local keeps the step's captures alive until it returns.
            auto step = std::move(onShown);
            step(*this);
            return TRUE;
        }
        return handled;
    }
    // Searches the whole skin tree of the box. ScreenRect, and Click through it, use the result
    // unchecked, so they need a name that the template has; Shown accepts an unknown one.
    QuorUI::CQuorUIBase* Find(const wchar_t* name) {
        return QuorUI::FindDescendant(QuorUI::GetSkinWindow(Window()), name);
    }
    // The control's rectangle on the screen.
    RECT ScreenRect(const wchar_t* name) {
        const QuorUI::UIRect r = Find(name)->GetRect();
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ClientToScreen(Window(), &tl);
        ClientToScreen(Window(), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    }
    // A control counts as shown only if it and all its ancestors are visible, so a label inside a
    // hidden panel is not shown even when its own flag says visible.
    bool Shown(const wchar_t* name) {
        for (QuorUI::CQuorUIBase* c = Find(name); c != nullptr; c = c->GetParent()) {
            if (!c->IsVisible()) return false;
        }
        // An unknown name skips the loop and must give false here, not pass as shown.
        return Find(name) != nullptr;
    }
    // Aims at the middle of the control: edges at 100 and 160 give 130. The pause separates the
    // pointer's arrival from the press. The click is only queued on return, and is handled by the
    // next Pump or by the box's own loop.
    void Click(const wchar_t* name) {
        const RECT r = ScreenRect(name);
        Xdotool(L"mousemove " + std::to_wstring((r.left + r.right) / 2) + L" " +
                std::to_wstring((r.top + r.bottom) / 2) + L" sleep 0.2 click 1");
    }
    void Save(const wchar_t* file) {
        // The picture is copied from the screen, so the window has to be painted completely before
        // the copy, not at some later WM_PAINT.
        RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        RECT w{};
        GetWindowRect(Window(), &w);
        QuorUI::UISurface shot;
        if (!shot.Create(w.right - w.left, w.bottom - w.top)) return;
        HDC screen = GetDC(nullptr);
        BitBlt(static_cast<HDC>(shot.NativeDC()), 0, 0, w.right - w.left, w.bottom - w.top, screen, w.left, w.top,
               SRCCOPY);
        ReleaseDC(nullptr, screen);
        // Into the temporary folder: a hand run from the checkout must not leave pictures in it.
        wchar_t folder[MAX_PATH]{};
        GetTempPathW(MAX_PATH, folder);
        QuorUI::SaveSurfacePng(shot, std::wstring(folder) + file);
    }
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(skin.Load());
        owner = Owner();
        g_closed.clear();
        opened.clear();
        // The opener is static and captures this fixture, so TearDown has to replace it before the
        // fixture goes away. Addresses are collected in `opened` and no browser starts.
        CMessageBox::SetUrlOpener([this](const std::wstring& address, int) {
            opened.push_back(QuorUI::WideToUtf8(address));
            return 33;
        });
    }
    void TearDown() override {
        CMessageBox::SetUrlOpener({});
        CMessageBox::SetSelectedRecordSource({});
        DestroyWindow(owner);
    }
    // Dispatches messages for the whole time given, without returning early when the queue is
    // empty. Steps call it inside the box's loop, and tests call it after Show has returned.
    static void Pump(int ms) {
        const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
        // The signed difference keeps working when the tick count wraps: with an end of 0x10 and a
        // current count of 0xFFFFFFF0 it is 0x20, so 32 ms remain.
        while (static_cast<LONG>(end - GetTickCount()) > 0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(10);
        }
    }

    QuorUI::gallery::GallerySkin skin;
    // Takes the address of the skin's manager, so it must stay declared after `skin`: members are
    // built in this order and destroyed in reverse. The skin's content is loaded later, in SetUp.
    ScopedAppSkin app{&skin.Manager()};
    HWND owner = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MessageBoxTest, PlainWithOkThenCloseTellTheOwnerAndSetConfirmed) {
    TestBox box;
    const std::wstring text = L"设备SN码错误！";
    MessageRequest request = ConfirmMessage{text};
    bool layoutOk = false;
    box.onShown = [&](TestBox& b) {
        Pump(300);
        layoutOk = b.Shown(L"ok_btn") && b.Shown(L"close_btn") && b.Shown(L"message_info") &&
                   !b.Shown(L"reset_success_panel") && !b.Shown(L"reset_failed_panel") &&
                   b.Find(L"message_info")->GetText() == text;
        b.Save(L"messagebox_plain_ok.png");
        b.Click(L"ok_btn");
    };
    // Show returns 30600 when the box ends by its OK button and 30500 when it ends by its close
    // button.
    EXPECT_EQ(box.Show(owner, request), 30600);
    EXPECT_TRUE(layoutOk);
    EXPECT_EQ(box.confirmed, 1);
    Pump(100);
    EXPECT_EQ(g_closed, std::vector<WPARAM>{1});

    // "关闭" closes with 0 and leaves confirmed as it was.
    box.onShown = [&](TestBox& b) {
        Pump(300);
        b.Click(L"close_btn");
    };
    EXPECT_EQ(box.Show(owner, request), 30500);
    // Still 1 from the first run, as the same box object is used again.
    EXPECT_EQ(box.confirmed, 1);
    Pump(100);
    EXPECT_EQ(g_closed, (std::vector<WPARAM>{1, 0}));

    // Without OK only "关闭" shows; Escape is that button (the box's cancel).
    request = PlainMessage{text};
    // A new box, because the first one still carries confirmed = 1 and could not show that Escape
    // leaves it at 0.
    TestBox fresh;
    bool okHidden = false;
    fresh.onShown = [&](TestBox& b) {
        Pump(200);
        okHidden = !b.Shown(L"ok_btn") && b.Shown(L"close_btn");
        Xdotool(L"key Escape");
    };
    EXPECT_EQ(fresh.Show(owner, request), 30500);
    EXPECT_TRUE(okHidden);
    EXPECT_EQ(fresh.confirmed, 0);
}

// Enter presses the default "确定"; where the box shows none, its "关闭",
// which confirms nothing.
TEST_F(MessageBoxTest, EnterOnABoxWithoutOkIsNoConfirmation) {
    TestBox box;
    const MessageRequest request = PlainMessage{L"连接失败，请重试"};
    box.onShown = [&](TestBox&) {
        Pump(200);
        Xdotool(L"key Return");
    };
    EXPECT_EQ(box.Show(owner, request), 30500);
    EXPECT_EQ(box.confirmed, 0);
    Pump(100);
    EXPECT_EQ(g_closed, std::vector<WPARAM>{0});
}

// A question whose buttons say what they do, its declining one the default:
// the buttons carry the words, Enter declines, and its confirming button
// still confirms.
TEST_F(MessageBoxTest, ANamedQuestionShowsItsWordsAndEnterDeclines) {
    TestBox box;
    // The last value makes the declining button the default one, which is why Enter gives 30500
    // below.
    const MessageRequest request = ConfirmMessage{L"将修改 6 台设备的网络设置，开始吗？", L"开始", L"取消", true};
    std::wstring words;
    box.onShown = [&](TestBox& b) {
        Pump(200);
        words = b.Find(L"ok_btn")->GetText() + L"|" + b.Find(L"close_btn")->GetText();
        Xdotool(L"key Return");
    };
    EXPECT_EQ(box.Show(owner, request), 30500) << "Enter presses the default 取消";
    EXPECT_EQ(words, L"开始|取消");
    EXPECT_EQ(box.confirmed, 0);
    box.onShown = [&](TestBox& b) {
        Pump(200);
        b.Click(L"ok_btn");
    };
    EXPECT_EQ(box.Show(owner, request), 30600);
    EXPECT_EQ(box.confirmed, 1);
    // The next plain question has its own words again.
    box.confirmed = 0;
    box.onShown = [&](TestBox& b) {
        Pump(200);
        words = b.Find(L"ok_btn")->GetText() + L"|" + b.Find(L"close_btn")->GetText();
        Xdotool(L"key Return");
    };
    EXPECT_EQ(box.Show(owner, ConfirmMessage{L"?"}), 30600) << "Enter presses the default 确定";
    // GetText returns the caption with its access key marker, so the & is part of the expected
    // words.
    EXPECT_EQ(words, L"确定(&O)|关闭(&C)");
    EXPECT_EQ(box.confirmed, 1) << "a plain question's Enter is its 确定";
    Pump(100);
    // One entry for each of the three runs, in order: declined, confirmed, confirmed.
    EXPECT_EQ(g_closed, (std::vector<WPARAM>{0, 1, 1}));
}

// A run whose skin cannot be applied does not open, and keeps nothing of the
// run before; a device dialog tells the user it could not open.
std::vector<std::wstring> g_notices;
void RecordNotice(HWND, const wchar_t* text) {
    g_notices.push_back(text);
}

TEST_F(MessageBoxTest, WithoutItsSkinADialogDoesNotOpen) {
    TestBox box;
    const MessageRequest request = PlainMessage{L"一"};
    // This first run shows that the box opens with the skin in place, so the IDABORT below comes
    // from the missing skin alone.
    box.onShown = [&](TestBox&) { Xdotool(L"key Escape"); };
    EXPECT_EQ(box.Show(owner, request), 30500) << "Escape: the box's 关闭";
    {
        ScopedAppSkin none(nullptr);
        box.onShown = [&](TestBox& b) { b.ShowResultPanel(true, L"stale"); };
        EXPECT_EQ(box.Show(owner, request), IDABORT);

        // A WiFi apply that cannot open sends nothing and still wipes the
        // password from its request.
        DeviceRecord record;
        ExchangeRequest set;
        // A non-zero pattern, so that zeros found after the run can only come from the wipe. The
        // check starts at kPayloadOffset and says nothing about the bytes before it.
        set.datagram.bytes.fill(std::uint8_t{0x5a});
        CWifiApplyDlg apply;
        EXPECT_FALSE(apply.Run(owner, record, set));
        EXPECT_TRUE(std::all_of(set.datagram.bytes.begin() + kPayloadOffset, set.datagram.bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));

        // Emptied here so that exactly one notice, the one from the NetTestDlg run, is expected.
        g_notices.clear();
        CDeviceDialog::SetRefusalNotice(&RecordNotice);
        NetTestDlg test;
        EXPECT_EQ(test.Run(owner, DeviceRecord{}), IDABORT);
        CDeviceDialog::SetRefusalNotice(nullptr);
        EXPECT_EQ(g_notices, std::vector<std::wstring>{L"界面资源不完整，无法打开此窗口。"});
    }
}

TEST_F(MessageBoxTest, ResultPanelsPlaceTheLinkRightAfterTheTextAndOpenTheirPages) {
    DeviceRecord selected;
    // Captures `selected` by reference, so each case changes the selected appliance by writing to
    // that variable.
    CMessageBox::SetSelectedRecordSource([&](DeviceRecord& r) {
        r = selected;
        return true;
    });
    struct Case {
        bool success;
        const wchar_t* text;
        const wchar_t* panel;
        const wchar_t* message;
        const wchar_t* link;
        const char* family;  // the selected appliance's family code
        std::vector<std::string> pages;
        const wchar_t* shot;
    } cases[] = {
        {true,
         L"重置成功",
         L"reset_success_panel",
         L"zelnet_success_message",
         L"zelnet_success_message_link",
         "ds1",
         {WebLinks{}.device},
         L"messagebox_success.png"},
        {true,
         L"设置成功，设备正在重启",
         L"reset_success_panel",
         L"zelnet_success_message",
         L"zelnet_success_message_link",
         "kvm",
         {},
         L"messagebox_success_kvm.png"},
        {false,
         L"重置失败，请稍后重试或",
         L"reset_failed_panel",
         L"zelnet_failed_message",
         L"zelnet_failed_message_link",
         "ds1",
         {ContactUrl(WebLinks{})},
         L"messagebox_failed.png"},
    };
    for (const Case& c : cases) {
        opened.clear();
        selected = DeviceRecord{};
        // The family code is three bytes at offset 24 of the record; the literal's terminator is
        // not copied. In these cases it decides whether the success link opens a page: "ds1" opens
        // the device page, "kvm" none.
        std::memcpy(selected.data() + 24, c.family, 3);
        const MessageRequest request = ResultMessage{c.success, c.text};
        TestBox box;
        RECT message{}, link{};
        bool panelsOk = false;
        box.onShown = [&](TestBox& b) {
            Pump(300);
            panelsOk = b.Shown(c.panel) && !b.Shown(c.success ? L"reset_failed_panel" : L"reset_success_panel") &&
                       !b.Shown(L"message_info") && b.Find(c.message)->GetText() == c.text;
            // Measured while the box is open, since the controls cannot be asked for their place
            // after Show has returned.
            message = b.ScreenRect(c.message);
            link = b.ScreenRect(c.link);
            b.Save(c.shot);
            b.Click(c.link);
            // Lets the box handle the click on the link before the next click closes it.
            Pump(300);
            b.Click(L"close_btn");
        };
        EXPECT_EQ(box.Show(owner, request), 30500);
        EXPECT_TRUE(panelsOk) << QuorUI::WideToUtf8(c.text);
        const int width = QuorUI::MeasureTextWidth(skin.Manager(), L"songti.12", c.text);
        // Without this a failed measurement of 0 could agree with a link lying on top of the
        // message.
        EXPECT_GT(width, 0);
        EXPECT_EQ(link.left, message.left + width) << QuorUI::WideToUtf8(c.text);
        EXPECT_EQ(link.top, message.top);
        // Compares the whole list, so a link that opens its page twice fails, as does any page
        // opened in the "kvm" case.
        EXPECT_EQ(opened, c.pages) << QuorUI::WideToUtf8(c.text);
    }
}

TEST_F(MessageBoxTest, PlacedCentredOnItsOwner) {
    TestBox box;
    const MessageRequest request = PlainMessage{L"x"};
    RECT placed{};
    box.onShown = [&](TestBox& b) {
        // Read inside the step, while the box's window still exists.
        GetWindowRect(b.Window(), &placed);
        Xdotool(L"key Escape");
    };
    box.Show(owner, request);
    RECT o{};
    GetWindowRect(owner, &o);
    EXPECT_EQ(placed.right - placed.left, 372);
    EXPECT_EQ(placed.bottom - placed.top, 152);
    // With the owner at 200, 150 and 552 by 302 in size, the box belongs at 200 + 180 / 2 = 290
    // and 150 + 150 / 2 = 225.
    EXPECT_EQ(placed.left, o.left + (o.right - o.left - 372) / 2);
    EXPECT_EQ(placed.top, o.top + (o.bottom - o.top - 152) / 2);
}

}  // namespace
