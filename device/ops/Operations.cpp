#include "device/ops/Operations.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include "runtime/Texts.h"

#include "device/DeviceCommands.h"
#include "device/DevicePresentation.h"
#include "device/Validators.h"
#include "runtime/Log.h"

namespace ops {

namespace {
// Each wait is loaded and stored on its own, so a setter may run on one thread while a builder
// runs on another.
std::atomic<std::uint32_t> g_resetSettleMs{50000};
std::atomic<std::uint32_t> g_restartPollDelayMs{3000};
std::atomic<std::uint32_t> g_internetPollDelayMs{3000};
std::atomic<std::uint32_t> g_wifiPollPauseMs{2000};

// The commands whose reply byte 7 is a status (0 accepts).
bool hasStatusReply(DeviceCommand command) {
    // request() copies this answer into statusReply. A new command falls to the default, so one
    // whose reply carries a status must be added here.
    switch (command) {
        case CmdSetNetwork:
        case CmdWriteSnMac:
        case CmdRestartNetwork:
        case CmdSetWifi:
        case CmdSetMode:
            return true;
        default:
            return false;
    }
}

// The first reply of an answered exchange when every byte that `command`'s
// reader reads arrived; else null: a reply cut before them is no answer.
const std::uint8_t* readable(const ExchangeResult& result, DeviceCommand command) {
    return result.answered() ? result.replyHolding(commandExchange(command).replyEnd) : nullptr;
}

// Bytes [7, 7 + N) of the first reply, all zero (the reading of no answer)
// unless they all arrived.
template <std::size_t N>
void payloadOf(const ExchangeResult& result, DeviceCommand command, std::uint8_t (&out)[N]) {
    std::memset(out, 0, N);
    if (const std::uint8_t* r = readable(result, command)) std::memcpy(out, r + kPayloadOffset, N);
}

// The text must not be empty, because Plan::sends() takes an empty refusal as leave to send. The
// input stays -1 when the refusal points at no particular field.
Plan refuse(std::string text, int input = -1) {
    Plan p;
    p.refusal = std::move(text);
    p.refusedInput = input;
    return p;
}
}  // namespace

SetOutcome setOutcomeOf(const ExchangeResult& result) {
    switch (result.outcome) {
        case ExchangeOutcome::Answered:
        case ExchangeOutcome::Refused:
            // The status is byte 7: a reply that ended before it says neither yes nor no.
            if (!result.replyHolding(kPayloadOffset + 1)) return SetOutcome::NoAnswer;
            return result.status() == 0 ? SetOutcome::Accepted : SetOutcome::Refused;
        case ExchangeOutcome::NoAnswer:
            return SetOutcome::NoAnswer;
        case ExchangeOutcome::SendFailed:
            break;
    }
    return SetOutcome::SendFailed;
}

ExchangeRequest request(DeviceCommand command, const DeviceRecord& record) {
    const CommandExchange& plan = commandExchange(command);
    ExchangeRequest r;
    r.datagram = buildRequest(command, record);
    r.timeoutMs = plan.timeoutMs;
    r.maxReplies = plan.maxReplies;
    r.statusReply = hasStatusReply(command);
    r.replyBytes = plan.replyEnd;
    return r;
}

// ---- discovery --------------------------------------------------------------

ExchangeRequest Discover() {
    return request(CmdDiscover, DeviceRecord{});
}

Discovery ReadDiscovery(const ExchangeResult& result) {
    Discovery d;
    if (result.outcome == ExchangeOutcome::SendFailed) {
        theLogger.Print(LogLevel::Error, "discovery failed len:%d", -1);
        theLogger.Print(LogLevel::Error, "%s", result.failure.c_str());
        d.failure = result.failure;
        d.portInUse = result.portInUse;
        return d;
    }
    theLogger.Print(LogLevel::Info, "discovery %d", result.count);
    if (result.beyond > 0) theLogger.Print(LogLevel::Warning, "discovery: %d replies past the bound", result.beyond);
    d.ok = true;
    d.replies = result.count;
    d.unlisted = result.beyond;
    // A record is a whole datagram: a cut one would list zeros as the appliance's settings.
    std::vector<std::uint8_t> whole;
    int records = 0;
    for (int i = 0; i < result.count; ++i) {
        if (const std::uint8_t* r = result.replyHolding(kDatagramSize, i)) {
            whole.insert(whole.end(), r, r + kDatagramSize);
            ++records;
        }
    }
    d.devices = uniqueReplies(whole.data(), records);
    return d;
}

// ---- wired settings ---------------------------------------------------------

const char* const kAddressProblems[4] = {"bad_ip", "bad_netmask", "bad_gateway", "bad_dns"};

Plan SetNetwork(const DeviceRecord& device, const WiredInput& input) {
    // The edits go to a copy, because the comparison below needs the settings the appliance
    // reported.
    DeviceRecord job = device;
    if (input.dhcp) {
        writeWiredSettings(job, WiredSettings{true, {}, {}, {}, {}});
    } else {
        // This order must match kAddressProblems, since one index picks the address, the text and
        // refusedInput. With a good IP and mask but a bad gateway, i is 2 and the refusal is
        // "bad_gateway".
        const std::string* addresses[4] = {&input.ip, &input.mask, &input.gateway, &input.dns};
        for (int i = 0; i < 4; ++i)
            if (!IsDottedQuad(*addresses[i])) return refuse(texts::tr(kAddressProblems[i]), i);
        writeWiredSettings(job, WiredSettings{false, input.ip, input.mask, input.gateway, input.dns});
    }
    Plan p;
    p.request = request(CmdSetNetwork, job);
    // Unchanged settings are not sent.
    const DeviceRecord& sent = p.request.datagram;
    using namespace request_field;
    // The comparison reads the finished datagram, not the input, so it judges what the appliance
    // would receive.
    const bool dhcp = sent[WiredDhcp] != 0;
    // A switch between DHCP and static skips the comparison and leaves unchanged false. The
    // request is filled in either way, so callers must go by sends().
    if (dhcp == device.isDhcp()) {
        p.unchanged = dhcp || (sent.textAt(WiredIp, WiredAddressSize) == device.ip() &&
                               sent.textAt(WiredMask, WiredAddressSize) == device.mask() &&
                               sent.textAt(WiredGateway, WiredAddressSize) == device.gateway() &&
                               sent.textAt(WiredDns, WiredAddressSize) == device.dns());
    }
    return p;
}

SetOutcome ReadSetNetwork(const ExchangeResult& result) {
    const SetOutcome outcome = setOutcomeOf(result);
    const int count = outcome == SetOutcome::SendFailed ? -1 : outcome == SetOutcome::NoAnswer ? 0 : result.count;
    theLogger.Print(count > 0 ? LogLevel::Info : LogLevel::Error, "lc_ip %d", count);
    return outcome;
}

bool HasSavedSettings(const DeviceRecord& listed, const ExchangeRequest& save) {
    const DeviceRecord& sent = save.datagram;
    using namespace request_field;
    if (sent[WiredDhcp] != 0) return listed.isDhcp();
    return !listed.isDhcp() && listed.ip() == sent.textAt(WiredIp, WiredAddressSize) &&
           listed.mask() == sent.textAt(WiredMask, WiredAddressSize) &&
           listed.gateway() == sent.textAt(WiredGateway, WiredAddressSize) &&
           listed.dns() == sent.textAt(WiredDns, WiredAddressSize);
}

SaveReadBack ReadBackSave(const std::vector<DeviceRecord>& lan, const ExchangeRequest& save) {
    SaveReadBack out;
    for (const DeviceRecord& r : lan) {
        if (r.mac() != save.datagram.mac()) continue;
        out.outcome = HasSavedSettings(r, save) ? ReadBack::Applied : ReadBack::NotApplied;
        out.ip = std::string(r.ip());
        // Listed with the new settings once is enough: that is where it is now.
        if (out.outcome == ReadBack::Applied) break;
    }
    theLogger.Print(out.outcome == ReadBack::Applied ? LogLevel::Info : LogLevel::Warning, "save read back: %s%s%s",
                    out.outcome == ReadBack::Applied      ? "applied"
                    : out.outcome == ReadBack::NotApplied ? "not applied"
                                                          : "not seen",
                    out.ip.empty() ? "" : " at ", out.ip.c_str());
    return out;
}

ExchangeRequest RestartPoll(const DeviceRecord& device) {
    ExchangeRequest r = request(CmdRestartNetwork, device);
    // The pause travels in the request instead of being slept here, so building a poll does not
    // block the caller.
    r.waitBeforeMs = g_restartPollDelayMs.load();
    return r;
}

bool ReadRestartPoll(const ExchangeResult& result) {
    theLogger.Print(LogLevel::Error, "lc_rsnet %d", static_cast<int>(static_cast<std::int8_t>(result.status())));
    return setOutcomeOf(result) == SetOutcome::Accepted;
}

bool RestartPollAgain(bool up, int polls) {
    // polls counts those already made: after 20 the test 20 < 21 allows one more, and after 21 it
    // stops.
    return !up && polls < kMaxRestartPolls;
}

void SetRestartPollDelayMs(std::uint32_t ms) {
    g_restartPollDelayMs.store(ms);
}

void ApplyTestTimings() {
    // Text that is not a number parses as 0, so a value like "abc" removes the wait instead of
    // keeping the default. The same holds for the three variables below. Call this before building
    // the requests it should affect.
    if (const char* settle = std::getenv("FENDREL_RESET_SETTLE_MS"))
        SetResetSettleMs(static_cast<std::uint32_t>(std::strtoul(settle, nullptr, 10)));
    if (const char* delay = std::getenv("FENDREL_RESTART_POLL_DELAY_MS"))
        SetRestartPollDelayMs(static_cast<std::uint32_t>(std::strtoul(delay, nullptr, 10)));
    if (const char* delay = std::getenv("FENDREL_INTERNET_POLL_DELAY_MS"))
        SetInternetPollDelayMs(static_cast<std::uint32_t>(std::strtoul(delay, nullptr, 10)));
    if (const char* pause = std::getenv("FENDREL_WIFI_POLL_DELAY_MS"))
        SetWifiPollPauseMs(static_cast<std::uint32_t>(std::strtoul(pause, nullptr, 10)));
}

// ---- factory reset -------------------------------------------------------------

ExchangeRequest FactoryReset(const DeviceRecord& device) {
    ExchangeRequest r = request(CmdFactoryReset, device);
    // Unlike the polls, which wait before sending, this delays the report, so the reset itself is
    // not held back.
    r.reportAfterMs = g_resetSettleMs.load();
    return r;
}

void SetResetSettleMs(std::uint32_t ms) {
    g_resetSettleMs.store(ms);
}
std::uint32_t ResetSettleMs() {
    return g_resetSettleMs.load();
}

bool ReadFactoryReset(const ExchangeResult& result) {
    if (readable(result, CmdFactoryReset)) {
        theLogger.Print(LogLevel::Error, "lc_reset %d", result.count);
        return true;
    }
    theLogger.Print(LogLevel::Error, "lc_reset");
    return false;
}

// ---- network test ------------------------------------------------------------------

ExchangeRequest NetworkTest(const DeviceRecord& device) {
    return request(CmdNetworkTest, device);
}

NetworkTestResult ReadNetworkTest(const ExchangeResult& result) {
    std::uint8_t bytes[kNetworkTestResultSize];
    payloadOf(result, CmdNetworkTest, bytes);
    return readNetworkTestResult(bytes);
}

ExchangeRequest InternetPoll(const DeviceRecord& device) {
    // The same datagram as the first test, selector byte included, with a pause in front.
    ExchangeRequest r = NetworkTest(device);
    r.waitBeforeMs = g_internetPollDelayMs.load();
    return r;
}

// Stops on silence, on a failed LAN test, once the selector shows the internet result, or at the
// limit: after 9 polls a tenth is allowed, after 10 none.
bool InternetPollAgain(const NetworkTestResult& reply, bool answered, int polls) {
    // Only a LAN result that passed leads on to the internet test.
    return answered && reply.selector == 0 && reply.lanPassed && polls < kMaxInternetPolls;
}

void SetInternetPollDelayMs(std::uint32_t ms) {
    g_internetPollDelayMs.store(ms);
}

ExchangeRequest WifiConnectionPoll(const DeviceRecord& device) {
    // The selector is written into a copy. In the caller's record it would turn a later
    // NetworkTest into a WiFi check.
    DeviceRecord check = device;
    writeNetworkTestSelector(check, kWifiConnectionCheck);
    return request(CmdNetworkTest, check);
}

bool ReadWifiConnected(const ExchangeResult& result) {
    // With the WiFi selector in the request, the field that otherwise holds the LAN result tells
    // whether WiFi is connected.
    return result.answered() && ReadNetworkTest(result).lanPassed;
}

bool WifiPollAgain(bool connected, int polls) {
    return !connected && polls < kMaxWifiPolls;
}

// WifiConnectionPoll puts no wait in its request, so the caller has to read this value and pause
// between polls itself.
std::uint32_t WifiPollPauseMs() {
    return g_wifiPollPauseMs.load();
}

void SetWifiPollPauseMs(std::uint32_t ms) {
    g_wifiPollPauseMs.store(ms);
}

// ---- local control ----------------------------------------------------------------

ExchangeRequest LocalControl(const DeviceRecord& device) {
    return request(CmdLocalControlInfo, device);
}

LocalControlInfo ReadLocalControl(const ExchangeResult& result) {
    std::uint8_t bytes[kLocalControlInfoSize];
    payloadOf(result, CmdLocalControlInfo, bytes);
    return readLocalControlInfo(bytes);
}

// ---- WiFi -----------------------------------------------------------------------

WifiListForm WifiScanForm(const DeviceRecord& device) {
    return wifiListFormOf(deviceTypeOf(device));
}

ExchangeRequest WifiScan(const DeviceRecord& device) {
    // ReadWifiScan works out the form again from its own device argument, so both calls need a
    // record of the same type, or the list is read in the wrong layout.
    return request(WifiScanForm(device) == WifiListForm::Long ? CmdWifiScanExt : CmdWifiScan, device);
}

std::optional<WifiList> ReadWifiScan(const DeviceRecord& device, const ExchangeResult& result) {
    if (result.outcome == ExchangeOutcome::SendFailed) return std::nullopt;
    const WifiListForm form = WifiScanForm(device);
    std::vector<std::uint8_t> list(wifiListSize(form), 0);
    const DeviceCommand scan = form == WifiListForm::Long ? CmdWifiScanExt : CmdWifiScan;
    if (const std::uint8_t* r = readable(result, scan)) std::memcpy(list.data(), r + kPayloadOffset, list.size());
    return readWifiList(list.data(), list.size(), form);
}

Plan SetWifi(const DeviceRecord& device, const WifiInput& input) {
    const bool typed = input.chosen == nullptr;
    if (typed && input.typedSsid.empty()) return refuse(texts::tr(kWifiNoNetwork));
    if (typed && input.typedSsid.size() > kWifiSsidField) return refuse(texts::tr(kWifiSsidLong));
    const bool secured = typed ? !input.password.empty() : input.chosen->secured;
    if (secured && input.passwordChars < kWifiPasswordMin) return refuse(texts::tr(kWifiPasswordShort));
    if (secured && input.password.size() > kWifiPasswordField) return refuse(texts::tr(kWifiPasswordUnfit));
    const std::string_view password = secured ? input.password.view() : std::string_view();
    // The payload is written straight into the request's datagram (the
    // command's payload is the WiFi fields), so the password has no other copy.
    Plan p;
    p.request = request(CmdSetWifi, device);
    p.request.secret = true;
    if (typed)
        writeWifiTyped(p.request.datagram, input.typedSsid, password);
    else
        writeWifiChoice(p.request.datagram, *input.chosen, password);
    return p;
}

SetOutcome ReadSetWifi(const ExchangeResult& result) {
    return setOutcomeOf(result);
}

// ---- KVM identity and mode ----------------------------------------------------------

Plan WriteSnMac(const DeviceRecord& device, std::string_view mac, std::string_view sn) {
    if (!IsMacAddress(mac)) return refuse(texts::tr("bad_mac"), 0);
    if (!IsSerialNumber(sn)) return refuse(texts::tr("bad_sn"), 1);
    DeviceRecord job = device;
    // Both values have passed their format checks, but the write can still fail. That refusal
    // names both and points at input 0.
    if (!writeSnMac(job, mac, sn)) return refuse(texts::tr("bad_mac_or_sn"), 0);
    Plan p;
    p.request = request(CmdWriteSnMac, job);
    return p;
}

SetOutcome ReadWriteSnMac(const ExchangeResult& result) {
    return setOutcomeOf(result);
}

bool MacListed(const std::vector<DeviceRecord>& lan, const MacAddress& mac) {
    for (const DeviceRecord& r : lan)
        if (r.mac() == mac) return true;
    return false;
}

const DeviceRecord* FindWrittenBox(const std::vector<DeviceRecord>& lan, const DeviceRecord& box,
                                   const MacAddress& newMac) {
    // The returned pointer refers to an element of lan, so it is valid only while that vector is
    // alive and unchanged.
    for (const DeviceRecord& r : lan)
        if (r.mac() == newMac && r.kvmIdentifier() == box.kvmIdentifier()) return &r;
    return nullptr;
}

Plan SetMode(const DeviceRecord& device, const ModeInput& input) {
    // Standard and Lan leave the SDK fields at their defaults, and whatever the input holds in
    // them is not checked.
    ModeSettings settings;
    switch (input.mode) {
        case Mode::Standard:
            settings.mode = DeviceMode::Standard;
            break;
        case Mode::Lan:
            settings.mode = DeviceMode::Lan;
            break;
        case Mode::Sdk:
            // A name longer than its field would be cut on the wire.
            if (!IsHostOrIp(input.host) || input.host.size() >= request_field::ModeSdkServerSize)
                return refuse(texts::tr("bad_sdk_host"), 0);
            if (!IsPortNumber(input.port)) return refuse(texts::tr("bad_sdk_port"), 1);
            // The DNS server is optional: an empty one skips both checks.
            if (!input.dns.empty() && (!IsHostOrIp(input.dns) || input.dns.size() >= request_field::ModeSdkDnsSize))
                return refuse(texts::tr("bad_sdk_dns"), 2);
            settings.mode = DeviceMode::Sdk;
            settings.sdkServer = input.host;
            // The cast relies on the port check above: 70000 would otherwise wrap to 4464.
            settings.sdkPort = static_cast<std::uint16_t>(std::strtoul(input.port.c_str(), nullptr, 10));
            settings.sdkDns = input.dns;
            break;
    }
    DeviceRecord job = device;
    writeModeSettings(job, settings);
    Plan p;
    p.request = request(CmdSetMode, job);
    return p;
}

SetOutcome ReadSetMode(const ExchangeResult& result) {
    return setOutcomeOf(result);
}

// ---- router diagnosis ----------------------------------------------------------------

ExchangeRequest Diagnose(const DeviceRecord& device) {
    return request(CmdDiagnose, device);
}

std::optional<std::string> ReadDiagnose(const ExchangeResult& result) {
    const std::uint8_t* r = readable(result, CmdDiagnose);
    if (r == nullptr) {
        theLogger.Print(LogLevel::Error, "lc_diag %d", result.outcome == ExchangeOutcome::SendFailed ? -1 : 0);
        return std::nullopt;
    }
    theLogger.Print(LogLevel::Info, "lc_diag %c", static_cast<char>(r[kPayloadOffset]));
    const DeviceRecord reply = DeviceRecord::fromBytes(r, kDatagramSize);
    return std::string(reply.textAt(kPayloadOffset, kDiagnosisTextSize - 1));
}

}  // namespace ops
