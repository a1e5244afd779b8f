// The one device job a dialog waits for. A dialog posts its job through
// this, which logs a post that could not start; the result handler asks
// Take() first, so a result the dialog no longer waits for is dropped.
//
//   if (!job_.Post(Window(), JobNetworkTest, record_)) ShowFailure();
//   ...
//   case WM_DEVICE_JOB_DONE: if (job_.Take(wparam)) OnResult(copyJobResult(wparam, lparam));
#pragma once

#include <cstdint>

#include "device/DeviceRecord.h"

namespace fendrel {

class CDialogJob {
public:
    // Posts `job` with a copy of `record`, reporting to `window`. False
    // (and nothing awaited) when its thread could not start.
    bool Post(void* window, int job, const DeviceRecord& record);
    // True, once, for the result of the awaited job.
    bool Take(std::uintptr_t job);
    bool Waiting() const { return awaited_ >= 0; }
    void Forget() { awaited_ = -1; }

private:
    int awaited_ = -1;
};

}  // namespace fendrel
