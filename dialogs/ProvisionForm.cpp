#include "dialogs/ProvisionForm.h"

#include <cstdlib>

#include "device/DevicePayloads.h"
#include "device/Validators.h"

namespace fendrel {

std::wstring BuildIdentityWrite(const DeviceRecord& record, const std::string& mac, const std::string& sn,
                                DeviceRecord& job) {
    if (!IsMacAddress(mac)) return L"MAC格式有误！";
    if (!IsSerialNumber(sn)) return L"SN格式有误！";
    job = record;
    if (!writeSnMac(job, mac, sn)) return L"MAC或SN格式有误！";
    return {};
}

std::wstring BuildModeRequest(const DeviceRecord& record, ModeChoice mode, const std::string& host,
                              const std::string& port, const std::string& dns, DeviceRecord& job, bool& send) {
    send = false;
    ModeSettings settings;
    switch (mode) {
        case ModeChoice::None:
            return {};
        case ModeChoice::Standard:
            settings.mode = DeviceMode::Standard;
            break;
        case ModeChoice::Lan:
            settings.mode = DeviceMode::Lan;
            break;
        case ModeChoice::Sdk:
            if (!IsHostOrIp(host)) return L"SDK域名或者IP格式错误！";
            if (!IsPortNumber(port)) return L"SDK端口错误！";
            if (!dns.empty() && !IsHostOrIp(dns)) return L"DNS格式错误！";
            settings.mode = DeviceMode::Sdk;
            settings.sdkServer = host;
            settings.sdkPort = static_cast<std::uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
            settings.sdkDns = dns;
            break;
    }
    job = record;
    writeModeSettings(job, settings);
    send = true;
    return {};
}

}  // namespace fendrel
