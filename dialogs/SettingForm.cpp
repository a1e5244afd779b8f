#include "dialogs/SettingForm.h"

#include <algorithm>
#include <cstring>
#include "shell/AppTexts.h"

#include "device/DevicePayloads.h"

namespace fendrel {

std::optional<std::array<std::string, 4>> SplitDottedQuad(std::string_view text) {
    if (text.empty() || text.front() == '.' || std::count(text.begin(), text.end(), '.') != 3) return std::nullopt;
    std::array<std::string, 4> parts;
    std::size_t at = 0;
    for (std::string& part : parts) {
        const std::size_t dot = text.find('.', at);
        part = std::string(text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
        // After the last part `at` stays at the end, so substr remains in range. "10.0.0." gives
        // "10", "0", "0" and an empty fourth part; digits are not checked.
        at = dot == std::string_view::npos ? text.size() : dot + 1;
    }
    return parts;
}

WiredSave BuildWiredSave(const DeviceRecord& device, const WiredInput& input) {
    WiredSave save;
    save.job = device;
    if (input.dhcp) {
        writeWiredSettings(save.job, WiredSettings{true, {}, {}, {}, {}});
        return save;
    }
    std::array<std::string, 4> joined;
    for (int g = 0; g < 4; ++g) {
        const auto& p = input.parts[static_cast<std::size_t>(g)];
        const bool filled = std::none_of(p.begin(), p.end(), [](const std::string& s) { return s.empty(); });
        joined[static_cast<std::size_t>(g)] = p[0] + "." + p[1] + "." + p[2] + "." + p[3];
        if (!filled || !IsDottedQuad(joined[static_cast<std::size_t>(g)])) {
            save.badGroup = g;
            return save;
        }
    }
    writeWiredSettings(save.job, WiredSettings{false, joined[0], joined[1], joined[2], joined[3]});
    return save;
}

bool WiredUnchanged(const DeviceRecord& device, const DeviceRecord& job) {
    const bool dhcp = job[7] != 0;
    if (dhcp != device.isDhcp()) return false;
    // With DHCP on both sides the addresses do not count as a change.
    if (dhcp) return true;
    constexpr std::size_t kJobFields[4] = {8, 28, 48, 68};
    const std::string_view current[4] = {device.ip(), device.mask(), device.gateway(), device.dns()};
    for (std::size_t i = 0; i < 4; ++i) {
        if (job.textAt(kJobFields[i], record_field::AddressSize) != current[i]) return false;
    }
    return true;
}

PageButtons PageButtonsFor(DeviceType type) {
    PageButtons b;
    b.reset = type != DeviceType::PowerStick;
    b.wifi = type == DeviceType::DdnsBox || type == DeviceType::KvmHdmi;
    // A VpnRouter has no WiFi page, so its reset button takes that place; a KvmHdmi shows both
    // buttons.
    b.resetInWifiPlace = !b.wifi;
    return b;
}

bool PollAgain(std::uint8_t status, int polls) {
    // Status 0 ends the polling at once; otherwise it goes on until `polls` reaches the limit.
    return status != 0 && polls < kMaxRestartPolls;
}

std::wstring NotBackText(bool dhcp, const std::wstring& ip) {
    return dhcp ? Tr("save_no_answer_dhcp") : Tr("save_no_answer_static", {{"ip", ip}});
}

std::wstring TitleWithSnTail(const std::wstring& title, const std::wstring& snTail) {
    return title + L"(" + snTail + L")";
}

}  // namespace fendrel
