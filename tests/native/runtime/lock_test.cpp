// Both lock kinds: recursive for the owner, exclusive for everyone else.
#include "runtime/Lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

template <typename T>
class RecursiveLock : public testing::Test {};

using LockKinds = testing::Types<CCrtSection, CMutexLock>;
TYPED_TEST_SUITE(RecursiveLock, LockKinds);

TYPED_TEST(RecursiveLock, OwnerLocksAgainOthersWaitForTheLastUnlock) {
    TypeParam lock;
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock());
    // Set by the second thread only once it has the lock, so false means it is still waiting.
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    // The pause gives the other thread time to reach Lock; if it starts late, the check below
    // still passes.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(acquired.load());
    EXPECT_TRUE(lock.Unlock());
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(acquired.load()) << "released after one of two levels";
    EXPECT_TRUE(lock.Unlock());
    other.join();
    EXPECT_TRUE(acquired.load());
}

TYPED_TEST(RecursiveLock, ExcludesConcurrentUpdates) {
    TypeParam lock;
    long counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CAutoLock held(lock);
                // The read and the write are separate steps, so without the lock two threads could
                // store the same value and the total would fall short of 20000.
                counter = counter + 1;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 4 * 5000);
}

TEST(MutexLock, UnlockByAThreadThatDoesNotHoldItFails) {
    CMutexLock lock;
    ASSERT_TRUE(lock.Lock());
    // Starts true so that the false checked below can only come from Unlock; the join makes the
    // result readable here.
    bool otherUnlocked = true;
    std::thread([&] { otherUnlocked = lock.Unlock(); }).join();
    EXPECT_FALSE(otherUnlocked);
    EXPECT_TRUE(lock.Unlock());
}

}  // namespace
