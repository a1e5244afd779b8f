// The accessible objects of real skinned windows under Wine: a WinEvent hook
// hears the focus move by Tab and a result line change its text, and the
// object each event names (AccessibleObjectFromEvent, as a screen reader
// asks) is the control that changed; the window's object answers for its
// children's names, roles, states, values and places on the screen.
#include <windows.h>
// after windows.h
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gallery/GallerySkin.h"
#include "ui/core/Accessible.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"

using namespace QuorUI;

namespace {

// Each test opens a skin window through the fixture and pumps messages by hand, because the hook's
// events arrive only through this thread's message queue. The callback appends them to g_events,
// which a test clears just before the step it measures. Heard then keeps one kind of event from
// the window's client object, and NameFromEvent goes from such an event back to a name. The last
// two tests judge no events: one walks the window's IAccessible children beside the control list,
// the other counts pixels of one colour in a rendering before, during and after high contrast.
const GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct Event {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
std::vector<Event> g_events;

// A WinEvent callback gets no user pointer, hence the global list. It runs on the thread that set
// the hook, while that thread pumps, so the list needs no lock.
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    g_events.push_back({event, hwnd, object, child});
}

// Drains the queue at least once, even for 0 ms. The signed difference keeps the deadline right
// when the tick count wraps: with end at 0x10 and the clock at 0xFFFFFFF0 it gives 32 ms left, not
// a deadline long past.
void PumpFor(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    MSG msg;
    do {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    } while (static_cast<LONG>(end - ::GetTickCount()) > 0);
}

// A failed call and a null string both come back empty. The caller of get_accName owns the BSTR,
// so it is copied by its stored length and then freed here.
std::wstring Name(IAccessible* acc, VARIANT child) {
    BSTR name = nullptr;
    const HRESULT hr = acc->get_accName(child, &name);
    std::wstring out = SUCCEEDED(hr) && name ? std::wstring(name, ::SysStringLen(name)) : std::wstring();
    if (name) ::SysFreeString(name);
    return out;
}

// The name of the element an event named, asked as a screen reader asks.
std::wstring NameFromEvent(const Event& e) {
    IAccessible* acc = nullptr;
    VARIANT child;
    ::VariantInit(&child);
    // The event resolves to an object and a child id together, and the name has to be asked with
    // both. The placeholder keeps a failed lookup from comparing equal to a control with an empty
    // name.
    if (FAILED(::AccessibleObjectFromEvent(e.hwnd, static_cast<DWORD>(e.object), static_cast<DWORD>(e.child), &acc,
                                           &child)) ||
        !acc) {
        return L"<no object>";
    }
    const std::wstring name = Name(acc, child);
    acc->Release();
    return name;
}

class AccessibleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(skin.Load());
        g_events.clear();
        // The range runs from 0x8005 to 0x800E, so it takes in the name change (0x800C) as well as
        // the focus. Out of context means the events are queued to this thread, and nothing is
        // heard until PumpFor runs.
        hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                                 ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook, nullptr);
    }
    // Runs even when an ASSERT in SetUp failed, so the hook and window may still be null.
    // Unhooking comes first so that destroying the window adds no events, and the last messages
    // are pumped before COM is closed.
    void TearDown() override {
        if (hook) ::UnhookWinEvent(hook);
        if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
        PumpFor(20);
        ::CoUninitialize();
    }
    HWND Open(const wchar_t* id) {
        hwnd = skin.OpenWindow(id, 120, 90);
        if (!hwnd) return nullptr;
        ::ShowWindow(hwnd, SW_SHOW);
        ::UpdateWindow(hwnd);
        // Lets the events of creating and showing the window arrive now, so that a test's later
        // clear removes them.
        PumpFor(50);
        return hwnd;
    }
    // Copies the matching events in order of arrival; those of other windows, or of parts of this
    // one other than its client area, are dropped.
    std::vector<Event> Heard(DWORD event) const {
        std::vector<Event> out;
        for (const Event& e : g_events) {
            if (e.event == event && e.hwnd == hwnd && e.object == OBJID_CLIENT) out.push_back(e);
        }
        return out;
    }
    CQuorUIBase* Find(const wchar_t* name) { return GetSkinWindow(hwnd)->FindChild(name); }

    gallery::GallerySkin skin;
    HWINEVENTHOOK hook = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(AccessibleWindow, TabRaisesTheFocusEventOfTheControlItFocuses) {
    ASSERT_NE(Open(L"204"), nullptr);  // the diagnosis dialog: three buttons
    for (int press = 0; press < 2; ++press) {
        // Cleared on each round, so the single event expected below belongs to this press alone.
        g_events.clear();
        ::SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0);
        PumpFor(100);
        CQuorUIBase* focus = CUIWnd::FromHandle(hwnd)->Input().Focus();
        ASSERT_NE(focus, nullptr);
        const std::vector<Event> heard = Heard(EVENT_OBJECT_FOCUS);
        ASSERT_EQ(heard.size(), 1u) << "press " << press;
        // CHILDID_SELF would name the window as a whole instead of the focused control.
        EXPECT_NE(heard[0].child, CHILDID_SELF);
        EXPECT_EQ(NameFromEvent(heard[0]), AccessibleName(*focus)) << "press " << press;
        // Without this, two empty names would satisfy the comparison above.
        EXPECT_FALSE(AccessibleName(*focus).empty());
    }
}

TEST_F(AccessibleWindow, AResultLinesNewTextRaisesANameChange) {
    ASSERT_NE(Open(L"206"), nullptr);  // the message box
    CQuorUIBase* line = Find(L"message_info");
    ASSERT_NE(line, nullptr);
    // Shown before the clear, so that events raised by showing the line are not counted with the
    // text change.
    line->SetVisible(true);
    g_events.clear();
    line->SetText(L"设置成功!!");
    PumpFor(100);
    const std::vector<Event> heard = Heard(EVENT_OBJECT_NAMECHANGE);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(NameFromEvent(heard[0]), L"设置成功!!");
}

