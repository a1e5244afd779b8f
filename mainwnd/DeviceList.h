// CDeviceList: the main window's device list ("data_view") kept in step
// with the discoveries. A discovery updates the rows in place (matched by
// MAC, DeviceListModel.h) rather than rebuilding the list, so the selection,
// the current row, the scroll position, the order and the filter survive it;
// every change of one discovery is laid out and painted once. A click on a
// sortable column's title sorts by it (again: the other way round), and the
// header shows the order.
//
//     CDeviceList rows(*list);
//     rows.Apply(found, time(nullptr), freshLan);   // after each discovery
//     rows.SetFilter(L"02-7a");                     // as the search edit changes
//     for (const ListedAppliance* a : rows.Selected()) ...  // in list order
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mainwnd/DeviceListModel.h"
#include "ui/core/Signals.h"

namespace QuorUI {
class CQuorHeadCtrl;
class CQuorListView;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

class CDeviceList : public sigslot::has_slots<> {
public:
    // Takes over the list's rows, its comparator and its header's clicks;
    // the list must outlive this object, which empties it when it goes.
    explicit CDeviceList(QuorUI::CQuorListView& list);
    ~CDeviceList() override;
    CDeviceList(const CDeviceList&) = delete;
    CDeviceList& operator=(const CDeviceList&) = delete;

    // One discovery's appliances (each SN once, in arrival order).
    void Apply(const std::vector<DeviceRecord>& found, std::int64_t now, bool freshLan);
    // A discovery through several adapters: each row names the adapters its
    // appliance answered through; a row left unanswered by an adapter of
    // `goneAdapters` says so in its tooltip.
    void Apply(const std::vector<FoundAppliance>& found, std::int64_t now, bool freshLan,
               const std::vector<std::string>& goneAdapters = {});
    // The adapters' names by local address (UTF-8), for the adapter column;
    // kept for the discoveries after.
    void SetAdapterNames(std::map<std::string, std::string> names);
    // A discovery that failed: every row shows as not answering (MissAll).
    void ApplyFailure();
    // The row of the appliance shown at `shownMac` shows `record` (a written
    // identity); false when no row shows that MAC.
    bool Replace(const MacAddress& shownMac, const DeviceRecord& record);
    // Every row goes (a discovery that must not be merged into the last one).
    void Clear();

    // Sorts by `key`: ascending, or the other way round when it is already
    // the order; SortKey::None goes back to the order of arrival.
    void SortBy(SortKey key);
    SortKey GetSortKey() const { return sortKey_; }
    bool IsAscending() const { return ascending_; }
    // Shows only the rows the filter text matches (ApplianceFilter).
    void SetFilter(const std::wstring& text);
    const std::wstring& GetFilter() const { return filterText_; }

    int Total() const { return static_cast<int>(listed_.size()); }
    int Shown() const;
    // The shown, the selected rows' and the current row's appliances, top to
    // bottom; the current one is null without a current row.
    std::vector<const ListedAppliance*> ShownRows() const;
    std::vector<const ListedAppliance*> Selected() const;
    const ListedAppliance* Current() const;
    // Every listed appliance's record, answering or not, in arrival order.
    std::vector<DeviceRecord> Records() const;
    // Every listed appliance, in arrival order.
    std::vector<const ListedAppliance*> Listed() const;

    // How a row says that its appliance did not answer: the state text, and
    // the tooltip before the time it last answered.
    void SetMissingTexts(std::wstring state, std::wstring lastSeenLead);
    // The tooltip's first line for a row whose adapter went away; "{address}"
    // is replaced by the adapter's address.
    void SetAdapterGoneText(std::wstring text);

private:
    void OnRowCreated(void* data, void* value, std::vector<QuorUI::CQuorUIBase*>& row);
    void OnColumnClicked(int column, QuorUI::CQuorHeadCtrl* header);
    void Fill(const ListedAppliance& appliance, const std::vector<QuorUI::CQuorUIBase*>& row) const;
    // Fills the rows of `changed` again, in one layout and paint.
    void Refill(const std::vector<ListedAppliance*>& changed);
    // The appliance's adapter names from its addresses.
    void NameAdapters(ListedAppliance& appliance) const;
    void Show(const MergeReport& report);
    void Order();
    const ListedAppliance* RowAppliance(int row) const;

    QuorUI::CQuorListView& list_;
    ListedAppliances listed_;
    SortKey sortKey_ = SortKey::None;
    bool ascending_ = true;
    std::wstring filterText_;
    ApplianceFilter filter_;
    std::wstring missingState_;
    std::wstring lastSeenLead_;
    std::wstring adapterGone_;
    std::map<std::string, std::string> adapterNames_;
};

// The sort key of a column of the device list's header, by its name.
SortKey SortKeyOfColumn(std::wstring_view columnName);

}  // namespace fendrel
