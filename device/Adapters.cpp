#include "device/Adapters.h"

#include <cstdio>

#include "runtime/Log.h"

namespace fendrel {

namespace {

const char kStars[] = "*****************************************************";  // 53

}  // namespace

std::string MacText(const std::vector<std::uint8_t>& address) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) text += '-';
        std::snprintf(pair, sizeof(pair), "%02x", address[i]);
        text += pair;
    }
    return text;
}

std::vector<AdapterInfo> BuildAdapterList(const std::vector<RawAdapter>& raw, bool log) {
    std::vector<AdapterInfo> list;
    if (log) theLogger.Print(LogLevel::Info, "%s", kStars);
    for (const RawAdapter& adapter : raw) {
        AdapterInfo info{adapter.name, adapter.description, MacText(adapter.hardwareAddress), {}};
        for (const std::string& ip : adapter.ipv4) {
            if (log) theLogger.Print(LogLevel::Info, "%s", ip.c_str());
            info.ipv4 = ip;
        }
        if (info.ipv4 == "0.0.0.0") continue;
        if (!log) {
            list.push_back(std::move(info));
            continue;
        }
        theLogger.Print(LogLevel::Info, "网卡名称：%s", info.name.c_str());
        theLogger.Print(LogLevel::Info, "网卡描述：%s", info.description.c_str());
        theLogger.Print(LogLevel::Info, "网卡MAC地址：%s", info.mac.c_str());
        theLogger.Print(LogLevel::Info, "网卡IP地址如下：%s", info.ipv4.c_str());
        theLogger.Print(LogLevel::Info, "%s", kStars);
        list.push_back(std::move(info));
    }
    return list;
}

std::vector<std::string> LocalAddresses(const std::vector<RawAdapter>& raw) {
    std::vector<std::string> out;
    for (const RawAdapter& adapter : raw)
        for (const std::string& ip : adapter.ipv4)
            if (ip != "0.0.0.0") out.push_back(ip);
    return out;
}

std::string StartupAddress(const std::vector<AdapterInfo>& adapters) {
    // An empty first address is not skipped in favour of a later adapter.
    if (adapters.empty() || adapters.front().ipv4.empty()) return "0.0.0.0";
    return adapters.front().ipv4;
}

}  // namespace fendrel
