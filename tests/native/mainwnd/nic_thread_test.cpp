// The adapter thread inside a test network namespace, whose host side has
// the address 10.77.0.1 (scripts/netns-run): the list reaches the sink once,
// from the thread, and names that address.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "mainwnd/NicThread.h"

using namespace fendrel;

namespace {

class Collect : public AdapterSink {
public:
    void OnAdaptersReady(const std::vector<AdapterInfo>* adapters) override {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = adapters == nullptr;
        if (adapters) list_ = *adapters;
        ++calls_;
        ready_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        return ready_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_ > 0; });
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    int calls_ = 0;
    bool failed_ = false;
    std::vector<AdapterInfo> list_;
};

}  // namespace

TEST(NicThread, ReportsTheNamespacesAdapters) {
    const char* host = std::getenv("FENDREL_HOST_ADDR");
    if (host == nullptr) GTEST_SKIP() << "runs inside scripts/netns-run";
    Collect sink;
    ASSERT_TRUE((new CNicThread(&sink))->Start());
    ASSERT_TRUE(sink.Wait());
    EXPECT_FALSE(sink.failed_);
    ASSERT_FALSE(sink.list_.empty());
    EXPECT_EQ(StartupAddress(sink.list_), host);
    EXPECT_EQ(sink.list_.front().mac.size(), 17u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink.calls_, 1);
}
