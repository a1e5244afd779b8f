// The edit with the platform's text service, under Wine: the gallery's edit
// windows are built in a real host window whose messages go through the
// edits' message filters, text is typed with real WM_CHAR / WM_KEYDOWN
// messages, and what the service draws is read from memory surfaces.
#include <gtest/gtest.h>

#include <windows.h>

#include <imm.h>
#include <richedit.h>

#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/Surface.h"

using namespace QuorUI;

namespace {

// The window side of a host: real invalidation, timers and messages, and a
// focus control whose changes reach the controls as the window layer's do.
class FocusBridge final : public IHostBridge {
public:
    // The bridge installs itself for the whole process while it lives. As a fixture member it is
    // made anew for each test and removed when that test's fixture goes.
    FocusBridge() { SetHostBridge(this); }
    ~FocusBridge() override { SetHostBridge(nullptr); }
    FocusBridge(const FocusBridge&) = delete;
    FocusBridge& operator=(const FocusBridge&) = delete;

    void SendHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        SendMessageW(static_cast<HWND>(h), m, w, l);
    }
    // Unlike a sent message, a posted one waits in the thread's queue until a test pumps or peeks
    // for it.
    void PostHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        PostMessageW(static_cast<HWND>(h), m, w, l);
    }
    void InvalidateHost(WindowHandle h, const UIRect& r, bool, bool) override {
        RECT rc{r.left, r.top, r.right, r.bottom};
        InvalidateRect(static_cast<HWND>(h), &rc, FALSE);
    }
    void StartHostTimer(WindowHandle h, unsigned id, unsigned ms) override { SetTimer(static_cast<HWND>(h), id, ms, nullptr); }
    void StopHostTimer(WindowHandle h, unsigned id) override { KillTimer(static_cast<HWND>(h), id); }
    void SetCursor(NativeHandle) override {}
    UIColor SystemMenuColor() override { return MakeColor(240, 240, 240); }
    CQuorUIBase* FocusControl(WindowHandle) override { return focus; }
    CQuorUIBase* PressedControl(WindowHandle) override { return nullptr; }
    void SetFocusControl(WindowHandle, CQuorUIBase* control) override {
        // Setting the focus to the control that already has it calls nobody, so focus handlers run
        // once per real change.
        if (control == focus) return;
        CQuorUIBase* old = focus;
        // The new focus is stored before either control is told, so a control that asks for the
        // focus from inside OnKillFocus already sees its successor. The old control hears first,
        // then the new one.
        focus = control;
        if (old) old->OnKillFocus();
        if (control) control->OnSetFocus();
    }
    void ForgetControl(WindowHandle, CQuorUIBase* control) override {
        // The control gets no OnKillFocus here; the pointer is just dropped so that it can't be
        // used once the control is gone.
        if (focus == control) focus = nullptr;
    }
    void RegisterToolTip(WindowHandle, CQuorUIBase*) override {}

    CQuorUIBase* focus = nullptr;
};

// The edits that see the host's messages, in the order they are asked. The pointers own nothing,
// so an edit must leave the list before it is destroyed.
std::vector<CQuorEdit*> g_filters;

// Offers each message to the edits in turn. The first whose filter returns true ends the search
// and supplies the result; a message that none takes gets the system's default handling. Every
// edit is asked whether or not it has the focus, so each has to decide for itself if a key is
// meant for it.
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    for (CQuorEdit* edit : g_filters) {
        std::intptr_t result = 0;
        if (edit->FilterMessage(message, wparam, lparam, result)) return result;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND MakeHostWindow(int width, int height) {
    // The window class can be registered only once under its name, so the static runs the
    // registration on the first call and later calls reuse the outcome, including a failed one,
    // which is 0.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FendrelEditTestHost";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return RegisterClassW(&wc);
    }();
    if (!atom) return nullptr;
    return CreateWindowExW(0, L"FendrelEditTestHost", L"edit test", WS_POPUP, 0, 0, width, height,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// How many pixels inside the rectangle are clearly darker than the white
// background: the strokes of the drawn text.
int InkIn(const UISurface& surface, const UIRect& r) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const UIColor c = surface.ColorAt(x, y);
            // The limit is a channel sum of 510. White sums to 765 and a faint smoothed edge of
            // 200 per channel to 600, so neither counts; a grey of 140 per channel sums to 420 and
            // does.
            if (ColorR(c) + ColorG(c) + ColorB(c) < 3 * 170) ++ink;
        }
    }
    return ink;
}

