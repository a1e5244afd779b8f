#include "device/ops/NetworkBatch.h"

#include <array>
#include <set>
#include "runtime/Texts.h"

#include "device/Adapters.h"
#include "device/DevicePresentation.h"
#include "device/Validators.h"
#include "device/ops/Operations.h"

namespace ops {

namespace {

// The prefix length of a mask of leading ones, or -1 for any other mask.
int prefixOf(std::uint32_t mask) {
    int bits = 0;
    while (bits < 32 && (mask & (0x80000000u >> bits))) ++bits;
    // Zero bits are handled apart because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t expected = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
    return mask == expected ? bits : -1;
}

std::string subnetText(std::uint32_t network, int prefix) {
    return Ipv4Text(network) + "/" + std::to_string(prefix);
}

BatchPlan refusePlan(std::string text, int input = -1) {
    BatchPlan p;
    p.refusal = std::move(text);
    p.refusedInput = input;
    return p;
}

void conflict(BatchEntry& e, BatchConflict kind, std::string text) {
    if (e.conflict != BatchConflict::None) return;  // the first reason stands
    e.conflict = kind;
    e.refusal = std::move(text);
}

}  // namespace

// A plan without entries is not ok either, even when nothing was refused.
bool BatchPlan::ok() const {
    if (!refusal.empty() || entries.empty()) return false;
    for (const BatchEntry& e : entries)
        if (e.conflict != BatchConflict::None) return false;
    return true;
}

bool ParseIpv4(const std::string& text, std::uint32_t& value) {
    std::array<std::string, 4> parts;
    if (!IsDottedQuad(text) || !SplitDottedQuad(text, parts)) return false;
    value = 0;
    for (const std::string& part : parts)
        value = value << 8 | static_cast<std::uint32_t>(part.empty() ? 0 : std::stoul(part));
    return true;
}

std::string Ipv4Text(std::uint32_t v) {
    return std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 0xFF) + "." + std::to_string(v >> 8 & 0xFF) + "." +
           std::to_string(v & 0xFF);
}

BatchChecks LocalChecks() {
    BatchChecks checks;
    if (const auto adapters = fendrel::QuerySystemAdapters())
        checks.local = fendrel::LocalAddresses(*adapters);
    else
        checks.localFailure = "this PC's addresses could not be listed";
    return checks;
}

BatchPlan PlanBatch(const std::vector<DeviceRecord>& targets, const std::vector<DeviceRecord>& lan,
                    const BatchInput& input, const BatchChecks& checks) {
    if (targets.empty()) return refusePlan("no appliance is chosen");
    std::set<MacAddress> seen;
    for (const DeviceRecord& t : targets)
        if (!seen.insert(t.mac()).second) return refusePlan("the appliance " + macText(t) + " is chosen twice");

    BatchPlan plan;
    if (input.dhcp) {
        for (const DeviceRecord& t : targets) plan.entries.push_back(BatchEntry{t, {}, BatchConflict::None, {}});
        return plan;
    }
    // The wired settings' own checks first, with their messages.
    const Plan check = SetNetwork(DeviceRecord{}, WiredInput{false, input.start, input.mask, input.gateway, input.dns});
    if (!check.refusal.empty()) return refusePlan(check.refusal, check.refusedInput);
    std::uint32_t start = 0, mask = 0, gateway = 0, dns = 0;
    ParseIpv4(input.start, start);
    ParseIpv4(input.mask, mask);
    ParseIpv4(input.gateway, gateway);
    ParseIpv4(input.dns, dns);
    // A range needs a subnet with room for hosts: leading ones, /30 at most.
    const int prefix = prefixOf(mask);
    if (prefix < 0 || prefix > 30) return refusePlan(texts::tr(kAddressProblems[1]), 1);
    const std::uint32_t network = start & mask, broadcast = network | ~mask;
    const auto isHost = [&](std::uint64_t a) { return a > network && a < broadcast; };
    const std::string subnet = subnetText(network, prefix);
    if (!isHost(gateway)) return refusePlan("the gateway " + input.gateway + " is not in the subnet " + subnet, 2);

    const std::set<std::string> hosts(checks.probe.answering.begin(), checks.probe.answering.end());
    const std::set<std::string> unasked(checks.probe.unprobed.begin(), checks.probe.unprobed.end());
    const std::set<std::string> local(checks.local.begin(), checks.local.end());
    const auto unchecked = [&](BatchEntry& e, const std::string& why) {
        if (e.conflict != BatchConflict::None) return;
        conflict(e, BatchConflict::Unchecked, "not checked: " + why);
        if (plan.checkFailure.empty()) plan.checkFailure = why;
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const DeviceRecord& t = targets[i];
        const std::uint64_t wanted = std::uint64_t{start} + i;
        BatchEntry e{t,
                     wanted <= 0xFFFFFFFFu ? Ipv4Text(static_cast<std::uint32_t>(wanted)) : std::string("-"),
                     BatchConflict::None,
                     {}};
        if (!isHost(wanted)) {
            conflict(e, BatchConflict::OutsideSubnet, "outside the subnet " + subnet);
            plan.entries.push_back(std::move(e));
            continue;
        }
        const auto address = static_cast<std::uint32_t>(wanted);
        if (address == gateway) conflict(e, BatchConflict::Gateway, "the gateway's address");
        if (address == dns) conflict(e, BatchConflict::Dns, "the DNS server's address");
        // The range's addresses are distinct by themselves; a start near the
        // top of the address space would wrap, which the subnet check caught.
        for (const BatchEntry& other : plan.entries)
            if (other.address == e.address)
                conflict(e, BatchConflict::Planned, "planned for " + macText(other.device) + " too");
        if (local.contains(e.address)) conflict(e, BatchConflict::Local, "this PC's own address");
        if (!checks.localFailure.empty()) unchecked(e, checks.localFailure);
        for (const DeviceRecord& listed : lan) {
            std::uint32_t at = 0;
            if (listed.mac() == t.mac() || !ParseIpv4(std::string(listed.ip()), at) || at != address) continue;
            conflict(e, BatchConflict::Appliance, "the appliance " + macText(listed) + " is listed at this address");
        }
        // The appliance answers at its present address itself.
        if (e.address != t.ip()) {
            if (hosts.contains(e.address)) conflict(e, BatchConflict::Host, "another host answers at this address");
            if (unasked.contains(e.address)) unchecked(e, checks.probe.failure);
        }
        plan.entries.push_back(std::move(e));
    }
    return plan;
}

