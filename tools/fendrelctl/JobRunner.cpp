#include "tools/fendrelctl/JobRunner.h"

#include "device/DeviceCommands.h"
#include "device/ServerManager.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Shared with the job thread, which may outlive a wait that timed out.
struct Waiter : JobResultSink {
    std::mutex lock;
    std::condition_variable done;
    JobResult result;

    void OnDeviceJobDone(int job, std::intptr_t value) override {
        std::lock_guard<std::mutex> guard(lock);
        static_cast<JobResultCopy&>(result) = copyJobResult(job, value);
        result.reported = true;
        done.notify_all();
    }
};

}  // namespace

JobResult runDeviceJob(int job, const DeviceRecord& record, int timeoutMs) {
    // The program exits right after a timed-out wait, so the waiter may be
    // left to the job thread.
    auto* waiter = new Waiter;
    if (!(new CServerManager(JobTarget{nullptr, waiter}))->PostJob(job, record)) return {};
    std::unique_lock<std::mutex> guard(waiter->lock);
    if (!waiter->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return waiter->result.reported; }))
        return {};
    JobResult result = waiter->result;
    guard.unlock();
    delete waiter;
    return result;
}
