/*
 * Turns the dialog's input into a job record ready to send, or into the text that says why not.
 * Both functions let an ops planner check the input first, and only a plan that sends gets its
 * payload laid over a copy of the appliance's record.
 */
#include "dialogs/ProvisionForm.h"

#include "device/ops/Operations.h"
#include "ui/skin/Utf.h"

namespace fendrel {

std::wstring BuildIdentityWrite(const DeviceRecord& record, const std::string& mac, const std::string& sn,
                                DeviceRecord& job) {
    // A refused plan returns before `job` is assigned, so the caller's record stays as it was.
    const ops::Plan plan = ops::WriteSnMac(record, mac, sn);
    if (!plan.sends()) return QuorUI::Utf8ToWide(plan.refusal);
    // The request as a record: the device's bytes with the payload written.
    job = record;
    // Only bytes from kPayloadOffset on are taken from the request; those before it stay the
    // record's own.
    std::copy(plan.request.datagram.bytes.begin() + kPayloadOffset, plan.request.datagram.bytes.end(),
              job.bytes.begin() + kPayloadOffset);
    return {};
}

std::wstring BuildModeRequest(const DeviceRecord& record, ModeChoice mode, const std::string& host,
                              const std::string& port, const std::string& dns, DeviceRecord& job, bool& send) {
    // Cleared first because None and a refusal both leave early; an empty result alone does not
    // tell the caller to send.
    send = false;
    ops::ModeInput input;
    switch (mode) {
        case ModeChoice::None:
            return {};
        case ModeChoice::Standard:
            input.mode = ops::Mode::Standard;
            break;
        case ModeChoice::Lan:
            input.mode = ops::Mode::Lan;
            break;
        case ModeChoice::Sdk:
            input.mode = ops::Mode::Sdk;
            input.host = host;
            input.port = port;
            input.dns = dns;
            break;
    }
    const ops::Plan plan = ops::SetMode(record, input);
    if (!plan.sends()) return QuorUI::Utf8ToWide(plan.refusal);
    job = record;
    std::copy(plan.request.datagram.bytes.begin() + kPayloadOffset, plan.request.datagram.bytes.end(),
              job.bytes.begin() + kPayloadOffset);
    send = true;
    return {};
}

}  // namespace fendrel
