// Receives one device job's result the way the programs do: in the Windows
// build a real window gets WM_DEVICE_JOB_DONE and its handler copies the
// result; natively a result sink does the same.
#pragma once

#include "device/DeviceJobs.h"
#include "device/ServerManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

// A copy of what the job handed over, made while its pointers were valid.
using JobOutcome = JobResultCopy;

class JobWaiter {
public:
    JobWaiter();
    ~JobWaiter();
    JobTarget target() const;
    // Waits (pumping messages where there is a window) for the result.
    bool wait(int timeoutMs);
    const JobOutcome& outcome() const;
    // Destroys the window (or detaches the sink) before the job reports.
    void close();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
