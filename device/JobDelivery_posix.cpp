/*
 * Hands a job's result to the target's sink; without one it is dropped.
 */
#include "device/DeviceJobs.h"

void deliverJobResult(const JobTarget& target, int job, std::intptr_t result) {
    if (target.sink) target.sink->OnDeviceJobDone(job, result);
}
