// Feeds arbitrary bytes, as an appliance might send them, through every
// reader of replies: none may read outside its buffer or crash, and no
// operation's reader may take success from a byte that did not arrive.
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "runtime/Csv.h"
#include "device/UdpExchange.h"
#include "device/ops/Operations.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DeviceRecord r = DeviceRecord::fromBytes(data, size);
    std::size_t sink = 0;
    sink += static_cast<std::size_t>(deviceTypeOf(r));
    sink += deviceTypeName(r).size() + maskedSn(r).size() + stateText(r).size() + ipText(r).size() +
            macText(r).size() + r.kvmIdentifier().size() + r.version().size() + r.dns().size();

    // The reply blocks the commands copy out of a datagram, short or not.
    std::uint8_t three[kNetworkTestResultSize] = {};
    std::memcpy(three, data, std::min(size, sizeof three));
    sink += readNetworkTestResult(three).passed();
    std::uint8_t twelve[kLocalControlInfoSize] = {};
    std::memcpy(twelve, data, std::min(size, sizeof twelve));
    sink += readLocalControlInfo(twelve).code.size();
    for (WifiListForm form : {WifiListForm::Short, WifiListForm::Long}) {
        const WifiList list = readWifiList(data, size, form);
        // A network's name also goes through the spreadsheet guard, as the listings write it.
        for (const WifiEntry& e : list.entries) sink += e.ssid.size() + csvField(e.ssid).size();
        sink += list.connectedSsid.size();
    }

    // A discovery area of as many whole replies as the input holds.
    const int count = static_cast<int>(std::min<std::size_t>(size / kDatagramSize, 100));
    if (count > 0) sink += uniqueReplies(data, count).size();
    // The input as one reply of its own length (at most a datagram), as the
    // engine hands it to the operations' readers.
    ExchangeResult one;
    one.outcome = ExchangeOutcome::Answered;
    one.addReply(data, size);
    const std::size_t got = one.length(0);
    const bool status = got > kPayloadOffset;
    if (!status &&
        (ops::ReadWriteSnMac(one) == ops::SetOutcome::Accepted ||
         ops::ReadSetNetwork(one) == ops::SetOutcome::Accepted || ops::ReadSetMode(one) == ops::SetOutcome::Accepted ||
         ops::ReadRestartPoll(one) || ops::ReadFactoryReset(one)))
        std::abort();  // success read from a status byte that never came
    if (got < kPayloadOffset + kNetworkTestResultSize && ops::ReadNetworkTest(one).passed()) std::abort();
    if (got < kPayloadOffset + kLocalControlInfoSize && ops::ReadLocalControl(one).available()) std::abort();
    if (got < kDatagramSize && !ops::ReadDiscovery(one).devices.empty()) std::abort();
    sink += ops::ReadSetWifi(one) == ops::SetOutcome::Accepted;
    if (const auto text = ops::ReadDiagnose(one)) sink += text->size();
    for (const DeviceRecord& device : {DeviceRecord{}, DeviceRecord::fromBytes(data, size)})
        if (const auto list = ops::ReadWifiScan(device, one)) sink += list->entries.size();

    // Whose reply it is, for each kind of request.
    for (const std::uint8_t command : {CmdDiscover, CmdWriteSnMac, CmdSetWifi}) {
        std::uint8_t request[kDatagramSize] = {};
        request[0] = command;
        std::memset(request + 1, command == CmdDiscover ? 0xFF : 0x02, kMacSize);
        const bool mine = answersTarget(request, one.reply(0), got);
        if (command == CmdDiscover && !mine) std::abort();  // a discovery takes everyone
        sink += mine;
    }
    // Keep the work observable so that none of it is optimised away.
    if (sink == static_cast<std::size_t>(-1)) std::abort();
    return 0;
}