std::vector<std::string> AddressesToProbe(const BatchPlan& plan) {
    std::vector<std::string> out;
    for (const BatchEntry& e : plan.entries)
        if (e.conflict == BatchConflict::None && !e.address.empty() && e.address != e.device.ip())
            out.push_back(e.address);
    return out;
}

// ---- the run -------------------------------------------------------------------

std::string BatchResultText(const BatchRow& row) {
    switch (row.state) {
        case BatchState::Waiting:
            return "waiting";
        case BatchState::Writing:
            return "writing";
        case BatchState::Restarting:
            return "restarting";
        case BatchState::ReadingBack:
            return "reading back";
        case BatchState::Back:
            return "back at its address";
        case BatchState::Unchanged:
            return "unchanged";
        case BatchState::NotAttempted:
            return "not attempted";
        case BatchState::Failed:
            break;
    }
    // Reached for Failed rows only, as the other states have returned above.
    switch (row.failure) {
        case BatchFailure::Refused:
            return "refused";
        case BatchFailure::NoAnswer:
            return "no answer";
        case BatchFailure::NotSent:
            return "not sent";
        case BatchFailure::NotUp:
            return "network not up after " + std::to_string(row.polls) + " polls";
        case BatchFailure::NotSeen:
            return "not back: not seen";
        case BatchFailure::OtherSettings:
            return "not back at its address";
        case BatchFailure::None:
            break;
    }
    return "failed";
}

CBatchRun::CBatchRun(const BatchPlan& plan, BatchInput input, bool stopAtFirstFailure,
                     std::function<Clock::time_point()> now)
    : input_(std::move(input)), stopAtFirstFailure_(stopAtFirstFailure), now_(std::move(now)) {
    for (const BatchEntry& e : plan.entries) {
        BatchRow row;
        row.device = e.device;
        row.planned = input_.dhcp ? "DHCP" : e.address;
        rows_.push_back(row);
        const Plan p =
            SetNetwork(e.device, WiredInput{input_.dhcp, e.address, input_.mask, input_.gateway, input_.dns});
        writes_.push_back(p.sends() ? p.request : ExchangeRequest{});
    }
    tracks_.resize(rows_.size());
    // A plan with refusals sends nothing.
    if (!plan.ok()) {
        for (BatchRow& r : rows_) r.state = BatchState::NotAttempted;
        ended_ = true;
    }
}

void CBatchRun::SetProgress(std::function<void(std::size_t, const BatchRow&)> progress) {
    progress_ = std::move(progress);
}

void CBatchRun::Enter(std::size_t row, BatchState state) {
    rows_[row].state = state;
    if (progress_) progress_(row, rows_[row]);
}

void CBatchRun::Fail(std::size_t row, BatchFailure failure, std::string reason) {
    rows_[row].failure = failure;
    rows_[row].reason = std::move(reason);
    Enter(row, BatchState::Failed);
    if (stopAtFirstFailure_) cancelled_ = true;
}

std::optional<ExchangeRequest> CBatchRun::Ask(Step step, std::size_t row, ExchangeRequest request) {
    flight_ = Flight{step, row, std::move(request)};
    return flight_.request;
}

