// The provisioning dialog's rules without a window: the identity write and
// the mode request, with the status texts their checks give.
#pragma once

#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

// The controls the dialog binds; a button's command carries the low word of
// its id (Command()).
namespace provision {
inline constexpr BoundControl kSn{L"pwd_old"};
inline constexpr BoundControl kMac{L"pwd_new_1"};
inline constexpr BoundControl kListPath{L"pwd_new_2"};
inline constexpr BoundControl kBrowse{L"browse_btn1", 70501};
inline constexpr BoundControl kWrite{L"pwdchg_btn", 70500};
inline constexpr BoundControl kManual{L"check_btn", 70502};
inline constexpr BoundControl kStandard{L"check_mode_standard", 70503};
inline constexpr BoundControl kSdk{L"check_mode_sdk", 70504};
inline constexpr BoundControl kLan{L"check_mode_lan", 70505};
inline constexpr BoundControl kSdkHost{L"sdk_server_domain_edt"};
inline constexpr BoundControl kSdkPort{L"sdk_server_port_edt"};
inline constexpr BoundControl kSdkDns{L"sdk_server_dns_edt"};
inline constexpr BoundControl kSetMode{L"modchg_btn", 70509};
inline constexpr BoundControl kStatus{L"pwdchg_result"};

inline constexpr BoundControl kRows[] = {kSn,  kMac, kListPath, kBrowse,  kWrite,  kManual,  kStandard,
                                         kSdk, kLan, kSdkHost,  kSdkPort, kSdkDns, kSetMode, kStatus};
}  // namespace provision

inline constexpr char kProvisionTitle[] = "provision_title";  // text keys
inline constexpr char kProvisionBusy[] = "provision_busy";
inline constexpr char kProvisionDone[] = "provision_done";
inline constexpr char kProvisionFailed[] = "provision_failed";
inline constexpr char kListLoadFailed[] = "list_load_failed";
inline constexpr char kListReadFailed[] = "list_read_failed";
inline constexpr char kListWriteFailed[] = "list_write_failed";
inline constexpr char kListExhausted[] = "list_exhausted";
inline constexpr char kProvisionMacInUse[] = "provision_mac_in_use";
// A MAC or SN this program run has written into another box already.
inline constexpr char kProvisionPairWritten[] = "provision_pair_written";
// A write nobody answered and whose box was not found at the new MAC: the
// list keeps the entry reserved until the technician has checked the box.
inline constexpr char kProvisionUnknown[] = "provision_unknown";
// The message that names such an entry ("{entry}": its MAC and SN) and says what to check.
inline constexpr char kProvisionReserved[] = "provision_reserved";
// A write whose mark the list did not take (the entry stays reserved): written, so the line
// should be stamped used, or not written, so it should be unused again.
inline constexpr char kProvisionUnmarkedUsed[] = "provision_unmarked_used";
inline constexpr char kProvisionUnmarkedFree[] = "provision_unmarked_free";
// The status while a closed dialog finishes the write on its way.
inline constexpr char kProvisionClosing[] = "provision_closing";

// The identity write: `job` gets the MAC (bytes 7-12) and the SN (from 13)
// when both are well formed; otherwise the status text that says why.
std::wstring BuildIdentityWrite(const DeviceRecord& record, const std::string& mac, const std::string& sn,
                                DeviceRecord& job);

enum class ModeChoice { None, Standard, Sdk, Lan };
// The mode request: empty with `job` filled, or the status text of the
// first failing check (SDK host, port, DNS). `ModeChoice::None` sends
// nothing: the result is empty and `job` untouched, and `send` false.
std::wstring BuildModeRequest(const DeviceRecord& record, ModeChoice mode, const std::string& host,
                              const std::string& port, const std::string& dns, DeviceRecord& job, bool& send);

}  // namespace fendrel
