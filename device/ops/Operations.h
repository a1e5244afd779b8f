// Every device operation once, below both front ends (the windows and
// fendrelctl): a function that checks the input and builds the request, or
// says why nothing may be sent; and a reader that turns the exchange's
// outcome into what the caller shows. The exchange itself is the engine's
// (device/ExchangeEngine.h). Refusal texts are UTF-8, the program's own words.
//
// Adding an operation: a builder here that fills an ExchangeRequest through
// request(), with the command's plan in DeviceCommands.cpp; a reader of the
// ExchangeResult; a case in tests/native/ops; then each front end calls both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/DevicePayloads.h"
#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "runtime/Secret.h"

namespace ops {

// A request to send, or why there is none.
struct Plan {
    std::string refusal;     // nothing may be sent: the text to show
    int refusedInput = -1;   // which input the refusal is about, where an operation has several
    bool unchanged = false;  // nothing to send: the appliance has this already
    ExchangeRequest request;
    bool sends() const { return refusal.empty() && !unchanged; }
};

// How a set command ended.
enum class SetOutcome { Accepted, Refused, NoAnswer, SendFailed };
SetOutcome setOutcomeOf(const ExchangeResult& result);

// The request of `command` for `record`: the command's payload bytes copied
// from the record, its time-out and reply count.
ExchangeRequest request(DeviceCommand command, const DeviceRecord& record);

// ---- discovery --------------------------------------------------------------
ExchangeRequest Discover();
struct Discovery {
    bool ok = false;      // the request went out
    std::string failure;  // why not
    bool portInUse = false;
    int replies = 0;
    int unlisted = 0;                   // replies past the bound (kMaxDiscoveryReplies), not read
    std::vector<DeviceRecord> devices;  // each SN once, in arrival order
};
// Logs "discovery N" or "discovery failed len:-1".
Discovery ReadDiscovery(const ExchangeResult& result);

// ---- wired settings ---------------------------------------------------------
struct WiredInput {
    bool dhcp = true;
    std::string ip, mask, gateway, dns;  // dotted quads, with a static address
};
// The text keys of the four address checks, in the order they are checked.
extern const char* const kAddressProblems[4];
// Refuses the first address that is not a dotted quad (refusedInput 0-3);
// `unchanged` when the appliance has the same mode and, with a static
// address, the same four addresses (a DHCP appliance kept on DHCP is
// unchanged whatever its current addresses).
Plan SetNetwork(const DeviceRecord& device, const WiredInput& input);
// Logs "lc_ip N".
SetOutcome ReadSetNetwork(const ExchangeResult& result);
// Whether `listed` (as a discovery lists it) has the settings `save` (a
// SetNetwork request) sent: DHCP, or the four addresses.
bool HasSavedSettings(const DeviceRecord& listed, const ExchangeRequest& save);
// A save nobody answered may have taken: a discovery made after it tells.
// The appliance, found by its MAC, is listed with the settings sent
// (Applied) or with others, its old ones (NotApplied); not listed, nothing
// is known (NotSeen). `ip` is the address it was listed at.
enum class ReadBack { Applied, NotApplied, NotSeen };
struct SaveReadBack {
    ReadBack outcome = ReadBack::NotSeen;
    std::string ip;
};
SaveReadBack ReadBackSave(const std::vector<DeviceRecord>& lan, const ExchangeRequest& save);
// After an accepted save the appliance restarts its network: polls, each
// after a pause, until it reports the network up; the last is the 21st.
inline constexpr int kMaxRestartPolls = 21;
ExchangeRequest RestartPoll(const DeviceRecord& device);
// True when the network is up. Logs "lc_rsnet N".
bool ReadRestartPoll(const ExchangeResult& result);
bool RestartPollAgain(bool up, int polls);
// The pause before each restart poll (3,000 ms). Tests shorten it.
void SetRestartPollDelayMs(std::uint32_t ms);

// Test settings, read from the environment (never from config.ini):
// FENDREL_RESET_SETTLE_MS, FENDREL_RESTART_POLL_DELAY_MS,
// FENDREL_INTERNET_POLL_DELAY_MS and FENDREL_WIFI_POLL_DELAY_MS, when set,
// replace the wait after a reset and the pauses before each restart poll,
// each internet poll and between WiFi connection polls.
void ApplyTestTimings();

// ---- factory reset -------------------------------------------------------------
// An answered reset is reported after the appliance's reboot (50 s).
ExchangeRequest FactoryReset(const DeviceRecord& device);
void SetResetSettleMs(std::uint32_t ms);
std::uint32_t ResetSettleMs();
// True when the appliance answered. Logs "lc_reset".
bool ReadFactoryReset(const ExchangeResult& result);

// ---- network test and the WiFi connection check --------------------------------
// The record goes as it is: its byte 7 selects the test.
ExchangeRequest NetworkTest(const DeviceRecord& device);
// No answer reads as a failed LAN test.
NetworkTestResult ReadNetworkTest(const ExchangeResult& result);
// After a LAN test that passed the appliance goes on to the internet test:
// it is asked again, after a pause, until it reports that one (selector
// non-zero), 10 times at most.
inline constexpr int kMaxInternetPolls = 10;
ExchangeRequest InternetPoll(const DeviceRecord& device);
bool InternetPollAgain(const NetworkTestResult& reply, bool answered, int polls);
// The pause before each internet poll (3,000 ms). Tests shorten it.
void SetInternetPollDelayMs(std::uint32_t ms);
ExchangeRequest WifiConnectionPoll(const DeviceRecord& device);
bool ReadWifiConnected(const ExchangeResult& result);
// After `polls` results: poll again while not connected, 21 polls at most.
inline constexpr int kMaxWifiPolls = 21;
bool WifiPollAgain(bool connected, int polls);
// The pause between two connection polls (2,000 ms). Tests shorten it.
std::uint32_t WifiPollPauseMs();
void SetWifiPollPauseMs(std::uint32_t ms);

// ---- local control ----------------------------------------------------------------
ExchangeRequest LocalControl(const DeviceRecord& device);
LocalControlInfo ReadLocalControl(const ExchangeResult& result);

// ---- WiFi -----------------------------------------------------------------------
// The scan of the list form the appliance's type uses.
ExchangeRequest WifiScan(const DeviceRecord& device);
WifiListForm WifiScanForm(const DeviceRecord& device);
// Nothing when the scan was not sent; an empty list when nobody answered.
std::optional<WifiList> ReadWifiScan(const DeviceRecord& device, const ExchangeResult& result);

// Text keys (runtime/Texts.h) of the refusals.
inline constexpr char kWifiNoNetwork[] = "wifi_no_network";
inline constexpr char kWifiPasswordShort[] = "wifi_pwd_short";
// A typed name longer than the request's 25-byte field: refused, never cut
// (a cut name is another network, or ends in half a character).
inline constexpr char kWifiSsidLong[] = "wifi_ssid_long";
// The field takes 20 bytes of the system code page: a longer password, or
// one the code page cannot hold, could never join.
inline constexpr char kWifiPasswordUnfit[] = "wifi_pwd_unfit";
struct WifiInput {
    const WifiEntry* chosen = nullptr;  // a listed network, or
    std::string typedSsid;              // a name typed by hand (UTF-8)
    // The password in the system code page, and how many characters it has.
    sys::Secret password;
    std::size_t passwordChars = 0;
};
// A typed name is secured exactly when a password is given, and takes at
// most the field's 25 bytes of UTF-8; a secured
// network needs at least 8 characters and at most 20 bytes. A front end
// whose password does not convert to the code page refuses it with
// kWifiPasswordUnfit itself. The request is a secret one: the password is
// written into its datagram only, which every copy wipes when it dies.
Plan SetWifi(const DeviceRecord& device, const WifiInput& input);
SetOutcome ReadSetWifi(const ExchangeResult& result);

// ---- KVM identity and mode ----------------------------------------------------------
// MAC like 00:11:22:33:44:55 and an SN of twelve digits.
Plan WriteSnMac(const DeviceRecord& device, std::string_view mac, std::string_view sn);
SetOutcome ReadWriteSnMac(const ExchangeResult& result);
// Around an identity write, in what a discovery listed (`lan`): whether a MAC
// answers there already (it belongs to another box), and the box the write
// went to, at its new MAC with its own remote-control identifier (another box
// at that MAC is not it); null when it is not listed.
bool MacListed(const std::vector<DeviceRecord>& lan, const MacAddress& mac);
const DeviceRecord* FindWrittenBox(const std::vector<DeviceRecord>& lan, const DeviceRecord& box,
                                   const MacAddress& newMac);

enum class Mode { Standard, Sdk, Lan };
struct ModeInput {
    Mode mode = Mode::Standard;
    std::string host, port, dns;  // the SDK server, mode Sdk only
};
Plan SetMode(const DeviceRecord& device, const ModeInput& input);
SetOutcome ReadSetMode(const ExchangeResult& result);

// ---- router diagnosis over the device protocol ---------------------------------------
ExchangeRequest Diagnose(const DeviceRecord& device);
// The appliance's text (system code page); nothing without an answer. Logs
// "lc_diag".
std::optional<std::string> ReadDiagnose(const ExchangeResult& result);

}  // namespace ops
