// The thread base: loop and run-once modes, stops with and without a time
// limit, and self-owning jobs.
#include "runtime/BaseThread.h"
#include "runtime/Lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits until `done` holds, for at most five seconds.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class StepThread : public CBaseThread {
public:
    explicit StepThread(std::function<bool(StepThread&)> step) : step_(std::move(step)) {}
    ~StepThread() override { Stop(); }

    bool Run() override {
        ++runs;
        return step_(*this);
    }
    void OnStart() override { startThread = sys::currentThreadId(); }
    void OnExit() override {
        exitThread = sys::currentThreadId();
        if (exitStep) exitStep();
        ++exits;
    }

    std::function<void()> exitStep;  // set before the start: work of the exit step
    std::atomic<int> runs{0};
    std::atomic<int> exits{0};
    std::atomic<std::uint32_t> startThread{0};
    std::atomic<std::uint32_t> exitThread{0};

private:
    std::function<bool(StepThread&)> step_;
};

TEST(BaseThread, StepReturningFalseEndsTheLoopAfterOneStep) {
    StepThread t([](StepThread&) { return false; });
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(eventually([&] { return t.exits.load() == 1; }));
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_TRUE(t.IsFinished());
    // Start and exit hooks ran on the worker, not here.
    EXPECT_EQ(t.startThread.load(), t.ThreadId());
    EXPECT_EQ(t.exitThread.load(), t.ThreadId());
    EXPECT_NE(t.ThreadId(), sys::currentThreadId());
    EXPECT_TRUE(t.Stop());
    EXPECT_FALSE(t.IsRunning());
}

TEST(BaseThread, RunOnceRunsOneStepEvenWhenTheStepAsksForMore) {
    StepThread t([](StepThread&) { return true; });
    ASSERT_TRUE(t.Create(true));
    ASSERT_TRUE(eventually([&] { return t.IsFinished(); }));
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.runs.load(), 1);
}

TEST(BaseThread, LoopRunsUntilStoppedAndNeverAfter) {
    StepThread t([](StepThread&) {
        std::this_thread::sleep_for(1ms);
        return true;
    });
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(eventually([&] { return t.runs.load() >= 3; }));
    EXPECT_TRUE(t.Stop());
    EXPECT_TRUE(t.IsFinished());
    EXPECT_FALSE(t.IsRunning());
    const int runs = t.runs.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.runs.load(), runs);
    EXPECT_EQ(t.exits.load(), 1);
}

TEST(BaseThread, CreateOnAThreadThatRanToItsEndStartsNothing) {
    StepThread t([](StepThread&) { return false; });
    ASSERT_TRUE(t.Create(true));
    ASSERT_TRUE(eventually([&] { return t.exits.load() == 1; }));
    EXPECT_TRUE(t.Create(true));
    EXPECT_TRUE(t.Start());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(t.exits.load(), 1);
    // After a stop the object can run again.
    EXPECT_TRUE(t.Stop());
    ASSERT_TRUE(t.Create(true));
    ASSERT_TRUE(eventually([&] { return t.exits.load() == 2; }));
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(BaseThread, TimedStopOfABlockedStepGivesUpTheThreadAndSaysSo) {
    std::atomic<bool> release{false}, releaseExit{false};
    StepThread t([&](StepThread&) {
        while (!release.load()) std::this_thread::sleep_for(1ms);
        return true;
    });
    t.exitStep = [&] {
        while (!releaseExit.load()) std::this_thread::sleep_for(1ms);
    };
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(eventually([&] { return t.runs.load() == 1; }));

    EXPECT_FALSE(t.Join(30));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.StopTimed(30));  // not ended: the caller must keep the object
    EXPECT_FALSE(t.IsRunning());
    // The given-up thread is still in its step; a second loop on the same
    // object must not start beside it.
    EXPECT_FALSE(t.Create(false));

    release = true;
    ASSERT_TRUE(eventually([&] { return t.IsFinished(); }));
    EXPECT_EQ(t.runs.load(), 1);  // the stop request ended the loop after the step
    // Out of its loop but still in its exit step: still not to be doubled.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(t.Create(false));
    EXPECT_EQ(t.runs.load(), 1);

    releaseExit = true;
    // Once the old thread has ended for good, the object takes a new one.
    ASSERT_TRUE(eventually([&] { return t.Create(true); }));
    ASSERT_TRUE(eventually([&] { return t.exits.load() == 2; }));
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(BaseThread, JoinOnTheThreadItselfRequestsTheEndWithoutWaiting) {
    std::atomic<int> joined{-1};
    StepThread t([&](StepThread& self) {
        joined = self.Join(sys::kWaitForever) ? 1 : 0;
        return true;
    });
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(eventually([&] { return t.exits.load() == 1; }));
    EXPECT_EQ(joined.load(), 0);
    EXPECT_EQ(t.runs.load(), 1);
}

// A job that owns itself, as the device worker does.
class SelfDeletingJob : public CSelfDeletingJob {
public:
    SelfDeletingJob(std::atomic<std::uint32_t>& ranOn, std::atomic<std::uint32_t>& deletedOn)
        : ranOn_(ranOn), deletedOn_(deletedOn) {}
    ~SelfDeletingJob() override { deletedOn_ = sys::currentThreadId(); }
    bool Run() override {
        ranOn_ = sys::currentThreadId();
        return false;
    }
    void OnExit() override { delete this; }

private:
    std::atomic<std::uint32_t>& ranOn_;
    std::atomic<std::uint32_t>& deletedOn_;
};

TEST(BaseThread, SelfOwningJobDeletesItselfOnItsThread) {
    std::atomic<std::uint32_t> ranOn{0};
    std::atomic<std::uint32_t> deletedOn{0};
    for (int i = 0; i < 20; ++i) {
        ranOn = 0;
        deletedOn = 0;
        ASSERT_TRUE((new SelfDeletingJob(ranOn, deletedOn))->Create(true));
        ASSERT_TRUE(eventually([&] { return deletedOn.load() != 0; }));
        EXPECT_EQ(deletedOn.load(), ranOn.load());
        EXPECT_NE(deletedOn.load(), sys::currentThreadId());
    }
}

}  // namespace
