// One discovery for fendrelctl: through the chosen adapter's exchange engine,
// as the program runs it, or through every IPv4 adapter's engine at once, merged.
//
//     const DiscoveryRound round = discoverRound(options);
//     for (const AdapterProblem& p : round.problems) warn(p);
//     for (const FoundAppliance& f : round.found) list(f.record, f.adapters);
#pragma once

#include "device/DevicePresentation.h"
#include "device/DeviceRecord.h"
#include "tools/fendrelctl/Commands.h"

#include <string>
#include <vector>

// An adapter left out of an all-adapter discovery, and why.
struct AdapterProblem {
    std::string adapter;  // its IPv4 text, or its description when it has none
    std::string description;
    std::string reason;  // "no IPv4 address", or why its exchange was not sent
};

struct DiscoveryRound {
    bool ok = false;  // at least one exchange ran
    std::vector<FoundAppliance> found;
    std::vector<AdapterProblem> problems;
    std::string failure;  // when !ok: why no exchange could run
    int unlisted = 0;     // replies past the bound of a discovery, on every adapter together
};

// With `o.allAdapters`, one exchange per listed adapter, all at the same time,
// each on its own adapter's engine; the round ends when the slowest
// adapter's silence time-out ends. Each appliance is listed once (the list's
// duplicate rule: by SN, and an appliance without an SN is never a duplicate),
// taking the adapters in the order the system lists them. Otherwise one
// discovery through `o.adapter`.
DiscoveryRound discoverRound(const CommonOptions& o);

// The standard-error line for an adapter left out.
std::string problemText(const AdapterProblem& p);

// The addresses it answered through, space-separated.
std::string adapterText(const FoundAppliance& f);
