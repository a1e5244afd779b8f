// Runs one device job through the same worker the windows use and waits for
// its result, copying what the job hands over while it is valid.
#pragma once

#include "device/DeviceJobs.h"
#include "device/DeviceRecord.h"
#include "device/ServerManager.h"

#include <cstdint>
#include <vector>

struct JobResult : JobResultCopy {
    bool reported = false;  // the job sent a result
};

// Blocks until the job reports (or `timeoutMs` passes).
JobResult runDeviceJob(int job, const DeviceRecord& record, int timeoutMs);