// Runs gallery windows against one skin that is loaded once for the suite. Each test opens a
// window in a host of its own, and input travels from the sent message through HostProc to the
// edit's filter, while Paint draws the same window into a surface for counting pixels.
class EditService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skin_ = new gallery::GallerySkin();
        // Registered before the skin loads, so that quoredit elements are built as CQuorEdit
        // objects.
        skin_->Factory().RegisterTag(L"quoredit", [] { return std::make_unique<CQuorEdit>(); });
        ASSERT_TRUE(skin_->Load());
    }
    static void TearDownTestSuite() {
        delete skin_;
        skin_ = nullptr;
    }
    void TearDown() override {
        // The order matters: the filters go first so that messages sent during destruction reach
        // no dead edit, then the controls, and last the host window they were built for. Some
        // tests also call this midway to close one window before opening another.
        g_filters.clear();
        window_.reset();
        if (hwnd_) DestroyWindow(hwnd_);
        Pump();
    }

    // The gallery window `id` in a real host window; its edits filter the
    // host's messages.
    CQuorEdit& Open(const wchar_t* id, const wchar_t* name = L"edit") {
        hwnd_ = MakeHostWindow(400, 300);
        EXPECT_NE(hwnd_, nullptr);
        window_ = skin_->MakeWindow(id, hwnd_);
        EXPECT_TRUE(window_);
        // Only direct children of the root are registered; an edit nested deeper would receive no
        // messages.
        for (const auto& child : gallery::Root(*window_).Children()) {
            if (auto* edit = dynamic_cast<CQuorEdit*>(child.get())) g_filters.push_back(edit);
        }
        auto* edit = dynamic_cast<CQuorEdit*>(gallery::Root(*window_).FindChild(name));
        EXPECT_NE(edit, nullptr);
        EXPECT_TRUE(edit && edit->HasTextService());
        return *edit;
    }
    // An edit of the test's own, added to the open window.
    CQuorEdit& AddEdit(const char* xml) {
        tinyxml2::XMLDocument doc;
        doc.Parse(xml);
        auto edit = std::make_unique<CQuorEdit>();
        // Taken before the pointer is moved into the root, which owns the edit from then on; the
        // reference stays good until the edit is removed or the window closes.
        CQuorEdit& ref = *edit;
        edit->SetManager(&skin_->Manager());
        edit->ParseAttributes(CXMLAttribute(doc.RootElement()));
        CQuorUIBase& root = gallery::Root(*window_);
        root.AddChild(std::move(edit));
        ref.SetHost(hwnd_);
        root.SetRect(root.GetRect());
        // The root is laid out again with its new child, because tests read the edit's rectangle
        // right after this call.
        root.LayoutChildren();
        g_filters.push_back(&ref);
        EXPECT_TRUE(ref.HasTextService());
        return ref;
    }
    void Focus(CQuorUIBase* control) {
        // Two focuses are set: the system's, on the host window, and the bridge's, on a control.
        // Passing null takes the focus only from the control; the host window keeps the system's.
        SetFocus(hwnd_);
        bridge_.SetFocusControl(hwnd_, control);
    }
    void Type(const std::wstring& text, UINT message = WM_CHAR) {
        // Only character messages are sent, with no key-down before them. A test that needs both
        // halves of a key press has to call Key as well.
        for (wchar_t ch : text) SendMessageW(hwnd_, message, ch, 1);
    }
    void Key(UINT vk) {
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        // The top two bits mark a release of a key that was down, and the low 1 is the repeat
        // count. Sent messages bypass TranslateMessage, so Key('A') types no letter.
        SendMessageW(hwnd_, WM_KEYUP, vk, 0xC0000001);
    }
    static void HoldCtrl(bool held) {
        // A sent key message doesn't say whether Ctrl is down, so the thread's key table is
        // changed, where 0x80 means held. The change outlasts the call and must be undone by
        // passing false, or later typing would still count as Ctrl combinations.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = held ? 0x80 : 0;
        keys[VK_LCONTROL] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UISurface& Paint() {
        // Every call draws into the same surface, so the returned reference shows the latest
        // paint. Take the ink count of one state before painting the next.
        EXPECT_TRUE(gallery::PaintWindow(*window_, surface_));
        return surface_;
    }

    static gallery::GallerySkin* skin_;
    // Declared before window_ and therefore destroyed after it, so controls still find a bridge
    // while they are torn down.
    FocusBridge bridge_;
    HWND hwnd_ = nullptr;
    // The pointer needs a deleter even while empty; assigning a made window brings that window's
    // own.
    WindowPtr window_{nullptr, [](CQuorWnd*) {}};
    UISurface surface_;
};

