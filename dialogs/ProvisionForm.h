// The provisioning dialog's rules without a window: the identity write and
// the mode request, with the status texts their checks give.
#pragma once

#include <string>

#include "device/DeviceRecord.h"

namespace fendrel {

namespace provision {
inline constexpr wchar_t kSn[] = L"pwd_old";
inline constexpr wchar_t kMac[] = L"pwd_new_1";
inline constexpr wchar_t kListPath[] = L"pwd_new_2";
inline constexpr wchar_t kBrowse[] = L"browse_btn1";
inline constexpr wchar_t kWrite[] = L"pwdchg_btn";
inline constexpr wchar_t kManual[] = L"check_btn";
inline constexpr wchar_t kStandard[] = L"check_mode_standard";
inline constexpr wchar_t kSdk[] = L"check_mode_sdk";
inline constexpr wchar_t kLan[] = L"check_mode_lan";
inline constexpr wchar_t kSdkHost[] = L"sdk_server_domain_edt";
inline constexpr wchar_t kSdkPort[] = L"sdk_server_port_edt";
inline constexpr wchar_t kSdkDns[] = L"sdk_server_dns_edt";
inline constexpr wchar_t kSetMode[] = L"modchg_btn";
inline constexpr wchar_t kStatus[] = L"pwdchg_result";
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
