// Feeds arbitrary bytes, as an appliance might send them, through every
// reader of replies: none may read outside its buffer or crash.
#include "device/DevicePayloads.h"
#include "device/DevicePresentation.h"
#include "runtime/Csv.h"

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
    // Keep the work observable so that none of it is optimised away.
    if (sink == static_cast<std::size_t>(-1)) std::abort();
    return 0;
}
