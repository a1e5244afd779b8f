// The batch network dialog's rules without a window: its control names,
// the language items that say a plan's refusals and a row's state, how a
// row is coloured, and the run's counts.
#pragma once

#include <cstddef>
#include <vector>

#include "device/ops/NetworkBatch.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

namespace batch {
inline constexpr wchar_t kWindow[] = L"batchwin";
inline constexpr BoundControl kStatic{L"batch_static", 58001};
inline constexpr BoundControl kDhcp{L"batch_dhcp", 58002};
inline constexpr BoundControl kStopFirst{L"batch_stop_first", 58003};
inline constexpr BoundControl kPlanLine{L"batch_plan_line"};
inline constexpr wchar_t kPlanText[] = L"plan_text";
inline constexpr BoundControl kView{L"batch_view", 58010};
inline constexpr BoundControl kRunLine{L"batch_run_line"};
inline constexpr wchar_t kRunText[] = L"run_text";
inline constexpr BoundControl kProgress{L"batch_progress"};
inline constexpr BoundControl kStart{L"batch_start", 58020};
inline constexpr BoundControl kClose{L"batch_close", 58021};
// A row's cells, in column order; each cell's text attribute is kCellText.
inline constexpr const wchar_t* kCells[6] = {L"lv_device", L"lv_sn", L"lv_mac", L"lv_ip", L"lv_planned", L"lv_state"};
inline constexpr wchar_t kCellText[] = L"cell_text";
// The address groups in the order of ops::BatchInput's checks.
inline constexpr const wchar_t* kGroupPanels[4] = {L"batch_ip_panel", L"batch_mask_panel", L"batch_gateway_panel",
                                                   L"batch_dns_panel"};
inline constexpr const wchar_t* kAddressEdits[4][4] = {
    {L"batch_ip_1", L"batch_ip_2", L"batch_ip_3", L"batch_ip_4"},
    {L"batch_mask_1", L"batch_mask_2", L"batch_mask_3", L"batch_mask_4"},
    {L"batch_gateway_1", L"batch_gateway_2", L"batch_gateway_3", L"batch_gateway_4"},
    {L"batch_dns_1", L"batch_dns_2", L"batch_dns_3", L"batch_dns_4"}};

// Every control the dialog binds (the address edits are checked with their
// groups).
inline constexpr BoundControl kRows[] = {kStatic,
                                         kDhcp,
                                         kStopFirst,
                                         kPlanLine,
                                         kView,
                                         kRunLine,
                                         kProgress,
                                         kStart,
                                         kClose,
                                         {kGroupPanels[0]},
                                         {kGroupPanels[1]},
                                         {kGroupPanels[2]},
                                         {kGroupPanels[3]}};
}  // namespace batch

// The language item that says why a planned address is refused.
const char* ConflictTextId(ops::BatchConflict conflict);
// Whether the plan may be started: it passes, or only its checks could not be
// made (a start checks again).
bool CanStart(const ops::BatchPlan& plan);
// The language item of a plan refused as a whole (a bad or missing address,
// a gateway outside the subnet); null when the input passes.
const char* InputRefusalTextId(const ops::BatchPlan& plan);
// The language item that says a row's state in the run ("正在重启", "失败：无应答").
const char* StateTextId(const ops::BatchRow& row);

// How a row's state reads: in progress, done, failed or skipped.
enum class RowTone { Normal, Busy, Good, Bad, Muted };
RowTone ToneOf(ops::BatchState state);
RowTone ToneOf(ops::BatchConflict conflict);
// The skin colour of a tone ("text", "accent", "error", "text_secondary").
const wchar_t* ToneColour(RowTone tone);

struct BatchCounts {
    std::size_t done = 0;  // back at the plan, or had it already
    std::size_t failed = 0;
    std::size_t skipped = 0;  // not attempted
    std::size_t settled = 0;  // every row whose outcome is known
    // The rows in flight: the write on its way, restarting, waiting for or in
    // the read-back; and every row written so far (in flight or settled).
    std::size_t writing = 0, restarting = 0, confirming = 0, written = 0;
};
BatchCounts CountRows(const std::vector<ops::BatchRow>& rows);
// How far the run has come, 0 to 100: each row's steps, its write accepted,
// its network up, its outcome known (the rows in flight overlap, so that
// settled rows alone would jump from nothing to everything).
int PercentDone(const std::vector<ops::BatchRow>& rows);

}  // namespace fendrel