gallery::GallerySkin* EditService::skin_ = nullptr;

struct ChangeCount : sigslot::has_slots<> {
    void Changed(CQuorUIBase*) { ++changes; }
    int changes = 0;
};

TEST_F(EditService, NumberEditTakesOnlyDigitsUpToItsMaximum) {
    CQuorEdit& edit = Open(L"942");
    edit.SetText(L"");
    Focus(&edit);
    Type(L"a-5");
    EXPECT_EQ(edit.GetText(), L"5");
    Type(L"x1234567890123456789 ");
    // The x is dropped, the 5 already there counts, and 15 of the following digits fit: 1 + 15 =
    // 16. The remaining digits and the space have no effect.
    EXPECT_EQ(edit.GetText(), L"5123456789012345") << "16 characters at most";
}

TEST_F(EditService, MaximumLengthStopsTypingAtSixteen) {
    CQuorEdit& edit = Open(L"942");
    edit.SetText(L"");
    Focus(&edit);
    Type(L"12345678901234567890");
    // Twenty digits are sent and the last four are refused.
    EXPECT_EQ(edit.GetText().size(), 16u);
}

TEST_F(EditService, KeysReachOnlyTheFocusedEdit) {
    CQuorEdit& edit = Open(L"940");
    edit.SetText(L"");
    // The host offers these characters to the edit although it has no focus, so the edit itself
    // must turn them down.
    Type(L"abc");
    EXPECT_EQ(edit.GetText(), L"");
    Focus(&edit);
    Type(L"abc");
    EXPECT_EQ(edit.GetText(), L"abc");
}

TEST_F(EditService, EnterBreaksALineOnlyWithCtrlInAMultiLineEdit) {
    CQuorEdit& single = Open(L"940");
    single.SetText(L"ab");
    Focus(&single);
    single.SetSel(2, 2);
    // Enter arrives as characters here and as a key on the next line. The single-line edit must
    // ignore both, so that the c lands directly after ab.
    Type(L"\r\n");
    Key(VK_RETURN);
    Type(L"c");
    EXPECT_EQ(single.GetText(), L"abc");

    // Closes the first window and empties the filter list; without this, Open would overwrite the
    // handle and both windows' edits would be asked.
    TearDown();
    CQuorEdit& multi = Open(L"943");
    multi.SetText(L"ab");
    Focus(&multi);
    multi.SetSel(2, 2);
    Type(L"\r");
    EXPECT_EQ(multi.GetText(), L"ab") << "read-only, and Enter without Ctrl";
    EXPECT_EQ(multi.SendServiceMessage(EM_GETLINECOUNT), 1);
}

