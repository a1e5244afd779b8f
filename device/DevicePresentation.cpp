#include "device/DevicePresentation.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include "runtime/Texts.h"

#include "runtime/Console.h"

std::string deviceTypeName(const DeviceRecord& record) {
    switch (deviceTypeOf(record)) {
        case DdnsStick:
            return "Nodrel";
        case PowerStick:
            return "Wakeq";
        case Kvm:
            return "QuorKVM";
        case KvmHdmi:
            return "KVM HDMI";
        case DdnsBox:
            return texts::tr("type_corvel_box");
        case VpnRouter: {
            // The model is the second '#'-separated token of the version text.
            const std::string_view v = record.version();
            const std::size_t first = v.find('#');
            if (first == std::string_view::npos) return "Tolvane(?)";
            // A version such as "v2#AX5#b1" leaves "AX5#b1" here, and the next cut leaves "AX5".
            // Without a second '#' the whole rest is the model.
            std::string_view model = v.substr(first + 1);
            model = model.substr(0, model.find('#'));
            // The appliance writes it in the system code page.
            return "Tolvane(" + sys::systemTextToUtf8(model) + ")";
        }
    }
    return "Nodrel";
}

// The "no sn" search is case-sensitive, so "NoSN" needs its own test, made for one type only.
bool snUnavailable(const DeviceRecord& record) {
    return record.hasNoSn() || (deviceTypeOf(record) == DdnsBox && record.snLastFour() == "NoSN");
}

std::string maskedSn(const DeviceRecord& record) {
    if (snUnavailable(record)) return "- -";
    // A 10-character SN shows the stars and two characters; one of eight or fewer shows the stars
    // alone.
    return "********" + std::string(record.snLastFour());
}

namespace {
bool isKvm(const DeviceRecord& record) {
    const DeviceType t = deviceTypeOf(record);
    return t == Kvm || t == KvmHdmi;
}
}  // namespace

std::string stateText(const DeviceRecord& record) {
    if (isKvm(record)) return texts::tr(record.stateFlag() ? "state_password_set" : "state_no_password");
    return texts::tr(record.stateFlag() ? "state_online" : "state_offline");
}

const char* stateCode(const DeviceRecord& record) {
    if (isKvm(record)) return record.stateFlag() ? "password-set" : "no-password";
    return record.stateFlag() ? "online" : "offline";
}

const char* typeCode(const DeviceRecord& record) {
    switch (deviceTypeOf(record)) {
        case DdnsStick:
            return "nodrel";
        case PowerStick:
            return "wakeq";
        case Kvm:
            return "quorkvm";
        case KvmHdmi:
            return "kvm-hdmi";
        case DdnsBox:
            return "corvel-box";
        case VpnRouter:
            return "tolvane";
    }
    return "nodrel";
}

const char* stateColor(const DeviceRecord& record) {
    return record.stateFlag() ? "RGB(51,51,51)" : "RGB(192,12,0)";
}

std::string ipText(const DeviceRecord& record) {
    const std::string_view ip = record.ip();
    std::size_t dots = 0;
    for (char c : ip) dots += c == '.';
    return dots == 3 ? std::string(ip) : std::string();
}

std::string macText(const DeviceRecord& record) {
    const MacAddress m = record.shownMac();
    // Six pairs, five dashes and the NUL: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

std::vector<std::string> applianceCells(const DeviceRecord& record, bool fullSn) {
    // Without a usable SN, fullSn has no effect: maskedSn supplies the "- -".
    const std::string sn = fullSn && !snUnavailable(record) ? sys::systemTextToUtf8(record.sn()) : maskedSn(record);
    // The cells carry no labels, so a change of order here must be made in kApplianceHeader too.
    return {deviceTypeName(record), sn,
            stateText(record),      ipText(record),
            macText(record),        sys::systemTextToUtf8(record.version())};
}

bool IsDuplicate(const DeviceRecord& reply, const std::vector<DeviceRecord>& records) {
    if (reply.hasNoSn()) return false;
    const std::string_view sn = reply.sn();
    for (const DeviceRecord& r : records)
        if (r.sn() == sn) return true;
    return false;
}

std::vector<DeviceRecord> uniqueReplies(const std::uint8_t* area, int count) {
    // Thousands of replies: the SNs seen are looked up, not searched.
    std::vector<DeviceRecord> records;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < count; ++i) {
        DeviceRecord reply = DeviceRecord::fromBytes(area + static_cast<std::size_t>(i) * kDatagramSize, kDatagramSize);
        if (!reply.hasNoSn() && !seen.emplace(reply.sn()).second) continue;
        records.push_back(std::move(reply));
    }
    return records;
}

void mergeAdapterReplies(std::vector<FoundAppliance>& found, const std::vector<DeviceRecord>& records,
                         const std::string& adapter) {
    std::unordered_map<std::string, std::size_t> bySn;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!found[i].record.hasNoSn()) bySn.emplace(std::string(found[i].record.sn()), i);
    for (const DeviceRecord& record : records) {
        const auto same = record.hasNoSn() ? bySn.end() : bySn.find(std::string(record.sn()));
        if (same == bySn.end()) {
            found.push_back({record, {adapter}});
            continue;
        }
        std::vector<std::string>& adapters = found[same->second].adapters;
        if (std::find(adapters.begin(), adapters.end(), adapter) == adapters.end()) adapters.push_back(adapter);
    }
}
