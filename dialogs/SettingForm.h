// The settings dialog's rules without a window: the four-part address
// editors, the checks of a wired save and what it sends, whether anything
// changed, which page buttons an appliance has, and the restart poll.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "device/DeviceRecord.h"
#include "device/Validators.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

namespace setting {
inline constexpr BoundControl kNavWired{L"net_setting", 50100};
inline constexpr BoundControl kNavWifi{L"wifi_setting", 50300};
inline constexpr BoundControl kNavReset{L"zelnet_reset", 50200};
inline constexpr BoundControl kWiredPanel{L"net_setting_panel", 50110};
inline constexpr BoundControl kWifiPanel{L"wifi_setting_panel", 50310};
inline constexpr BoundControl kResetPanel{L"ddns_setting_panel", 50210};
inline constexpr BoundControl kResetButton{L"ddns_reset_btn", 50220};
inline constexpr BoundControl kDhcp{L"net_dhcp", 50111};
inline constexpr BoundControl kStatic{L"net_static_ip", 50112};
inline constexpr BoundControl kOk{L"ok_btn", 51100};
inline constexpr BoundControl kCancel{L"cancel_btn", 51200};
inline constexpr BoundControl kWaitPanel{L"wait_panel", 55000};
inline constexpr BoundControl kWaitText{L"wait_value"};
// The address groups, in the order they are checked: each a panel with
// four edits.
inline constexpr const wchar_t* kGroupPanels[4] = {L"net_ip_input_panel", L"net_Netmask_input_panel",
                                                   L"net_Gateway_input_panel", L"net_dns_input_panel"};
inline constexpr const wchar_t* kAddressEdits[4][4] = {
    {L"net_ip_input1", L"net_ip_input2", L"net_ip_input3", L"net_ip_input4"},
    {L"net_Netmask_input1", L"net_Netmask_input2", L"net_Netmask_input3", L"net_Netmask_input4"},
    {L"net_Gateway_input1", L"net_Gateway_input2", L"net_Gateway_input3", L"net_Gateway_input4"},
    {L"net_dns_input1", L"net_dns_input2", L"net_dns_input3", L"net_dns_input4"}};
// The WiFi page's controls (its behaviour comes with the WiFi settings).
inline constexpr BoundControl kWifiSelect{L"wifi_select", 50311};
inline constexpr BoundControl kWifiSsid{L"wifi_ssid_input"};
inline constexpr BoundControl kWifiPassword{L"wifi_pwd_input"};
inline constexpr BoundControl kWifiRescan{L"wifi_update_btn", 50313};
inline constexpr BoundControl kWifiManual{L"wifi_input_btn", 50315};
inline constexpr BoundControl kWifiLoading{L"wifi_loading", 50314};

// Every control the dialog and its pages bind (the address edits are checked
// with their groups).
inline constexpr BoundControl kRows[] = {
    kNavWired,         kNavWifi,          kNavReset,   kWiredPanel,       kWifiPanel,
    kResetPanel,       kResetButton,      kDhcp,       kStatic,           kOk,
    kCancel,           kWaitPanel,        kWaitText,   {kGroupPanels[0]}, {kGroupPanels[1]},
    {kGroupPanels[2]}, {kGroupPanels[3]}, kWifiSelect, kWifiSsid,         kWifiPassword,
    kWifiRescan,       kWifiManual,       kWifiLoading};
}  // namespace setting

inline constexpr char kSaveFailed[] = "save_failed";  // a text key

// The four parts of a text with exactly three dots that does not begin with
// a dot (a part may be empty); nothing otherwise.
std::optional<std::array<std::string, 4>> SplitDottedQuad(std::string_view text);

// What a wired save would send.
struct WiredInput {
    bool dhcp = true;
    // Edit texts by group (IP, netmask, gateway, DNS) and part.
    std::array<std::array<std::string, 4>, 4> parts;
};
struct WiredSave {
    int badGroup = -1;   // the first group that fails its check; -1 when all pass
    DeviceRecord job{};  // the set-network request record when all pass
};
// Checks a static input group by group (every part non-empty and a valid
// address) and builds the request from a copy of `device`.
WiredSave BuildWiredSave(const DeviceRecord& device, const WiredInput& input);
// Whether the request changes nothing: the same mode, and with a static
// address the same four addresses. A DHCP appliance kept on DHCP is
// unchanged whatever its current addresses are.
bool WiredUnchanged(const DeviceRecord& device, const DeviceRecord& job);

// Which page buttons an appliance has: no reset page for a power stick, a
// WiFi page only for the dynamic-DNS box and the KVM HDMI; without the WiFi
// button the reset button takes its place.
struct PageButtons {
    bool reset = true;
    bool wifi = false;
    bool resetInWifiPlace = true;
};
PageButtons PageButtonsFor(DeviceType type);

// Restart polls after a save: the last one is the 21st.
inline constexpr int kMaxRestartPolls = 21;
// Whether to poll again after a poll's status (0 = the network is up; no
// reply reads as not yet) when `polls` have been posted.
bool PollAgain(std::uint8_t status, int polls);

// What the settings say when the appliance never reported its network up
// again after a save: where it should now be found.
std::wstring NotBackText(bool dhcp, const std::wstring& ip);

// "设置(9012)": a title and the SN's last four characters in parentheses.
std::wstring TitleWithSnTail(const std::wstring& title, const std::wstring& snTail);

}  // namespace fendrel
