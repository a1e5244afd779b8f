#include "mainwnd/DeviceList.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unordered_map>

#include "mainwnd/MainDlgRows.h"
#include "runtime/SysFile.h"
#include "ui/controls/QuorHeadCtrl.h"
#include "ui/controls/QuorListView.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorListView;

namespace {

const ListedAppliance* ApplianceOf(const CQuorListView::Row& row) {
    return static_cast<const ListedAppliance*>(row.data);
}

// The fields are padded to two digits, so 9:05:07 reads 09:05:07; those eight characters and the
// terminator fit the buffer.
std::wstring ClockText(std::int64_t seconds) {
    const sys::LocalTime t = sys::localTimeOf(seconds);
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace

SortKey SortKeyOfColumn(std::wstring_view columnName) {
    if (columnName == L"col_device") return SortKey::Type;
    if (columnName == L"col_sn") return SortKey::Sn;
    if (columnName == L"col_status") return SortKey::State;
    if (columnName == L"col_ip") return SortKey::Ip;
    if (columnName == L"col_mac") return SortKey::Mac;
    if (columnName == L"col_adapter") return SortKey::Adapter;
    return SortKey::None;
}

CDeviceList::CDeviceList(CQuorListView& list) : list_(list) {
    // Rows from before would carry data that is no ListedAppliance, which the comparator and
    // RowAppliance would cast blindly.
    list_.RemoveAllItems();
    list_.RowCreated.Connect(this, &CDeviceList::OnRowCreated);
    if (QuorUI::CQuorHeadCtrl* header = list_.GetHeader()) {
        header->ColumnClicked.Connect(this, &CDeviceList::OnColumnClicked);
    }
    Order();
}

CDeviceList::~CDeviceList() {
    // The rows point at the appliances that go now.
    list_.SetComparator({});
    list_.RemoveAllItems();
}

// Only stores the texts; a row shows them when Fill next runs for it.
void CDeviceList::SetMissingTexts(std::wstring state, std::wstring lastSeenLead) {
    missingState_ = std::move(state);
    lastSeenLead_ = std::move(lastSeenLead);
}

void CDeviceList::SetAdapterGoneText(std::wstring text) {
    adapterGone_ = std::move(text);
}

void CDeviceList::SetAdapterNames(std::map<std::string, std::string> names) {
    adapterNames_ = std::move(names);
}

void CDeviceList::NameAdapters(ListedAppliance& appliance) const {
    std::string names;
    for (const std::string& address : appliance.adapters) {
        const auto it = adapterNames_.find(address);
        if (!names.empty()) names += ", ";
        names += it != adapterNames_.end() ? it->second : address;
    }
    appliance.adapterNames = names;
}

void CDeviceList::Fill(const ListedAppliance& appliance, const std::vector<QuorUI::CQuorUIBase*>& row) const {
    FillDeviceRow(appliance.record, row);
    if (QuorUI::CQuorUIBase* cell = FindInRow(row, L"lv_adapter")) {
        // The names; each adapter's name and address a line as the tooltip.
        std::string tip;
        for (const std::string& address : appliance.adapters) {
            const auto it = adapterNames_.find(address);
            if (!tip.empty()) tip += '\n';
            if (it != adapterNames_.end()) tip.append(it->second).append("  ");
            tip += address;
        }
        const std::wstring text = QuorUI::Utf8ToWide(appliance.adapterNames);
        if (cell->GetText() != text) cell->SetText(text);
        cell->SetToolTip(QuorUI::Utf8ToWide(tip));
    }
    RowStanding standing;
    standing.answering = appliance.Answering();
    standing.isNew = appliance.isNew;
    if (!standing.answering) {
        standing.missingState = missingState_;
        standing.lastSeen = lastSeenLead_ + ClockText(appliance.lastSeen);
        if (!appliance.goneAdapter.empty() && !adapterGone_.empty()) {
            std::wstring reason = adapterGone_;
            if (const std::size_t at = reason.find(L"{address}"); at != std::wstring::npos)
                reason.replace(at, 9, QuorUI::Utf8ToWide(appliance.goneAdapter));
            standing.lastSeen = reason + L"\n" + standing.lastSeen;
        }
    }
    ShowRowStanding(standing, row);
}

// InsertItem in Apply hands over just the appliance pointer; the new row's cells get their
// contents here.
void CDeviceList::OnRowCreated(void* data, void*, std::vector<QuorUI::CQuorUIBase*>& row) {
    if (data != nullptr) Fill(*static_cast<const ListedAppliance*>(data), row);
}

void CDeviceList::Apply(const std::vector<DeviceRecord>& found, std::int64_t now, bool freshLan) {
    Show(MergeDiscovery(listed_, found, now, freshLan));
}

void CDeviceList::Apply(const std::vector<FoundAppliance>& found, std::int64_t now, bool freshLan,
                        const std::vector<std::string>& goneAdapters) {
    const MergeReport report = MergeDiscovery(listed_, found, now, freshLan, goneAdapters);
    for (ListedAppliance* a : report.changed) NameAdapters(*a);
    for (ListedAppliance* a : report.added) NameAdapters(*a);
    Show(report);
}

void CDeviceList::Show(const MergeReport& report) {
    // Nothing changed: nothing to lay out or paint.
    if (report.changed.empty() && report.added.empty() && report.removed.empty()) return;
    // One layout and one paint for the whole discovery.
    list_.SetBatch(true);
    std::unordered_map<const void*, int> rowOf;
    for (int i = 0; i < list_.GetRowCount(); ++i) rowOf.emplace(list_.GetItem(i)->data, i);
    for (ListedAppliance* a : report.changed) {
        const auto it = rowOf.find(a);
        if (it == rowOf.end()) continue;
        Fill(*a, list_.GetItem(it->second)->controls);
        list_.SetItemHidden(it->second, !filter_.Matches(*a));
    }
    // From the bottom, so that the indexes above stay right.
    std::vector<int> gone;
    for (const ListedAppliance* a : report.removed) {
        if (const auto it = rowOf.find(a); it != rowOf.end()) gone.push_back(it->second);
    }
    std::sort(gone.rbegin(), gone.rend());
    for (int row : gone) list_.RemoveItem(row);
    for (ListedAppliance* a : report.added) {
        const int row = list_.InsertItem(a, std::wstring(), 0);
        if (!filter_.Matches(*a)) list_.SetItemHidden(row, true);
    }
    list_.SetBatch(false);
}

void CDeviceList::Refill(const std::vector<ListedAppliance*>& changed) {
    if (changed.empty()) return;
    list_.SetBatch(true);
    for (int i = 0; i < list_.GetRowCount(); ++i) {
        const CQuorListView::Row* row = list_.GetItem(i);
        auto* a = static_cast<ListedAppliance*>(row->data);
        if (std::find(changed.begin(), changed.end(), a) == changed.end()) continue;
        Fill(*a, row->controls);
        list_.SetItemHidden(i, !filter_.Matches(*a));
    }
    list_.SetBatch(false);
}

void CDeviceList::ApplyFailure() {
    Refill(MissAll(listed_).changed);
}

bool CDeviceList::Replace(const MacAddress& shownMac, const DeviceRecord& record) {
    ListedAppliance* a = ReplaceRecord(listed_, shownMac, record);
    if (a == nullptr) return false;
    Refill({a});
    return true;
}

void CDeviceList::Clear() {
    // The rows go before the appliances they point at.
    list_.RemoveAllItems();
    listed_.clear();
}

void CDeviceList::Order() {
    const SortKey key = sortKey_;
    const bool ascending = ascending_;
    // Key and direction are captured by value, so a later change of sortKey_ or ascending_ has no
    // effect until Order runs again.
    list_.SetComparator([key, ascending](const CQuorListView::Row& a, const CQuorListView::Row& b) {
        return ListedBefore(*ApplianceOf(a), *ApplianceOf(b), key, ascending);
    });
    if (QuorUI::CQuorHeadCtrl* header = list_.GetHeader()) {
        int column = -1;
        for (int i = 0; i < header->GetColumnCount(); ++i) {
            // Unsortable columns also map to None, hence the first test; without it, the order of
            // arrival would mark one of them. With no match, the column stays -1.
            if (key != SortKey::None && SortKeyOfColumn(header->GetColumn(i)->name) == key) column = i;
        }
        header->SetSortIndicator(column, ascending ? 1 : -1);
    }
}

void CDeviceList::SortBy(SortKey key) {
    // Computed before sortKey_ is overwritten, as it compares with the old key. From None, sorting
    // by Ip gives ascending, Ip again descending, and then Mac ascending.
    ascending_ = key != sortKey_ || !ascending_;
    sortKey_ = key;
    Order();
    list_.SortItems();
}

void CDeviceList::OnColumnClicked(int column, QuorUI::CQuorHeadCtrl* header) {
    const SortKey key = SortKeyOfColumn(header->GetColumn(column)->name);
    if (key != SortKey::None) SortBy(key);
}

void CDeviceList::SetFilter(const std::wstring& text) {
    // The same text again would hide and show the same rows, as Apply keeps the hidden state
    // current for changed and added ones.
    if (text == filterText_) return;
    filterText_ = text;
    filter_ = ApplianceFilter(QuorUI::WideToUtf8(text));
    list_.SetBatch(true);
    for (int i = 0; i < list_.GetRowCount(); ++i) {
        if (const ListedAppliance* a = RowAppliance(i)) list_.SetItemHidden(i, !filter_.Matches(*a));
    }
    list_.SetBatch(false);
}

const ListedAppliance* CDeviceList::RowAppliance(int row) const {
    const CQuorListView::Row* item = list_.GetItem(row);
    return item != nullptr ? ApplianceOf(*item) : nullptr;
}

int CDeviceList::Shown() const {
    return list_.GetShownCount();
}

std::vector<const ListedAppliance*> CDeviceList::ShownRows() const {
    std::vector<const ListedAppliance*> shown;
    for (int i = 0; i < list_.GetRowCount(); ++i) {
        if (!list_.GetItem(i)->hidden) shown.push_back(RowAppliance(i));
    }
    return shown;
}

std::vector<const ListedAppliance*> CDeviceList::Selected() const {
    std::vector<const ListedAppliance*> selected;
    for (int row : list_.GetSelectedRows()) selected.push_back(RowAppliance(row));
    return selected;
}

const ListedAppliance* CDeviceList::Current() const {
    return RowAppliance(list_.GetCurrent());
}

std::vector<DeviceRecord> CDeviceList::Records() const {
    std::vector<DeviceRecord> records;
    records.reserve(listed_.size());
    // Copies taken from listed_, so neither the sort order nor the filter affects them.
    for (const auto& a : listed_) records.push_back(a->record);
    return records;
}

std::vector<const ListedAppliance*> CDeviceList::Listed() const {
    std::vector<const ListedAppliance*> all;
    all.reserve(listed_.size());
    for (const auto& a : listed_) all.push_back(a.get());
    return all;
}

}  // namespace fendrel