std::optional<ExchangeRequest> CBatchRun::Next() {
    if (ended_) return std::nullopt;
    if (flight_.step != Step::None) return flight_.request;
    const Clock::time_point now = now_();
    // The appliance whose restart poll is due first.
    std::optional<std::size_t> poll;
    bool readBack = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].state == BatchState::ReadingBack) readBack = true;
        if (rows_[i].state == BatchState::Restarting && (!poll || tracks_[i].due < tracks_[*poll].due)) poll = i;
    }
    // A poll that is due goes first: each appliance keeps its own pace.
    if (poll && tracks_[*poll].due <= now) {
        ExchangeRequest request = RestartPoll(rows_[*poll].device);
        request.waitBeforeMs = 0;
        return Ask(Step::Poll, *poll, std::move(request));
    }
    // Then the next write, while the others restart. A cancel (or a request
    // that could not be sent) is seen here: nothing more is written, the
    // appliances written already are finished.
    while (nextWrite_ < rows_.size()) {
        const std::size_t i = nextWrite_++;
        if (cancelled_ || sendFailed_) {
            Enter(i, BatchState::NotAttempted);
            continue;
        }
        if (writes_[i].datagram[0] == 0) {
            Enter(i, BatchState::Unchanged);
            continue;
        }
        Enter(i, BatchState::Writing);
        return Ask(Step::Write, i, writes_[i]);
    }
    // One discovery reads back every appliance that waits for it, in a pause
    // of the polls long enough for it (or once none restarts any more).
    const ExchangeRequest discover = Discover();
    const auto gap = poll ? tracks_[*poll].due - now : Clock::duration::max();
    if (readBack && gap >= std::chrono::milliseconds(discover.timeoutMs)) return Ask(Step::ReadBack, 0, discover);
    if (poll) {
        // Nothing else to send: the engine's pause waits for the poll.
        ExchangeRequest request = RestartPoll(rows_[*poll].device);
        request.waitBeforeMs = static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(gap).count());
        return Ask(Step::Poll, *poll, std::move(request));
    }
    ended_ = true;
    return std::nullopt;
}

void CBatchRun::Take(const ExchangeResult& result) {
    if (ended_ || flight_.step == Step::None) return;
    const Flight flight = std::move(flight_);
    flight_ = Flight{};
    const std::size_t i = flight.row;
    BatchRow& row = rows_[i];
    if (result.outcome == ExchangeOutcome::SendFailed) {
        // Logged by the step's reader as usual. Nothing more is written; the
        // appliances in flight end as their own next requests do.
        sendFailed_ = true;
        if (flight.step == Step::Write) ReadSetNetwork(result);
        if (flight.step == Step::ReadBack) {
            ReadDiscovery(result);
            for (std::size_t k = 0; k < rows_.size(); ++k)
                if (rows_[k].state == BatchState::ReadingBack) Fail(k, BatchFailure::NotSent, result.failure);
            return;
        }
        Fail(i, BatchFailure::NotSent, result.failure);
        return;
    }
    switch (flight.step) {
        case Step::Write:
            switch (ReadSetNetwork(result)) {
                case SetOutcome::Accepted:
                    tracks_[i].due = now_() + std::chrono::milliseconds(RestartPoll(row.device).waitBeforeMs);
                    Enter(i, BatchState::Restarting);
                    return;
                case SetOutcome::Refused:
                    Fail(i, BatchFailure::Refused);
                    return;
                default:
                    // No answer says nothing of the appliance: it may have
                    // taken the settings. The read-back tells.
                    tracks_[i].writeUnanswered = true;
                    Enter(i, BatchState::ReadingBack);
                    return;
            }
        case Step::Poll: {
            const bool up = ReadRestartPoll(result);
            ++row.polls;
            if (RestartPollAgain(up, row.polls)) {
                tracks_[i].due = now_() + std::chrono::milliseconds(RestartPoll(row.device).waitBeforeMs);
                return;
            }
            if (up)
                Enter(i, BatchState::ReadingBack);
            else
                Fail(i, BatchFailure::NotUp);
            return;
        }
        case Step::ReadBack:
            ReadBackAll(result);
            return;
        case Step::None:
            return;
    }
}

void CBatchRun::ReadBackAll(const ExchangeResult& result) {
    const Discovery found = ReadDiscovery(result);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        BatchRow& row = rows_[i];
        if (row.state != BatchState::ReadingBack) continue;
        const DeviceRecord* listed = nullptr;
        for (const DeviceRecord& r : found.devices)
            if (r.mac() == row.device.mac()) listed = &r;
        if (listed) {
            row.readBack = listed->isDhcp() ? "DHCP, IP " + std::string(listed->ip())
                                            : "IP " + std::string(listed->ip()) + " mask " +
                                                  std::string(listed->mask()) + " gateway " +
                                                  std::string(listed->gateway()) + " DNS " + std::string(listed->dns());
        }
        if (listed && HasSavedSettings(*listed, writes_[i]))
            Enter(i, BatchState::Back);
        else if (tracks_[i].writeUnanswered)
            Fail(i, BatchFailure::NoAnswer);
        else
            Fail(i, listed ? BatchFailure::OtherSettings : BatchFailure::NotSeen);
    }
}

bool CBatchRun::AllBack() const {
    // A run without rows has brought nothing back, so it does not count as a success.
    if (rows_.empty()) return false;
    for (const BatchRow& r : rows_)
        if (r.state != BatchState::Back && r.state != BatchState::Unchanged) return false;
    return true;
}

}  // namespace ops
