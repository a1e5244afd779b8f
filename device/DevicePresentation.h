// How an appliance's record is shown to a person: the cells of the device
// list, shared by the main window and fendrelctl. Texts are UTF-8; what the
// appliance itself wrote (the router's model in the type name) is converted
// from the system code page, in which appliances write their texts.
#pragma once

#include "device/DeviceRecord.h"

#include <string>
#include <vector>

std::string deviceTypeName(const DeviceRecord& record);

// "********" and characters 9-12 of the SN; "- -" when the appliance has no
// SN yet (and for a dynamic-DNS box that reports "NoSN" there).
std::string maskedSn(const DeviceRecord& record);
bool snUnavailable(const DeviceRecord& record);
inline constexpr const char* kNoSnTooltip = "no_sn_tip";  // a text key

// "在线"/"离线", or for the KVM types "已有密码"/"没有密码", in the current
// language (runtime/Texts.h).
std::string stateText(const DeviceRecord& record);
// The state and the type as code words for scripts, the same in every
// language: "online", "offline", "password-set", "no-password"; "nodrel",
// "wakeq", "quorkvm", "kvm-hdmi", "corvel-box", "tolvane".
const char* stateCode(const DeviceRecord& record);
const char* typeCode(const DeviceRecord& record);
// The colour of the state text, as the skin writes colours.
const char* stateColor(const DeviceRecord& record);

// The IPv4 text when it has exactly three dots, else empty.
std::string ipText(const DeviceRecord& record);
// The shown MAC as "aa-bb-cc-dd-ee-ff".
std::string macText(const DeviceRecord& record);

// An appliance as a listing row shows it, in the columns of kApplianceHeader:
// type, SN, state, IP, MAC, version (UTF-8; the version converted from the
// system code page, but otherwise as the appliance wrote it). The SN is
// masked, or with `fullSn` the whole serial number as stored ("- -" without
// one either way). fendrelctl's listings and the main window's copy and
// export write these rows.
inline const std::vector<std::string> kApplianceHeader{"TYPE", "SN", "STATE", "IP", "MAC", "VERSION"};
std::vector<std::string> applianceCells(const DeviceRecord& record, bool fullSn = false);

// A reply duplicates a listed appliance when both carry the same SN; replies
// without an SN are never duplicates.
bool IsDuplicate(const DeviceRecord& reply, const std::vector<DeviceRecord>& records);

// The replies of a discovery area, each appliance once, in arrival order.
std::vector<DeviceRecord> uniqueReplies(const std::uint8_t* area, int count);

// An appliance of a discovery through several adapters at once: its record
// and the local addresses it answered through, in adapter order. The first
// is the one its operations go out on (a dual-homed PC hears it twice).
struct FoundAppliance {
    DeviceRecord record;
    std::vector<std::string> adapters;  // empty for a discovery through one chosen adapter
};

// Adds one adapter's appliances (each SN once, as a discovery reads them)
// to `found` by the duplicate rule: one with the SN of a listed appliance
// adds `adapter` to that one's adapters, the others are appended.
void mergeAdapterReplies(std::vector<FoundAppliance>& found, const std::vector<DeviceRecord>& records,
                         const std::string& adapter);
