// What the main window's device list knows of the appliances between
// discoveries, without a window: each discovery is merged into the listed
// appliances (matched by MAC) instead of replacing them; an appliance that
// stops answering stays listed as not answering for a while; the list's sort
// orders and its filter.
//
//     ListedAppliances listed;
//     const MergeReport report = MergeDiscovery(listed, found, time(nullptr), sameLan);
//     for (ListedAppliance* a : report.changed) ...refill its row...
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/DevicePresentation.h"
#include "device/DeviceRecord.h"

namespace fendrel {

// A discovery that finds an appliance missing counts one miss; this many in a
// row and it leaves the list.
inline constexpr int kMissesBeforeRemoval = 3;

struct ListedAppliance {
    DeviceRecord record{};
    std::int64_t lastSeen = 0;  // when it last answered (seconds since the epoch)
    int missed = 0;             // discoveries in a row it did not answer
    bool isNew = false;         // first answered in the latest discovery, not the LAN's first
    std::uint64_t arrival = 0;  // order of first arrival: the unsorted order, and ties
    // The local addresses it answered through (its operations go out on the
    // first), and their adapters' names as the adapter column shows them.
    std::vector<std::string> adapters;
    std::string adapterNames;
    // Not answering because this adapter of its went away (empty otherwise).
    std::string goneAdapter;

    bool Answering() const { return missed == 0; }
};

// Stable addresses: the list's rows point at their appliance.
using ListedAppliances = std::vector<std::unique_ptr<ListedAppliance>>;

struct MergeReport {
    std::vector<ListedAppliance*> changed;  // answered with another record, or changed standing
    std::vector<ListedAppliance*> added;    // at the end of the list, in arrival order
    // Removed (missed too often, or gone from a LAN seen afresh); the pointers
    // are only names now, the appliances are deleted.
    std::vector<const ListedAppliance*> removed;
};

// Merges the appliances of one discovery (each SN once, in arrival order).
// Each found record goes to the first listed appliance with the same shown
// MAC that no earlier record of this discovery took (so boxes that share a
// MAC keep one row each); the others are added. A listed appliance that was
// not found counts a miss and goes at the kMissesBeforeRemoval-th one. With
// `freshLan` (the first discovery, or the first through another adapter)
// the listed appliances that were not found go at once, and nothing is
// marked new.
MergeReport MergeDiscovery(ListedAppliances& listed, const std::vector<DeviceRecord>& found, std::int64_t now,
                           bool freshLan);
// The same for a discovery through several adapters: each appliance keeps
// the adapters it answered through (a change of them changes it). One that
// did not answer and had answered through an adapter of `goneAdapters`
// (adapters there before, gone now) says which in `goneAdapter`, for as
// long as that adapter is gone.
MergeReport MergeDiscovery(ListedAppliances& listed, const std::vector<FoundAppliance>& found, std::int64_t now,
                           bool freshLan, const std::vector<std::string>& goneAdapters = {});

// A discovery that failed (the adapter's address gone, the socket refused):
// nothing answered, so every listed appliance counts a miss and shows as
// not answering, as after a missed refresh; but none leaves the list for
// it (the list could not ask; the window says why). The changed ones are
// those whose standing changed.
MergeReport MissAll(ListedAppliances& listed);

// The listed appliance shown at `shownMac` takes `record` (its identity was
// written: a new MAC and SN); null when none is listed there.
ListedAppliance* ReplaceRecord(ListedAppliances& listed, const MacAddress& shownMac, const DeviceRecord& record);

enum class SortKey { None, Type, Sn, State, Ip, Mac, Adapter };

// Whether `a` goes before `b` in the order of `key`, ascending or not; rows
// without a value there (no SN, no IP) come last either way, and ties keep
// the order of arrival.
bool ListedBefore(const ListedAppliance& a, const ListedAppliance& b, SortKey key, bool ascending);

// The filter as typed, prepared once for many rows: trimmed, ASCII letters
// folded, and the hex digits of a MAC fragment ("02-7a:31", "027a31").
class ApplianceFilter {
public:
    explicit ApplianceFilter(std::string_view typedUtf8 = {});
    bool Empty() const { return text_.empty(); }
    // True when the type name, the SN as stored, the IP, the MAC, the
    // version or an adapter's name or address contains the text (case-insensitive; the MAC with ':', '-' or
    // no separators between its pairs).
    bool Matches(const ListedAppliance& appliance) const;

private:
    std::string text_;
    std::string macDigits_;  // empty when the text is no MAC fragment
};

}  // namespace fendrel
