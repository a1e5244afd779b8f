#include "dialogs/WifiForm.h"

#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "runtime/Console.h"
#include "shell/AppTexts.h"
#include "ui/skin/Utf.h"

namespace fendrel {

const wchar_t* WifiIconName(bool secured, int rssi) {
    static constexpr const wchar_t* kSecured[] = {L"wifi_psk_full", L"wifi_psk_strong", L"wifi_psk_weak",
                                                  L"wifi_psk_no"};
    static constexpr const wchar_t* kOpen[] = {L"wifi_no_full", L"wifi_no_strong", L"wifi_no_weak", L"wifi_no_no"};
    // The bounds are inclusive: -49 is strong, -50 already weak, and -75 falls to the last icon.
    const int level = rssi >= -34 ? 0 : rssi >= -49 ? 1 : rssi >= -74 ? 2 : 3;
    return secured ? kSecured[level] : kOpen[level];
}

WifiChoices ChoicesFromScan(const WifiList& list) {
    WifiChoices out;
    out.entries = list.entries;
    if (out.entries.empty()) return out;
    out.selected = 0;
    if (!list.connected) return out;
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        if (out.entries[i].bssid == list.connectedBssid) {
            out.connected = out.selected = static_cast<int>(i);
            return out;
        }
    }
    WifiEntry joined;
    joined.ssid = list.connectedSsid;
    // The empty list has returned above, so front() exists; it must be read before the insert
    // moves that entry to index 1.
    joined.secured = out.entries.front().secured;
    joined.securityType = 7;
    joined.rssi = list.connectedRssi;
    out.entries.insert(out.entries.begin(), std::move(joined));
    // The selection is still 0 from above, which now means the inserted network.
    out.connected = 0;
    return out;
}

WifiApply BuildWifiApply(const DeviceRecord& device, const WifiInput& input) {
    ops::WifiInput in;
    if (input.typed)
        in.typedSsid = input.typedSsid;
    else
        in.chosen = input.chosen;
    WifiApply out;
    // Converted exactly or not at all, as fendrelctl converts its password.
    const bool convertible = sys::utf8ToSystemText(sys::utf8OfWide(input.password.view()).view(), in.password);
    in.passwordChars = input.password.size();
    // Nothing chosen and nothing typed: the same refusal as an empty name.
    if (!input.typed && input.chosen == nullptr) {
        out.refusal = Tr(ops::kWifiNoNetwork);
        return out;
    }
    const bool secured = input.typed ? !input.password.empty() : input.chosen->secured;
    if (secured && !convertible && input.password.size() >= kWifiPasswordMin) {
        out.refusal = Tr(ops::kWifiPasswordUnfit);
        return out;
    }
    ops::Plan plan = ops::SetWifi(device, in);
    if (!plan.sends()) {
        out.refusal = QuorUI::Utf8ToWide(plan.refusal);
        return out;
    }
    out.request = std::move(plan.request);
    return out;
}

bool WifiPollAgain(bool connected, int polls) {
    return !connected && polls < kMaxWifiPolls;
}

}  // namespace fendrel
