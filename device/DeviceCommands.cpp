#include "device/DeviceCommands.h"

#include <cstring>

namespace {

// clang-format off
constexpr CommandExchange kExchanges[] = {
    //  command              time-out  max  payload     reply read up to
    {CmdDiscover,            2000, kMaxDiscoveryReplies, 0, 0,   kDatagramSize},
    {CmdDiagnose,           20000,   1,  0, 0,                   7 + kDiagnosisTextSize},
    {CmdSetNetwork,         15000,   1,  7, 88,                  8},
    {CmdFactoryReset,        2000,   1,  0, 0,                   8},
    {CmdWriteSnMac,          3000,   1,  7, 33,                  8},
    {CmdRestartNetwork,      2000,   1,  0, 0,                   8},
    {CmdNetworkTest,         3000,   1,  7, 8,                   7 + kNetworkTestResultSize},
    {CmdWifiScan,           15000,   1,  0, 0,                   7 + kWifiListSize},
    {CmdSetWifi,             3000,   1,  7, 60,                  8},
    {CmdLocalControlInfo,    3000,   1,  0, 0,                   7 + kLocalControlInfoSize},
    {CmdSetMode,            15000,   1,  7, 160,                 8},
    {CmdWifiScanExt,        15000,   1,  0, 0,                   7 + kWifiListExtSize},
};
// clang-format on

}  // namespace

const CommandExchange& commandExchange(DeviceCommand command) {
    for (const CommandExchange& e : kExchanges)
        if (e.command == command) return e;
    // A command without a row gets the discovery row, so a new command needs its own entry in the
    // table.
    return kExchanges[0];
}

DeviceRecord buildRequest(DeviceCommand command, const DeviceRecord& record) {
    const CommandExchange& plan = commandExchange(command);
    DeviceRecord request;
    request[0] = command;
    if (command == CmdDiscover) {
        // Discovery addresses no single device, so the record is ignored and the MAC is all FF.
        std::memset(request.data() + record_field::Mac, 0xFF, kMacSize);
        return request;
    }
    std::memcpy(request.data() + record_field::Mac, record.data() + record_field::Mac, kMacSize);
    // The payload sits at the same offsets in record and request. CmdNetworkTest with [7, 8)
    // copies one byte; a command with [0, 0) copies none.
    std::memcpy(request.data() + plan.payloadBegin, record.data() + plan.payloadBegin,
                plan.payloadEnd - plan.payloadBegin);
    // A DHCP request carries nothing but its flag.
    if (command == CmdSetNetwork && request[7] == 1) std::memset(request.data() + 8, 0, plan.payloadEnd - 8);
    return request;
}
