/*
 * Copies the result of a finished device job into a JobOutcome that owns its bytes, so that it can
 * be read after the job's own memory is gone.
 */
#include "device/DeviceCommands.h"
#include "device/ServerManager.h"
#include "tests/support/JobWaiter.h"

#include <cstring>

namespace testsupport {

JobOutcome copyJobOutcome(int job, std::intptr_t result) {
    JobOutcome o;
    o.job = job;
    o.raw = result;
    o.null = result == 0;
    auto copy = [&](std::size_t n) {
        // A null result leaves bytes empty; the null flag records it.
        if (!result) return;
        const auto* p = reinterpret_cast<const std::uint8_t*>(result);
        o.bytes.assign(p, p + n);
    };
    if (job == JobDiscover) {
        if (result) {
            const auto* d = reinterpret_cast<const DiscoveryResult*>(result);
            o.count = d->count;
            // Copies just the datagrams received: 3 replies give 3 * kDatagramSize bytes. The cast
            // makes the product a size_t.
            o.bytes.assign(d->replies, d->replies + static_cast<std::size_t>(d->count) * kDatagramSize);
        }
    } else {
        copy(jobResultSize(job));  // nothing for jobs whose result is the value itself
    }
    return o;
}

}  // namespace testsupport
