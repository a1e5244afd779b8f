#include "dialogs/LocalControlForm.h"

#include <algorithm>

namespace fendrel {

namespace {

bool CleanValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"';
    });
}

}  // namespace

std::wstring LocalControlStatus(const LocalControlInfo& info) {
    return std::wstring(L"USB状态：") + (info.usbOk ? L"正常" : L"异常") + L"，TF状态：" +
           (info.tfCardOk ? L"正常" : L"异常");
}

std::string RemoteControlIdentifier(const DeviceRecord& record) {
    const std::string_view text = record.kvmIdentifier();
    if (text.empty() || text.front() != 'k') return {};
    std::string_view id = text.substr(1);
    id = id.substr(0, std::min(id.find(' '), std::size_t{19}));
    return std::string(id);
}

std::optional<std::string> LocalClientCommandLine(const DeviceRecord& record, const LocalControlInfo& info) {
    const std::string id = RemoteControlIdentifier(record);
    const std::string address = std::string(record.ip()) + ":" + std::to_string(info.port);
    for (std::string_view value : {std::string_view(id), std::string_view(info.code), std::string_view(address)}) {
        if (!CleanValue(value)) return std::nullopt;
    }
    std::string line =
        std::string(kLocalClient) + " -fastcode " + id + " no " + info.code + " " + address + " " + address;
    if (line.size() > kLocalClientLineMax) return std::nullopt;
    return line;
}

std::wstring LocalClientFailedText(const std::wstring& clientPath) {
    return L"无法启动远程控制程序：" + (clientPath.empty() ? std::wstring(kLocalClientFile) : clientPath);
}

}  // namespace fendrel
