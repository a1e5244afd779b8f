// New wired settings for many appliances at once, below both front ends
// (fendrelctl's `set-network --range` and the program's batch dialog).
//
// PlanBatch gives each appliance the next address from a start address, or
// DHCP, and refuses the plan before anything is sent when an address falls
// outside the subnet or collides (with another of the plan, the gateway, the
// DNS server, this PC, an appliance listed there, or a host answering there),
// or when the check for a host there could not be made. An appliance's own
// present address is never a collision: a batch that changes only the
// gateway, or the rerun of one that stopped half way, keeps it. CBatchRun
// then carries the plan out with the wired settings' own steps
// (ops::SetNetwork, the restart polls) and reads each appliance back by
// discovery, its waits overlapping: the writes go out one after another,
// the restart polls go round the appliances written, each after its own
// pause, and one discovery reads back every appliance that is up (or whose
// write went unanswered). An appliance is marked back only from a discovery
// made after its network came up. It sends nothing itself: the caller sends
// each request Next() gives through its engine and hands the result to
// Take(), so a window can drive it from its message loop and fendrelctl from
// a plain loop. A request's waitBeforeMs is the pause until its poll is due,
// given only when nothing else can be sent meanwhile.
//
//     ops::CBatchRun run(plan);
//     run.SetProgress([](std::size_t i, const ops::BatchRow& row) { ... });
//     while (auto request = run.Next()) run.Take(exchangeAndWait(engine, *request));
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "device/HostProbe.h"

namespace ops {

struct BatchInput {
    bool dhcp = false;
    std::string start, mask, gateway, dns;  // dotted quads, without DHCP
};

// Why an address of a plan may not be given.
enum class BatchConflict {
    None,
    OutsideSubnet,  // not a host address of the start address's subnet
    Planned,        // planned for another appliance of the plan too
    Gateway,        // the gateway's address
    Dns,            // the DNS server's address
    Appliance,      // another appliance is listed at it
    Local,          // one of this PC's own addresses
    Unchecked,      // whether another host answers there could not be asked
    Host,           // another host answers there
};

// One appliance of a plan.
struct BatchEntry {
    DeviceRecord device;  // as the discovery listed it
    std::string address;  // the planned address; empty with DHCP
    BatchConflict conflict = BatchConflict::None;
    std::string refusal;  // the conflict in words, naming what it collides with; empty when none
};

struct BatchPlan {
    std::string refusal;    // the input as a whole is refused (a bad address, an empty selection)
    int refusedInput = -1;  // with the wired settings' checks: 0 start, 1 mask, 2 gateway, 3 DNS
    std::vector<BatchEntry> entries;
    // Why an address could not be checked (this PC's addresses not listed, the
    // host probe not run); empty when every check was made. Its entries are
    // refused as Unchecked.
    std::string checkFailure;
    // Nothing may be sent unless no entry is refused.
    bool ok() const;
};

// "10.0.0.50" as a number and back; false for anything but a dotted quad.
bool ParseIpv4(const std::string& text, std::uint32_t& value);
std::string Ipv4Text(std::uint32_t value);

// What the PC knows of the LAN besides the discovery.
struct BatchChecks {
    std::vector<std::string> local;  // this PC's addresses, every adapter's (fendrel::LocalAddresses)
    std::string localFailure;        // why they could not be listed; empty when they were
    fendrel::HostProbe probe;        // of AddressesToProbe's addresses; empty before it ran
};

// This PC's addresses as the system lists them now, or why it would not.
BatchChecks LocalChecks();

// The plan for `targets` (in the order they should get their addresses),
// given what the discovery listed (`lan`, the targets included) and the
// checks made so far (before the host probe: without its result).
BatchPlan PlanBatch(const std::vector<DeviceRecord>& targets, const std::vector<DeviceRecord>& lan,
                    const BatchInput& input, const BatchChecks& checks = {});
// The addresses of a plan that still need a probe for other hosts: every
// planned address that no other refusal took already and that its appliance
// does not hold now (it answers there itself).
std::vector<std::string> AddressesToProbe(const BatchPlan& plan);

// ---- the run -----------------------------------------------------------------

enum class BatchState {
    Waiting,      // not started
    Writing,      // the new settings are on their way
    Restarting,   // accepted; polling until the appliance reports its network up
    ReadingBack,  // up (or its write unanswered): a discovery is to look for it at its new settings
    Back,         // listed again with the planned settings
    Unchanged,    // it had these settings already; nothing sent
    Failed,       // see BatchFailure
    NotAttempted  // the run stopped before its write (cancelled, a failure with stop-at-first)
};

enum class BatchFailure {
    None,
    Refused,       // the appliance turned the settings down
    NoAnswer,      // nobody answered the write, and the read-back did not find it changed
    NotSent,       // a request could not be sent (the port held by another program, say)
    NotUp,         // accepted, but it did not report its network up in 21 polls
    NotSeen,       // the read-back discovery did not list it
    OtherSettings  // listed, but not with the planned settings
};

struct BatchRow {
    DeviceRecord device;  // before the run
    std::string planned;  // the planned address, "DHCP" with DHCP
    BatchState state = BatchState::Waiting;
    BatchFailure failure = BatchFailure::None;
    int polls = 0;         // restart polls sent
    std::string readBack;  // what the read-back listed: "10.0.0.50 DHCP off", or empty when not seen
    std::string reason;    // a failure's reason in words (the send failure's own)
};

// The row's outcome in words, for reports and screens ("back at its address",
// "refused", ...).
std::string BatchResultText(const BatchRow& row);

class CBatchRun {
public:
    using Clock = std::chrono::steady_clock;
    // The plan must be ok(). With `stopAtFirstFailure` the first failure
    // stops the run as a cancel does. `now` tells the time the restart polls
    // are due by (a test's own clock).
    explicit CBatchRun(const BatchPlan& plan, BatchInput input, bool stopAtFirstFailure = false,
                       std::function<Clock::time_point()> now = Clock::now);