TEST_F(EditService, CtrlEnterBreaksTheLineOfAWritableMultiLineEdit) {
    Open(L"940");
    CQuorEdit& multi = AddEdit(
        "<quoredit name='notes' left='16' top='100' width='288' height='80' font='songti.12' multiline='true' "
        "margin='6,6,14,6'/>");
    Focus(&multi);
    Type(L"ab");
    Key(VK_RETURN);
    Type(L"\r\n");
    EXPECT_EQ(multi.SendServiceMessage(EM_GETLINECOUNT), 1);
    EXPECT_EQ(multi.GetText(), L"ab");
    // Ctrl stays held across the key-down and its character, which for Ctrl+Enter is a line feed.
    // Together they may add one break, not two: the text becomes ab, a single carriage return,
    // then c.
    HoldCtrl(true);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_RETURN, 1);
    Type(L"\n");
    SendMessageW(hwnd_, WM_KEYUP, VK_RETURN, 0xC0000001);
    HoldCtrl(false);
    Type(L"c");
    EXPECT_EQ(multi.SendServiceMessage(EM_GETLINECOUNT), 2);
    EXPECT_EQ(multi.GetText(), L"ab\rc");
}

TEST_F(EditService, TabAsksTheWindowForTheNextOrPreviousControl) {
    CQuorEdit& edit = Open(L"940");
    edit.SetText(L"ab");
    Focus(&edit);
    // Empties the queue, so that the message found below can only come from the Tab key.
    Pump();
    for (bool shift : {false, true}) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(hwnd_, WM_KEYDOWN, VK_TAB, 1);
        Type(L"\t");
        MSG msg{};
        // Takes just this message out of the queue without dispatching it. A wParam of 0 asks for
        // the next control and 1 for the previous one; an lParam of 0 says that wParam is a
        // direction and not a window handle.
        ASSERT_TRUE(PeekMessageW(&msg, hwnd_, WM_NEXTDLGCTL, WM_NEXTDLGCTL, PM_REMOVE)) << shift;
        EXPECT_EQ(msg.wParam, shift ? 1u : 0u);
        EXPECT_EQ(msg.lParam, 0);
    }
    // Shift is released again, as the key table is shared with the tests that follow.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(edit.GetText(), L"ab") << "no tab character typed";
}

TEST_F(EditService, PlaceholderShowsWhenAnEmptyEditLosesFocus) {
    CQuorEdit& edit = Open(L"944");
    CQuorUIBase* mask = edit.Placeholder();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->IsVisible());
    const UIRect inset = edit.GetInsetRect();
    const int hintInk = InkIn(Paint(), inset);
    EXPECT_GT(hintInk, 20) << "the hint is drawn";

    Focus(&edit);
    EXPECT_FALSE(mask->IsVisible());
    EXPECT_EQ(InkIn(Paint(), inset), 0) << "focused and empty: neither hint nor text";
    Type(L"SN");
    // With text in the edit, losing the focus must not bring the hint back.
    Focus(nullptr);
    EXPECT_FALSE(mask->IsVisible());

    Focus(&edit);
    // Two presses erase the two letters of SN, and the key-down alone does it, as no character
    // message is sent.
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(edit.GetText(), L"");
    Focus(nullptr);
    EXPECT_TRUE(mask->IsVisible());
    EXPECT_EQ(InkIn(Paint(), inset), hintInk);
}

