#include "device/DeviceCommands.h"
#include "tests/support/JobWaiter.h"

#include <cstring>

namespace testsupport {

JobOutcome copyJobOutcome(int job, std::intptr_t result) {
    JobOutcome o;
    o.job = job;
    o.raw = result;
    o.null = result == 0;
    auto copy = [&](std::size_t n) {
        if (!result) return;
        const auto* p = reinterpret_cast<const std::uint8_t*>(result);
        o.bytes.assign(p, p + n);
    };
    switch (job) {
    case JobDiscover:
        if (result) {
            const auto* d = reinterpret_cast<const DiscoveryResult*>(result);
            o.count = d->count;
            o.bytes.assign(d->replies, d->replies + static_cast<std::size_t>(d->count) * kDatagramSize);
        }
        break;
    case JobDiagnose: copy(kDiagnosisTextSize); break;
    case JobSetNetwork:
    case JobFactoryReset:
    case JobRestartNetwork: copy(1); break;
    case JobNetworkTest: copy(kNetworkTestResultSize); break;
    case JobLocalControlInfo: copy(kLocalControlInfoSize); break;
    case JobWifiScan: copy(kWifiListSize); break;
    case JobWifiScanExt: copy(kWifiListExtSize); break;
    default: break;  // the result is the value itself
    }
    return o;
}

}  // namespace testsupport
