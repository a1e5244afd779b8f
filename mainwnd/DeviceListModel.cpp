#include "mainwnd/DeviceListModel.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "device/DevicePresentation.h"
#include "runtime/Console.h"

namespace fendrel {

namespace {

std::uint64_t MacNumber(const MacAddress& mac) {
    std::uint64_t n = 0;
    // The first byte ends up highest, so numeric order is byte order: 02 then 7a gives 0x027a.
    for (std::uint8_t b : mac) n = n << 8 | b;
    return n;
}

// Only A to Z change; the bytes of other UTF-8 characters pass through, so a folded text stays
// valid UTF-8.
std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The address as a number in address order; none for an empty or
// malformed one.
std::optional<std::uint32_t> AddressNumber(const std::string& text) {
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t at = 0;
    while (parts < 4) {
        std::size_t end = at;
        unsigned part = 0;
        while (end < text.size() && end - at < 3 && text[end] >= '0' && text[end] <= '9') {
            part = part * 10 + static_cast<unsigned>(text[end] - '0');
            ++end;
        }
        // Rejects an empty part, as in "1..2.3", and one over 255. A fourth digit is never read,
        // so "1234" fails at the test for the dot.
        if (end == at || part > 255) return std::nullopt;
        value = value << 8 | part;
        ++parts;
        if (parts < 4 && (end >= text.size() || text[end] != '.')) return std::nullopt;
        at = end + 1;
        if (parts == 4 && end != text.size()) return std::nullopt;
    }
    return value;
}

// How a state sorts: answering and set up first, then answering without
// (offline, no password), then not answering.
int StateRank(const ListedAppliance& a) {
    if (!a.Answering()) return 2;
    return a.record.stateFlag() ? 0 : 1;
}

// -1, 0 or 1 for a before, level with or after b in ascending order.
template <class T>
int Compare(const T& a, const T& b) {
    // Needs nothing but operator<, so it serves numbers, bools and tuples alike; for bools, false
    // comes before true.
    return a < b ? -1 : b < a ? 1 : 0;
}

struct Ordered {
    int order = 0;         // ascending order of the values
    int missingOrder = 0;  // a value against none: the valueless one last
};

Ordered CompareBy(const ListedAppliance& a, const ListedAppliance& b, SortKey key) {
    switch (key) {
        case SortKey::None:
            return {};
        case SortKey::Type:
            return {Compare(deviceTypeName(a.record), deviceTypeName(b.record))};
        case SortKey::Sn: {
            const bool noA = snUnavailable(a.record), noB = snUnavailable(b.record);
            if (noA || noB) return {0, Compare(noA, noB)};
            // As shown (the last four), then the whole SN.
            return {Compare(std::make_tuple(a.record.snLastFour(), a.record.sn()),
                            std::make_tuple(b.record.snLastFour(), b.record.sn()))};
        }
        case SortKey::State:
            return {Compare(std::make_tuple(StateRank(a), stateText(a.record)),
                            std::make_tuple(StateRank(b), stateText(b.record)))};
        case SortKey::Ip: {
            const auto ipA = AddressNumber(ipText(a.record)), ipB = AddressNumber(ipText(b.record));
            if (!ipA || !ipB) return {0, Compare(!ipA, !ipB)};
            return {Compare(*ipA, *ipB)};
        }
        case SortKey::Mac:
            return {Compare(MacNumber(a.record.shownMac()), MacNumber(b.record.shownMac()))};
        case SortKey::Adapter: {
            if (a.adapters.empty() || b.adapters.empty()) return {0, Compare(a.adapters.empty(), b.adapters.empty())};
            // By name, then (adapters of one name) in address order.
            return {Compare(std::make_tuple(a.adapterNames, AddressNumber(a.adapters.front()).value_or(0)),
                            std::make_tuple(b.adapterNames, AddressNumber(b.adapters.front()).value_or(0)))};
        }
    }
    return {};
}

}  // namespace

MergeReport MergeDiscovery(ListedAppliances& listed, const std::vector<DeviceRecord>& found, std::int64_t now,
                           bool freshLan) {
    std::vector<FoundAppliance> appliances;
    appliances.reserve(found.size());
    for (const DeviceRecord& record : found) appliances.push_back({record, {}});
    return MergeDiscovery(listed, appliances, now, freshLan);
}

MergeReport MergeDiscovery(ListedAppliances& listed, const std::vector<FoundAppliance>& found, std::int64_t now,
                           bool freshLan, const std::vector<std::string>& goneAdapters) {
    MergeReport report;
    // The listed appliances by shown MAC, in list order; each is taken once.
    std::multimap<std::uint64_t, ListedAppliance*> byMac;
    for (const auto& a : listed) byMac.emplace(MacNumber(a->record.shownMac()), a.get());
    std::uint64_t nextArrival = 0;
    for (const auto& a : listed) nextArrival = std::max(nextArrival, a->arrival + 1);

    std::vector<std::unique_ptr<ListedAppliance>> added;
    for (const FoundAppliance& f : found) {
        const DeviceRecord& record = f.record;
        // The first listed one of that MAC that is still free.
        const auto it = byMac.lower_bound(MacNumber(record.shownMac()));
        if (it != byMac.end() && it->first == MacNumber(record.shownMac())) {
            ListedAppliance* a = it->second;
            byMac.erase(it);
            const bool changed =
                a->record.bytes != record.bytes || a->missed != 0 || a->isNew || a->adapters != f.adapters;
            a->record = record;
            a->lastSeen = now;
            a->missed = 0;
            a->isNew = false;
            a->adapters = f.adapters;
            a->goneAdapter.clear();
            if (changed) report.changed.push_back(a);
            continue;
        }
        auto a = std::make_unique<ListedAppliance>();
        a->record = record;
        a->lastSeen = now;
        a->isNew = !freshLan;
        a->arrival = nextArrival++;
        a->adapters = f.adapters;
        report.added.push_back(a.get());
        added.push_back(std::move(a));
    }
    // Whatever no record took did not answer.
    for (const auto& [mac, a] : byMac) {
        ++a->missed;
        a->isNew = false;
        const auto gone =
            std::find_first_of(a->adapters.begin(), a->adapters.end(), goneAdapters.begin(), goneAdapters.end());
        a->goneAdapter = gone != a->adapters.end() ? *gone : std::string();
        if (!freshLan && a->missed < kMissesBeforeRemoval) report.changed.push_back(a);
    }
    std::erase_if(listed, [&](const std::unique_ptr<ListedAppliance>& a) {
        const bool gone = a->missed > 0 && (freshLan || a->missed >= kMissesBeforeRemoval);
        if (gone) report.removed.push_back(a.get());
        return gone;
    });
    for (auto& a : added) listed.push_back(std::move(a));
    return report;
}

MergeReport MissAll(ListedAppliances& listed) {
    MergeReport report;
    for (const auto& a : listed) {
        const bool changed = a->missed == 0 || a->isNew;
        ++a->missed;
        a->isNew = false;
        if (changed) report.changed.push_back(a.get());
    }
    return report;
}

ListedAppliance* ReplaceRecord(ListedAppliances& listed, const MacAddress& shownMac, const DeviceRecord& record) {
    for (const auto& a : listed) {
        if (a->record.shownMac() != shownMac) continue;
        a->record = record;
        return a.get();
    }
    return nullptr;
}

bool ListedBefore(const ListedAppliance& a, const ListedAppliance& b, SortKey key, bool ascending) {
    const Ordered o = CompareBy(a, b, key);
    // Decided before the direction is looked at, so that descending order does not bring the
    // valueless rows to the top.
    if (o.missingOrder != 0) return o.missingOrder < 0;
    if (o.order != 0) return ascending ? o.order < 0 : o.order > 0;
    return a.arrival < b.arrival;
}

ApplianceFilter::ApplianceFilter(std::string_view typedUtf8) {
    const std::size_t first = typedUtf8.find_first_not_of(" \t");
    const std::size_t last = typedUtf8.find_last_not_of(" \t");
    // Blank text leaves text_ empty, and Matches then accepts every appliance.
    if (first == std::string_view::npos) return;
    text_ = Folded(typedUtf8.substr(first, last - first + 1));
    // A MAC fragment: hex digits with or without the pairs' separators.
    std::string digits;
    for (char c : text_) {
        if (IsHexDigit(c)) {
            digits += c;
        } else if (c != ':' && c != '-') {
            // Leaves macDigits_ empty: "192.168" has a dot and is searched as text alone, while
            // "02-7A:31" is also kept as "027a31".
            return;
        }
    }
    macDigits_ = digits;
}

bool ApplianceFilter::Matches(const ListedAppliance& appliance) const {
    if (text_.empty()) return true;
    const DeviceRecord& r = appliance.record;
    const auto contains = [this](std::string_view field) { return Folded(field).find(text_) != std::string::npos; };
    if (contains(deviceTypeName(r)) || contains(sys::systemTextToUtf8(r.sn())) || contains(ipText(r)) ||
        contains(sys::systemTextToUtf8(r.version())) || contains(appliance.adapterNames)) {
        return true;
    }
    if (std::any_of(appliance.adapters.begin(), appliance.adapters.end(), contains)) return true;
    if (macDigits_.empty()) return false;
    std::string mac = macText(r);
    std::erase(mac, '-');
    return mac.find(macDigits_) != std::string::npos;
}

}  // namespace fendrel