// A first window paints without the rich-text library: its empty edits make
// their services on first need. One with a text gets its service at once.
TEST_F(EditService, DeferredEmptyEditsMakeTheirServiceOnFirstNeed) {
    // Built by hand because Open insists on a text service, which the first edit must not have
    // yet.
    hwnd_ = MakeHostWindow(400, 300);
    {
        // Deferral holds only inside this block, so a service that appears later was made by the
        // call that needed it.
        const ScopedDeferredTextServices deferred;
        window_ = skin_->MakeWindow(L"944", hwnd_);
    }
    ASSERT_TRUE(window_);
    CQuorUIBase& root = gallery::Root(*window_);
    auto* edit = dynamic_cast<CQuorEdit*>(root.FindChild(L"edit"));
    auto* edit2 = dynamic_cast<CQuorEdit*>(root.FindChild(L"edit2"));
    ASSERT_TRUE(edit && edit2);
    EXPECT_FALSE(edit->HasTextService());
    EXPECT_TRUE(edit2->HasTextService()) << "its text needs the service to draw";
    const int hintInk = InkIn(Paint(), edit->GetInsetRect());
    EXPECT_GT(hintInk, 20) << "the hint draws without the service";

    // The focus makes it, and typing then works as ever.
    g_filters.push_back(edit);
    Focus(edit);
    ASSERT_TRUE(edit->HasTextService());
    Type(L"SN");
    EXPECT_EQ(edit->GetText(), L"SN");
    Focus(nullptr);

    // A text, a selection or the owner's call make the others'.
    for (const auto& make : std::vector<std::function<void(CQuorEdit&)>>{[](CQuorEdit& e) { e.SetText(L"10.0.0.1"); },
                                                                         [](CQuorEdit& e) { e.SetSel(0, 0); },
                                                                         [](CQuorEdit& e) { e.EnsureTextService(); }}) {
        std::unique_ptr<CQuorUIBase> copy;
        {
            const ScopedDeferredTextServices deferred;
            copy = edit2->Clone();
            auto& other = static_cast<CQuorEdit&>(*copy);
            // Emptied before the host is set, since an edit that holds a text would ask for its
            // service at once.
            other.SetText(L"");
            other.SetHost(hwnd_);
        }
        auto& other = static_cast<CQuorEdit&>(*copy);
        // Setting an empty text outside the deferred block still must not create the service; only
        // the call under test may.
        other.SetText(L"");
        EXPECT_FALSE(other.HasTextService());
        make(other);
        EXPECT_TRUE(other.HasTextService());
    }
}

TEST_F(EditService, APressOnTheEditOrItsPlaceholderFocusesIt) {
    CQuorEdit& edit = Open(L"944");
    const UIRect r = edit.GetRect();
    std::intptr_t result = 0;
    // Over the hint the edit keeps the press to itself: the window would
    // otherwise focus the hint.
    EXPECT_TRUE(edit.FilterMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 20, r.top + 10), result));
    EXPECT_EQ(bridge_.focus, &edit);
    // The release isn't kept by the edit, so the window still gets to handle it.
    EXPECT_FALSE(edit.FilterMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 20, r.top + 10), result));
    Focus(nullptr);
    // The same press again, now by way of the host. Its default handling knows nothing of the
    // bridge's focus, so only the edit's filter can have set it.
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 20, r.top + 10));
    SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 20, r.top + 10));
    EXPECT_EQ(bridge_.focus, &edit);
    EXPECT_FALSE(edit.Placeholder()->IsVisible());

    auto* disabled = dynamic_cast<CQuorEdit*>(gallery::Root(*window_).FindChild(L"edit3"));
    ASSERT_NE(disabled, nullptr);
    const UIRect d = disabled->GetRect();
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(d.left + 20, d.top + 10));
    // The first edit still has the focus from before, so this shows that the press neither moved
    // the focus nor cleared it.
    EXPECT_EQ(bridge_.focus, &edit) << "a disabled edit takes no focus";
}

