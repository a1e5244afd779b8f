// The device list's rows and the discovery bookkeeping of the main window,
// without a window: what each cell shows for a record, which replies become
// rows, and which web page an appliance's management opens.
#pragma once

#include <string>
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

// Fills the cells of a row of the device list from its record (a new row, or
// one whose appliance answered again); cells the row does not have are
// skipped.
void FillDeviceRow(const DeviceRecord& record, const std::vector<QuorUI::CQuorUIBase*>& row);

// How a listed appliance stands since the last discovery, as its row shows it
// over what FillDeviceRow wrote.
struct RowStanding {
    bool answering = true;
    bool isNew = false;
    std::wstring missingState;  // the state cell of one that did not answer
    std::wstring lastSeen;      // then the tooltip of every cell
};
// An appliance that did not answer is grey, says so in its state cell and
// gives the time it last answered as the tooltip of its cells; a new one
// shows the "lv_new" mark. Call after FillDeviceRow.
void ShowRowStanding(const RowStanding& standing, const std::vector<QuorUI::CQuorUIBase*>& row);

// Fills a row of the adapter popup ("nic_name", "nic_ip" and the row-wide
// "nic_btn" with the adapter's name, description, address and MAC as its
// tooltip, one a line). Returns whether the adapter is the one in use
// (its address is `localAddress`); the caller checks its button.
bool FillAdapterRow(const AdapterInfo& adapter, const std::vector<QuorUI::CQuorUIBase*>& row,
                    const std::string& localAddress);


// Types that have a diagnosis and a management site.
bool HasDiagnosis(DeviceType type);

// The context menu's commands (menu resource 209's ids) for the rows a right
// click leaves selected: for one row its diagnosis and management site where
// the type has them and the settings dialog (every type: a KVM HDMI box's
// WiFi page is there); for any rows copying their IPs, MACs or whole rows
// and exporting them; for several rows, their network settings at once.
// Empty without rows.
std::vector<int> ContextMenuCommands(const std::vector<DeviceRecord>& selected);

}  // namespace fendrel
