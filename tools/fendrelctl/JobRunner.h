// Runs one device job through the same worker the windows use and waits for
// its result, copying what the job hands over while it is valid.
#pragma once

#include "device/DeviceJobs.h"
#include "device/DeviceRecord.h"

#include <cstdint>
#include <vector>

struct JobResult {
    bool reported = false;            // the job sent a result
    std::intptr_t value = 0;          // lParam as sent
    std::vector<std::uint8_t> bytes;  // the data lParam pointed to (empty for null)
    std::int32_t count = 0;           // discovery: reply count
};

// Blocks until the job reports (or `timeoutMs` passes).
JobResult runDeviceJob(int job, const DeviceRecord& record, int timeoutMs);