TEST_F(EditService, ChineseTextSetAndTypedReadsBackAndDraws) {
    const std::wstring chinese = L"中文测试设备";
    CQuorEdit& edit = Open(L"940");
    const UIRect inset = edit.GetInsetRect();
    edit.SetText(L"");
    // An empty edit gives the zero level: nothing of the border or background inside this
    // rectangle counts as ink.
    EXPECT_EQ(InkIn(Paint(), inset), 0);
    edit.SetText(chinese);
    EXPECT_EQ(edit.GetText(), chinese);
    const int ink = InkIn(Paint(), inset);
    EXPECT_GT(ink, 100) << "six characters leave strokes";

    // Characters from an input method can arrive as either message. The exact comparison also
    // catches a character that is inserted twice.
    for (UINT message : {UINT{WM_CHAR}, UINT{WM_IME_CHAR}}) {
        edit.SetText(L"");
        Focus(&edit);
        Type(chinese, message);
        EXPECT_EQ(edit.GetText(), chinese) << message;
        EXPECT_GT(InkIn(Paint(), inset), 100) << message;
        Focus(nullptr);
    }
}

TEST_F(EditService, PasswordReadsBackTheTextButDrawsMasks) {
    CQuorEdit& password = Open(L"941");
    const UIRect inset = password.GetInsetRect();
    password.SetText(L"");
    Focus(&password);
    // Narrow letters first, wide ones later: equal ink for both is possible only if the letters
    // themselves aren't drawn.
    Type(L"iiii");
    EXPECT_EQ(password.GetText(), L"iiii");
    const int masked = InkIn(Paint(), inset);
    EXPECT_GT(masked, 0) << "something is drawn";
    password.SetText(L"WWWW");
    EXPECT_EQ(password.GetText(), L"WWWW");
    EXPECT_EQ(InkIn(Paint(), inset), masked) << "every character draws the same mask";

    TearDown();
    CQuorEdit& plain = Open(L"940");
    plain.SetText(L"iiii");
    // The counter-check still reads the password edit's rectangle, so it needs window 940 to draw
    // its text in that same place.
    const int narrow = InkIn(Paint(), inset);
    plain.SetText(L"WWWW");
    EXPECT_NE(InkIn(Paint(), inset), narrow) << "the same texts unmasked draw differently";
}

