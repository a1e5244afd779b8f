/*
 * Holds the reset dialog's decisions as plain functions of their arguments: whether the SN is
 * complete and right, which result text to show and which picture fits the type.
 */
#include "dialogs/ResetForm.h"

#include "shell/AppTexts.h"
namespace fendrel {

SnCheck CheckSn(const std::string& part1, const std::string& part2, const std::string& part3,
                std::string_view recordSn) {
    // Tested before joining: "12345678", "" and "9012" would join to a matching "123456789012" but
    // still count as Empty. The comparison itself is exact, with no trimming.
    if (part1.empty() || part2.empty() || part3.empty()) return SnCheck::Empty;
    return part1 + part2 + part3 == recordSn ? SnCheck::Matches : SnCheck::Wrong;
}

std::wstring ResetResultText(const std::wstring& part1, const std::wstring& part2, const std::wstring& part3,
                             bool success) {
    const std::wstring sn = part1 + L" " + part2 + L" " + part3;
    return Tr(success ? "reset_done" : "reset_failed", {{"sn", sn}});
}

const wchar_t* ResetPictureFor(DeviceType type) {
    switch (type) {
        case DeviceType::Kvm:
        case DeviceType::KvmHdmi:
            return L"kvm_reset_pic";
        case DeviceType::DdnsBox:
            return L"vbx_reset_pic";
        case DeviceType::PowerStick:
            return L"wkq_reset_pic";
        case DeviceType::VpnRouter:
            return L"rtz_reset_pic";
        default:
            return L"reset_pic";
    }
}

}  // namespace fendrel