    // Called for every change of a row's state, with its index.
    void SetProgress(std::function<void(std::size_t, const BatchRow&)> progress);

    // The exchange to send next, or nothing when the run has ended. Asked
    // again before Take, it gives the same request.
    std::optional<ExchangeRequest> Next();
    // The result of the request Next gave last.
    void Take(const ExchangeResult& result);
    // Stops before the next write: the appliances written already are
    // finished (polled and read back), the rest are not attempted.
    void Cancel() { cancelled_ = true; }

    bool Ended() const { return ended_; }
    bool Cancelled() const { return cancelled_; }
    // A request could not be sent: nothing more was written.
    bool SendFailed() const { return sendFailed_; }
    // Every appliance is back at its planned settings (or had them).
    bool AllBack() const;
    const std::vector<BatchRow>& Rows() const { return rows_; }

private:
    enum class Step { None, Write, Poll, ReadBack };
    struct Flight {
        Step step = Step::None;
        std::size_t row = 0;  // of a write or a poll
        ExchangeRequest request;
    };
    struct Track {
        bool writeUnanswered = false;
        Clock::time_point due{};  // of the next restart poll
    };

    void Enter(std::size_t row, BatchState state);
    void Fail(std::size_t row, BatchFailure failure, std::string reason = {});
    std::optional<ExchangeRequest> Ask(Step step, std::size_t row, ExchangeRequest request);
    void ReadBackAll(const ExchangeResult& result);

    BatchInput input_;
    bool stopAtFirstFailure_ = false;
    std::function<Clock::time_point()> now_;
    std::vector<BatchRow> rows_;
    std::vector<ExchangeRequest> writes_;  // per row; empty datagram for an unchanged one
    std::vector<Track> tracks_;
    std::function<void(std::size_t, const BatchRow&)> progress_;
    Flight flight_;
    std::size_t nextWrite_ = 0;
    bool ended_ = false, cancelled_ = false, sendFailed_ = false;
};

}  // namespace ops