TEST_F(EditService, ReadOnlyMultiLineEditShowsItsLastLines) {
    CQuorEdit& edit = Open(L"943");
    CQuorScrollbar* bar = edit.VScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible()) << "the skin's own text is taller than the edit";
    const UIRect r = edit.GetRect();
    // The width comes from the bar's design and the height from the edit. In an edit 100 wide, a
    // bar of 14 would span 85 to 99.
    EXPECT_EQ(bar->GetRect(), (UIRect{r.right - 1 - bar->GetDesignRect().Width(), r.top + 1, r.right - 1, r.bottom - 1}))
        << "at the right edge, inside the border";

    ChangeCount count;
    edit.sigTextChanged.Connect(&count, &ChangeCount::Changed);
    std::wstring lines;
    for (int i = 0; i < 30; ++i) lines += L"第 " + std::to_wstring(i) + L" 行\r";
    lines += L"end";
    edit.SetText(lines);
    EXPECT_EQ(edit.GetText(), lines);
    EXPECT_GE(count.changes, 1);
    EXPECT_GT(edit.SendServiceMessage(EM_GETFIRSTVISIBLELINE), 20);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_GT(bar->GetPos(), 0);
    EXPECT_EQ(bar->GetPos(), bar->GetScrollInfo().maximum);
    const UIRect inset = edit.GetInsetRect();
    // Looks at the strip between the border and the top of the text rectangle, where a partly
    // scrolled line would spill over if drawing weren't clipped.
    EXPECT_EQ(InkIn(Paint(), {r.left + 2, r.top + 2, r.right - 2, inset.top}), 0)
        << "a line scrolled half out of view stays inside the text rectangle";

    // The bar's commands move the text.
    bar->sigScroll(ScrollToStart, 0, bar);
    EXPECT_EQ(edit.SendServiceMessage(EM_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(bar->GetPos(), 0);
    bar->sigScroll(ScrollLineDown, 0, bar);
    EXPECT_EQ(edit.SendServiceMessage(EM_GETFIRSTVISIBLELINE), 1);
    EXPECT_GT(bar->GetPos(), 0);

    // The view stands one line down at this point, so a short text has to bring it back to the top
    // as well as hide the bar.
    edit.SetText(L"one line");
    EXPECT_EQ(edit.SendServiceMessage(EM_GETFIRSTVISIBLELINE), 0);
    EXPECT_FALSE(bar->IsVisible());

    Focus(&edit);
    Type(L"x");
    EXPECT_EQ(edit.GetText(), L"one line") << "read-only";
}

TEST_F(EditService, DisabledEditDrawsItsTextGrey) {
    Open(L"944");
    auto* edit = dynamic_cast<CQuorEdit*>(gallery::Root(*window_).FindChild(L"edit3"));
    ASSERT_NE(edit, nullptr);
    const UIRect inset = edit->GetInsetRect();
    auto darkest = [&](UISurface& s) {
        // Starts at the sum for white, 765, so a rectangle without text would report the lightest
        // value.
        int least = 3 * 255;
        for (int y = inset.top; y < inset.bottom; ++y) {
            for (int x = inset.left; x < inset.right; ++x) {
                const UIColor c = s.ColorAt(x, y);
                least = std::min(least, ColorR(c) + ColorG(c) + ColorB(c));
            }
        }
        return least;
    };
    // The two limits, 420 when disabled and 300 when enabled, leave a gap, so one shade can't
    // satisfy both checks.
    EXPECT_GE(darkest(Paint()), 3 * 140) << "disabled: no darker than the disabled grey";
    ChangeCount count;
    edit->sigTextChanged.Connect(&count, &ChangeCount::Changed);
    edit->SetEnabled(true);
    EXPECT_LT(darkest(Paint()), 3 * 100) << "enabled: the text colour";
    EXPECT_EQ(count.changes, 0) << "a new colour is no change of the text";
}

TEST_F(EditService, AlignmentAndMarginsPlaceTheText) {
    Open(L"940");
    // Each edit is 200 wide. A left margin of 40 moves the earliest ink from 6 to 40, a right
    // margin of 6 ends right-aligned text at 194, and centred text must lie within 40 pixels of
    // the middle at 100.
    struct Case {
        const char* xml;
        int inkLeft, inkRight;  // where the ink may lie, in pixels from the edit's left
    } cases[] = {
        {"<quoredit name='a' left='16' top='36' width='200' height='28' bkcolor='white' font='songti.12' margin='6,6,6,6'/>", 6, 100},
        {"<quoredit name='a' left='16' top='36' width='200' height='28' bkcolor='white' font='songti.12' margin='40,6,6,6'/>", 40, 140},
        {"<quoredit name='a' left='16' top='36' width='200' height='28' bkcolor='white' font='songti.12' margin='6,6,6,6' alignment='right'/>", 100,
         194},
        {"<quoredit name='a' left='16' top='36' width='200' height='28' bkcolor='white' font='songti.12' margin='6,6,6,6' alignment='center'/>", 60,
         140},
    };
    for (const Case& c : cases) {
        CQuorEdit& edit = AddEdit(c.xml);
        edit.SetText(L"8888");
        const UIRect r = edit.GetRect();
        UISurface& s = Paint();
        int first = -1, last = -1;
        for (int x = r.left; x < r.right; ++x) {
            // Tests one pixel column at a time. The first inked column is kept and the last keeps
            // moving right; both stay -1 if nothing was drawn, which fails the checks below.
            if (InkIn(s, {x, r.top, x + 1, r.bottom}) > 0) {
                if (first < 0) first = x - r.left;
                last = x - r.left;
            }
        }
        EXPECT_GE(first, c.inkLeft) << c.xml;
        EXPECT_LE(last, c.inkRight) << c.xml;
        EXPECT_GT(last, first) << c.xml;
        // AddEdit put this edit at the end of the list. It is taken off before the edit leaves the
        // window, or the host would go on asking a removed control.
        g_filters.pop_back();
        gallery::Root(*window_).RemoveChild(&edit);
    }
}

TEST_F(EditService, SetSelPlacesTheCaretForTheNextCharacter) {
    CQuorEdit& edit = Open(L"940");
    edit.SetText(L"168");
    Focus(&edit);
    edit.SetSel(3, 3);
    Type(L"1");
    edit.SetSel(0, 0);
    Type(L"0");
    edit.SetSel(1, 3);
    Type(L"2");
    // Step by step: 168 becomes 1681, then 01681; positions 1 to 3 hold 16, which the typed 2
    // replaces, giving 0281.
    EXPECT_EQ(edit.GetText(), L"0281");
}

TEST_F(EditService, KeyFocusAndChangeSignals) {
    CQuorEdit& edit = Open(L"940");
    edit.SetText(L"");
    struct Log : sigslot::has_slots<> {
        void Down(CQuorUIBase*, unsigned key, unsigned) { downs.push_back(key); }
        void Up(CQuorUIBase*, unsigned key, unsigned) { ups.push_back(key); }
        void Focus(CQuorUIBase*, bool on) { focus.push_back(on); }
        // Reads the text while the signal is being handled, so the log holds every state in
        // between and not just the final one.
        void Changed(CQuorUIBase* c) { texts.push_back(static_cast<CQuorEdit*>(c)->GetText()); }
        std::vector<unsigned> downs, ups;
        std::vector<bool> focus;
        std::vector<std::wstring> texts;
    } log;
    edit.sigKeyDown.Connect(&log, &Log::Down);
    edit.sigKeyUp.Connect(&log, &Log::Up);
    edit.sigFocus.Connect(&log, &Log::Focus);
    edit.sigTextChanged.Connect(&log, &Log::Changed);

    Key('A');  // not focused: no signal
    Focus(&edit);
    Key('A');
    Type(L"1");
    Type(L"2");
    Key(VK_BACK);
    EXPECT_TRUE(edit.LastKeyErased());
    Focus(nullptr);

    // The digits leave no trace here because Type sends no key-down; only the two focused calls of
    // Key do.
    EXPECT_EQ(log.downs, (std::vector<unsigned>{'A', VK_BACK}));
    EXPECT_EQ(log.ups, (std::vector<unsigned>{'A', VK_BACK}));
    EXPECT_EQ(log.focus, (std::vector<bool>{true, false}));
    // Only the last three changes are compared, so extra signals before them are allowed.
    ASSERT_GE(log.texts.size(), 3u);
    EXPECT_EQ(log.texts[log.texts.size() - 3], L"1");
    EXPECT_EQ(log.texts[log.texts.size() - 2], L"12");
    EXPECT_EQ(log.texts.back(), L"1");
}

TEST_F(EditService, DisableImeDetachesTheInputContextWhileFocused) {
    CQuorEdit& edit = Open(L"942");
    // The rest proves something only if this window's edit really asks for the input method to be
    // off.
    ASSERT_TRUE(edit.DisablesIme());
    const HIMC before = ImmGetContext(hwnd_);
    if (before == nullptr) GTEST_SKIP() << "no input context on this system";
    // Every context obtained has to be released, including the one that is expected to be null
    // below.
    ImmReleaseContext(hwnd_, before);

    Focus(&edit);
    const HIMC during = ImmGetContext(hwnd_);
    EXPECT_EQ(during, nullptr);
    if (during) ImmReleaseContext(hwnd_, during);

    Focus(nullptr);
    const HIMC after = ImmGetContext(hwnd_);
    // The very same context must come back, not a new one, so that the input method's state
    // survives the visit to this edit.
    EXPECT_EQ(after, before);
    if (after) ImmReleaseContext(hwnd_, after);
}

}  // namespace