TEST_F(AccessibleWindow, TheWindowsObjectAnswersForItsChildren) {
    ASSERT_NE(Open(L"204"), nullptr);
    IAccessible* acc = nullptr;
    ASSERT_HRESULT_SUCCEEDED(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                                          reinterpret_cast<void**>(&acc)));
    ASSERT_NE(acc, nullptr);
    const std::vector<CQuorUIBase*> controls = AccessibleChildren(*GetSkinWindow(hwnd));
    long count = 0;
    ASSERT_HRESULT_SUCCEEDED(acc->get_accChildCount(&count));
    ASSERT_EQ(count, static_cast<long>(controls.size()));
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    for (long i = 1; i <= count; ++i) {
        // Child ids start at 1 because 0 is CHILDID_SELF, so id 1 is controls[0].
        const CQuorUIBase& control = *controls[static_cast<std::size_t>(i - 1)];
        VARIANT id;
        ::VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = i;
        IDispatch* dispatch = nullptr;
        // S_OK is required exactly: S_FALSE also counts as success, but would mean the child has
        // no object of its own.
        ASSERT_EQ(acc->get_accChild(id, &dispatch), S_OK);
        IAccessible* child = nullptr;
        ASSERT_HRESULT_SUCCEEDED(dispatch->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&child)));
        dispatch->Release();
        VARIANT self;
        ::VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        EXPECT_EQ(Name(child, self), AccessibleName(control));
        VARIANT role;
        ::VariantInit(&role);
        ASSERT_HRESULT_SUCCEEDED(child->get_accRole(self, &role));
        EXPECT_EQ(role.lVal, control.AccessibleRole());
        long x = 0, y = 0, w = 0, h = 0;
        ASSERT_HRESULT_SUCCEEDED(child->accLocation(&x, &y, &w, &h, self));
        const UIRect r = control.GetRect();
        // The control's rectangle is in client coordinates, while accLocation answers in screen
        // coordinates with a size. With the client origin at (123, 115), a left edge of 10 is
        // expected at 133.
        EXPECT_EQ((std::vector<long>{x, y, w, h}),
                  (std::vector<long>{r.left + origin.x, r.top + origin.y, r.Width(), r.Height()}));
        // The parent is the window's object.
        IDispatch* parent = nullptr;
        ASSERT_HRESULT_SUCCEEDED(child->get_accParent(&parent));
        IAccessible* parentAcc = nullptr;
        ASSERT_HRESULT_SUCCEEDED(parent->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&parentAcc)));
        // Compares the pointers themselves: the child must lead back to the same object, not to
        // another one made for the same window.
        EXPECT_EQ(parentAcc, acc);
        parentAcc->Release();
        parent->Release();
        child->Release();
    }
    // A control gone leaves its object disconnected, not dangling.
    VARIANT first;
    ::VariantInit(&first);
    first.vt = VT_I4;
    first.lVal = 1;
    // This reference is held across the rebuild, so the object outlives the control it spoke for.
    IDispatch* kept = nullptr;
    ASSERT_EQ(acc->get_accChild(first, &kept), S_OK);
    IAccessible* keptAcc = nullptr;
    ASSERT_HRESULT_SUCCEEDED(kept->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&keptAcc)));
    kept->Release();
    ASSERT_TRUE(RebuildSkin(hwnd));
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(keptAcc->get_accName(self, &name), RPC_E_DISCONNECTED);
    keptAcc->Release();
    acc->Release();
}

// The skin's primary blue on the diagnosis dialog's OK button.
int SkinBluePixels(HWND hwnd, const UIRect& area) {
    UISurface image;
    // -1 keeps a failed rendering apart from a count of zero, which the high contrast check
    // expects.
    if (!RenderSkinnedWindow(hwnd, image)) return -1;
    int blue = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) blue += image.ColorAt(x, y) == MakeColor(38, 133, 227) ? 1 : 0;
    }
    return blue;
}

// The variable is set in the process environment and in the C runtime's own copy, and only then is
// the window told that the setting changed. Clearing it in the same way checks the way back too.
TEST_F(AccessibleWindow, TurningHighContrastOnRepaintsWithTheSystemColours) {
    ASSERT_NE(Open(L"204"), nullptr);
    CQuorUIBase* ok = Find(L"ok_btn");
    ASSERT_NE(ok, nullptr);
    // The button in window coordinates (the rendering covers the frame too).
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    // The rendering starts at the window's corner, the control's rectangle at the client area's.
    // With the window at (120, 90) and the client origin at (123, 115), the area moves by (3, 25).
    const UIRect area = ok->GetRect().Offset(origin.x - window.left, origin.y - window.top);
    // The blue must be there first, or finding none later would prove nothing.
    ASSERT_GT(SkinBluePixels(hwnd, area), 100);
    ::SetEnvironmentVariableW(L"FENDREL_HIGH_CONTRAST", L"1");
    ::_wputenv(L"FENDREL_HIGH_CONTRAST=1");
    ::SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    PumpFor(50);
    // EXPECT, not ASSERT: a failure here must not skip the lines that clear the variable for the
    // rest of the process.
    EXPECT_EQ(SkinBluePixels(hwnd, area), 0);
    ::_wputenv(L"FENDREL_HIGH_CONTRAST=");
    ::SetEnvironmentVariableW(L"FENDREL_HIGH_CONTRAST", nullptr);
    ::SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    PumpFor(50);
    EXPECT_GT(SkinBluePixels(hwnd, area), 100);
}

}  // namespace
