// The device list's rows and the discovery bookkeeping of the main window,
// without a window: what each cell shows for a record, which replies become
// rows, and which web page an appliance's management opens.
#pragma once

#include <string_view>
#include <vector>

#include "device/Adapters.h"
#include "device/DeviceJobs.h"
#include "device/DeviceRecord.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

// The control named `name`: `root` itself or its first descendant of that
// name, depth first; null when there is none.
QuorUI::CQuorUIBase* FindNamed(QuorUI::CQuorUIBase* root, std::wstring_view name);
// The same over a row's controls (one per column), in column order.
QuorUI::CQuorUIBase* FindInRow(const std::vector<QuorUI::CQuorUIBase*>& row, std::wstring_view name);

// Fills the cells of a new row of the device list from its record; cells the
// row does not have are skipped.
void FillDeviceRow(const DeviceRecord& record, const std::vector<QuorUI::CQuorUIBase*>& row);

// Fills a row of the adapter popup ("nic_name", "nic_ip" and the row-wide
// "nic_btn" with the adapter's name, description, address and MAC as its
// tooltip, one a line). Returns whether the adapter is the one in use
// (its address is `localAddress`); the caller checks its button.
bool FillAdapterRow(const AdapterInfo& adapter, const std::vector<QuorUI::CQuorUIBase*>& row,
                    const std::string& localAddress);


// Types that have a diagnosis, a context menu and a management site.
bool HasDiagnosis(DeviceType type);

}  // namespace fendrel
