/*
 * Turns an appliance's reply and record into the status line, the client's command line and the
 * text for a failed start. The command line is built only from values that pass CleanValue, so
 * each stays a single argument.
 */
#include "dialogs/LocalControlForm.h"

#include <algorithm>
#include "shell/AppTexts.h"

namespace fendrel {

namespace {

bool CleanValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // As a signed char, a byte from 0x80 up would be negative and fail the blank test.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"';
    });
}

}  // namespace

std::wstring LocalControlStatus(const LocalControlInfo& info) {
    const std::wstring usb = Tr(info.usbOk ? "status_ok" : "status_fault");
    const std::wstring tf = Tr(info.tfCardOk ? "status_ok" : "status_fault");
    return Tr("local_status", {{"usb", usb}, {"tf", tf}});
}

std::string RemoteControlIdentifier(const DeviceRecord& record) {
    const std::string_view text = record.kvmIdentifier();
    if (text.empty() || text.front() != 'k') return {};
    std::string_view id = text.substr(1);
    // Without a blank, find gives npos and the minimum is 19; "k12345 x" gives "12345".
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
    // A line of exactly kLocalClientLineMax characters still passes; a longer one is refused, not
    // cut.
    if (line.size() > kLocalClientLineMax) return std::nullopt;
    return line;
}

std::wstring LocalClientFailedText(const std::wstring& clientPath) {
    // An empty path means the client's folder was not found, so the bare file name is shown.
    return Tr("local_client_failed", {{"path", clientPath.empty() ? std::wstring(kLocalClientFile) : clientPath}});
}

}  // namespace fendrel
