#include "device/DeviceJobs.h"

#include <windows.h>

void deliverJobResult(const JobTarget& target, int job, std::intptr_t result) {
    if (target.sink) {
        target.sink->OnDeviceJobDone(job, result);
        return;
    }
    // A window closed while its job ran simply never hears of it.
    const HWND window = static_cast<HWND>(target.window);
    if (window && IsWindow(window))
        SendMessageW(window, WM_DEVICE_JOB_DONE, static_cast<WPARAM>(job), static_cast<LPARAM>(result));
}
