// A job's posted result reaches a live window once; a result for a window
// that has gone, or of a run nobody waits for any more, is freed, never
// delivered.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "runtime/win/PostedJob.h"

namespace {

constexpr UINT kDone = WM_APP + 7;

std::atomic<int> g_frees{0};
int g_delivered = 0;

struct Counted {
    int value = 0;
    ~Counted() { ++g_frees; }
};

LRESULT CALLBACK Receiver(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kDone) {
        const std::unique_ptr<Counted> result = sys::win::TakePosted<Counted>(lparam);
        if (result != nullptr && result->value == 42) ++g_delivered;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class PostedJob : public ::testing::Test {
protected:
    void SetUp() override {
        g_frees = 0;
        g_delivered = 0;
        WNDCLASSW cls{};
        cls.lpfnWndProc = Receiver;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"FendrelPostedJobTest";
        RegisterClassW(&cls);
        window_ =
            CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        if (window_ != nullptr) DestroyWindow(window_);
    }

    // Takes this thread's messages until `done` holds or two seconds pass.
    template <class Done>
    bool PumpUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < until) {
            MSG msg{};
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    HWND window_ = nullptr;
};

auto Answer() {
    return [] {
        auto result = std::make_unique<Counted>();
        result->value = 42;
        return result;
    };
}

TEST_F(PostedJob, AResultReachesALiveWindowOnce) {
    ASSERT_TRUE(sys::win::RunJob(window_, kDone, Answer()));
    ASSERT_TRUE(PumpUntil([] { return g_delivered == 1; }));
    PumpUntil([] { return false; });  // nothing more comes
    EXPECT_EQ(g_delivered, 1);
    EXPECT_EQ(g_frees.load(), 1);
}

TEST_F(PostedJob, AResultForADestroyedWindowIsFreed) {
    // Gone before the job ends: the post fails and the worker frees it.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(sys::win::RunJob(window_, kDone, [go] {
        WaitForSingleObject(go, 5000);
        return Answer()();
    }));
    DestroyWindow(window_);
    window_ = nullptr;
    SetEvent(go);
    EXPECT_TRUE(PumpUntil([] { return g_frees.load() == 1; }));
    CloseHandle(go);

    // Gone while the result waits in the queue: the window drops it.
    HWND second = CreateWindowExW(0, L"FendrelPostedJobTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(sys::win::PostResult(second, kDone, Answer()()));
    sys::win::DropPosted<Counted>(second, kDone);
    DestroyWindow(second);
    EXPECT_EQ(g_frees.load(), 2);
    EXPECT_EQ(g_delivered, 0);
}

TEST_F(PostedJob, AResultOfARunNoLongerWantedIsDropped) {
    std::atomic<bool> wanted{false};
    ASSERT_TRUE(sys::win::RunJob(window_, kDone, Answer(), [&wanted] { return wanted.load(); }));
    EXPECT_TRUE(PumpUntil([] { return g_frees.load() == 1; }));
    PumpUntil([] { return false; });
    EXPECT_EQ(g_delivered, 0);
    EXPECT_EQ(g_frees.load(), 1);
}

}  // namespace
