/*
 * Keeps the number of one awaited job, with -1 for none: Post sets it, replacing an earlier one,
 * and Take clears it on a match.
 */
#include "dialogs/DialogJob.h"

#include "device/ServerManager.h"
#include "runtime/Log.h"

namespace fendrel {

bool CDialogJob::Post(void* window, int job, const DeviceRecord& record) {
    awaited_ = job;
    if ((new CServerManager(JobTarget{window, nullptr}))->PostJob(job, record)) return true;
    awaited_ = -1;
    theLogger.Print(LogLevel::Error, "job %d could not start", job);
    return false;
}

bool CDialogJob::Take(std::uintptr_t job) {
    // The sign test keeps -1 from being cast and compared.
    if (awaited_ < 0 || job != static_cast<std::uintptr_t>(awaited_)) return false;
    awaited_ = -1;
    return true;
}

}  // namespace fendrel
