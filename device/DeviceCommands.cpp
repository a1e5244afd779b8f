#include "device/DeviceCommands.h"

#include <cstring>

namespace {

// clang-format off
constexpr CommandExchange kExchanges[] = {
    //  command              time-out  max  payload     preset of the reply   reply read up to
    {CmdDiscover,            2000, kMaxDiscoveryReplies, 0, 0,   0, 0, 0,      kDatagramSize},
    {CmdDiagnose,           20000,   1,  0, 0,                   0, 0, 0,      7 + kDiagnosisTextSize},
    {CmdSetNetwork,         15000,   1,  7, 88,                  0, 0, 0,      8},
    {CmdFactoryReset,        2000,   1,  0, 0,                   0, 0, 0,      8},
    {CmdWriteSnMac,          3000,   1,  7, 33,                  7, 8, 0xFF,   8},
    {CmdRestartNetwork,      2000,   1,  0, 0,                   7, 8, 0xFF,   8},
    {CmdNetworkTest,         3000,   1,  7, 8,                   0, 0, 0,      7 + kNetworkTestResultSize},
    {CmdWifiScan,           15000,   1,  0, 0,                   0, 0, 0,      7 + kWifiListSize},
    {CmdSetWifi,             3000,   1,  7, 60,                  7, 8, 0xFF,   8},
    {CmdLocalControlInfo,    3000,   1,  0, 0,                   0, 0, 0,      7 + kLocalControlInfoSize},
    {CmdSetMode,            15000,   1,  7, 160,                 7, 8, 0xFF,   8},
    {CmdWifiScanExt,        15000,   1,  0, 0,                   0, 0, 0,      7 + kWifiListExtSize},
};
// clang-format on

// One reply slot on the calling thread's stack, preset for its command.
struct ReplySlot {
    std::uint8_t bytes[kDatagramSize];
};

int exchangeOne(DeviceCommand command, const std::string& local, const DeviceRecord& record, ReplySlot& slot,
                ExchangeFunction exchange) {
    const CommandExchange& plan = commandExchange(command);
    std::memset(slot.bytes, 0, sizeof slot.bytes);
    std::memset(slot.bytes + plan.presetBegin, plan.presetValue, plan.presetEnd - plan.presetBegin);
    const DeviceRecord request = buildRequest(command, record);
    return exchange(local, request.data(), plan.timeoutMs, plan.maxReplies, slot.bytes);
}

}  // namespace

const CommandExchange& commandExchange(DeviceCommand command) {
    for (const CommandExchange& e : kExchanges)
        if (e.command == command) return e;
    return kExchanges[0];
}

DeviceRecord buildRequest(DeviceCommand command, const DeviceRecord& record) {
    const CommandExchange& plan = commandExchange(command);
    DeviceRecord request;
    request[0] = command;
    if (command == CmdDiscover) {
        std::memset(request.data() + record_field::Mac, 0xFF, kMacSize);
        return request;
    }
    std::memcpy(request.data() + record_field::Mac, record.data() + record_field::Mac, kMacSize);
    std::memcpy(request.data() + plan.payloadBegin, record.data() + plan.payloadBegin,
                plan.payloadEnd - plan.payloadBegin);
    // A DHCP request carries nothing but its flag.
    if (command == CmdSetNetwork && request[7] == 1) std::memset(request.data() + 8, 0, plan.payloadEnd - 8);
    return request;
}

int discoverDevices(const std::string& local, std::uint8_t* area, ExchangeFunction exchange) {
    std::memset(area, 0, kDiscoveryAreaSize);
    const CommandExchange& plan = commandExchange(CmdDiscover);
    const DeviceRecord request = buildRequest(CmdDiscover, DeviceRecord{});
    return exchange(local, request.data(), plan.timeoutMs, plan.maxReplies, area);
}

int diagnoseDevice(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                   char (&text)[kDiagnosisTextSize], ExchangeFunction exchange) {
    ReplySlot slot;
    const int n = exchangeOne(CmdDiagnose, local, record, slot, exchange);
    status = slot.bytes[7];
    std::memcpy(text, slot.bytes + 7, kDiagnosisTextSize);
    // The text is read as a string: keep it terminated inside its field.
    text[kDiagnosisTextSize - 1] = '\0';
    return n;
}

namespace {
int statusCommand(DeviceCommand command, const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                  ExchangeFunction exchange) {
    ReplySlot slot;
    const int n = exchangeOne(command, local, record, slot, exchange);
    status = slot.bytes[7];
    return n;
}

template <std::size_t N>
int blockCommand(DeviceCommand command, const std::string& local, const DeviceRecord& record, std::uint8_t (&out)[N],
                 ExchangeFunction exchange) {
    ReplySlot slot;
    const int n = exchangeOne(command, local, record, slot, exchange);
    std::memcpy(out, slot.bytes + 7, N);
    return n;
}
}  // namespace

int setDeviceNetwork(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                     ExchangeFunction exchange) {
    return statusCommand(CmdSetNetwork, local, record, status, exchange);
}

int factoryResetDevice(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                       ExchangeFunction exchange) {
    return statusCommand(CmdFactoryReset, local, record, status, exchange);
}

int writeDeviceSnMac(const std::string& local, const DeviceRecord& record, std::uint8_t& written,
                     ExchangeFunction exchange) {
    std::uint8_t status = 0;
    const int n = statusCommand(CmdWriteSnMac, local, record, status, exchange);
    written = status == 0 ? 1 : 0;
    return n;
}

int restartDeviceNetwork(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                         ExchangeFunction exchange) {
    return statusCommand(CmdRestartNetwork, local, record, status, exchange);
}

int testDeviceNetwork(const std::string& local, const DeviceRecord& record,
                      std::uint8_t (&result)[kNetworkTestResultSize], ExchangeFunction exchange) {
    return blockCommand(CmdNetworkTest, local, record, result, exchange);
}

int scanDeviceWifi(const std::string& local, const DeviceRecord& record, std::uint8_t (&list)[kWifiListSize],
                   ExchangeFunction exchange) {
    return blockCommand(CmdWifiScan, local, record, list, exchange);
}

int setDeviceWifi(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                  ExchangeFunction exchange) {
    return statusCommand(CmdSetWifi, local, record, status, exchange);
}

int queryLocalControlInfo(const std::string& local, const DeviceRecord& record,
                          std::uint8_t (&info)[kLocalControlInfoSize], ExchangeFunction exchange) {
    return blockCommand(CmdLocalControlInfo, local, record, info, exchange);
}

int setDeviceMode(const std::string& local, const DeviceRecord& record, std::uint8_t& accepted,
                  ExchangeFunction exchange) {
    std::uint8_t status = 0;
    const int n = statusCommand(CmdSetMode, local, record, status, exchange);
    accepted = status == 0 ? 1 : 0;
    return n;
}

int scanDeviceWifiExt(const std::string& local, const DeviceRecord& record, std::uint8_t (&list)[kWifiListExtSize],
                      ExchangeFunction exchange) {
    return blockCommand(CmdWifiScanExt, local, record, list, exchange);
}
