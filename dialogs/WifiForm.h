// The settings dialog's WiFi page without a window: the icon of a network,
// the list a scan fills (with the network the appliance is joined to), and
// the request an apply sends. The message box's poll rule is here too.
#pragma once

#include <string>
#include <vector>

#include "device/DevicePayloads.h"
#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "runtime/Secret.h"

namespace fendrel {

// Skin image of a network: "wifi_psk_" (secured) or "wifi_no_" (open), then
// the strength: full from -34 dBm, strong from -49, weak from -74, no below.
const wchar_t* WifiIconName(bool secured, int rssi);

// What the combo lists after a scan.
struct WifiChoices {
    std::vector<WifiEntry> entries;
    int connected = -1;  // index of the joined network; -1 when not joined
    int selected = -1;   // index to select; -1 for an empty list
};
// The scan's networks in order. A joined network is found by its BSSID; one
// that is not listed goes first, with a zero BSSID and security type 7 (the
// entry there keeps its secured flag until overwritten, as the appliance
// lays it out). With an empty list nothing is inserted or selected.
WifiChoices ChoicesFromScan(const WifiList& list);

// The input of an apply.
struct WifiInput {
    bool typed = false;                 // the name was typed by hand
    std::string typedSsid;              // UTF-8, when typed
    const WifiEntry* chosen = nullptr;  // the listed network, when not typed
    sys::WideSecret password;
};
struct WifiApply {
    std::wstring refusal;     // the message when nothing may be sent
    ExchangeRequest request;  // the set-WiFi request otherwise
};
// Builds the request from a copy of `device`. A typed name of more than 25
// bytes (UTF-8) is refused, never cut, and is secured exactly when a
// password was given; a secured
// network needs a password of at least 8 characters, sent in the system
// code page and cut to 20 bytes. No listed network and no typed name is
// refused. Every copy of the password on the way is a Secret, and the
// request is a secret one (ExchangeRequest::secret).
WifiApply BuildWifiApply(const DeviceRecord& device, const WifiInput& input);

// The WiFi apply's connection polls: after `polls` results, poll again
// while not connected and at most 20 have come back (21 polls at most).
inline constexpr int kMaxWifiPolls = 21;
bool WifiPollAgain(bool connected, int polls);

}  // namespace fendrel
