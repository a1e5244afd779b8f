// The reset dialog's rules without a window: completing the SN, the result
// line, and the picture of each appliance type.
#pragma once

#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

namespace resetdlg {
inline constexpr BoundControl kPicture{L"item_pic"};
inline constexpr wchar_t kPictureImage[] = L"device_picture";  // its image attribute
inline constexpr BoundControl kInputs[3] = {
    {L"reset_input1", 60100}, {L"reset_input2", 60200}, {L"reset_input3", 60300}};
inline constexpr BoundControl kWaitPanel{L"wait_panel", 60330};
inline constexpr BoundControl kOk{L"ok_btn", 60400};
inline constexpr BoundControl kCancel{L"cancel_btn", 60500};

// Every control the dialog binds.
inline constexpr BoundControl kRows[] = {kPicture, kInputs[0], kInputs[1], kInputs[2], kWaitPanel, kOk, kCancel};
}  // namespace resetdlg

inline constexpr char kSnEmpty[] = "sn_empty";  // text keys
inline constexpr char kSnWrong[] = "sn_wrong";

enum class SnCheck { Matches, Empty, Wrong };
// The three parts typed (the last one fixed) against the record's SN, all
// in the system code page.
SnCheck CheckSn(const std::string& part1, const std::string& part2, const std::string& part3,
                std::string_view recordSn);

// "设备1234 5678 9012重置成功！" or "...恢复出厂设置失败！".
std::wstring ResetResultText(const std::wstring& part1, const std::wstring& part2, const std::wstring& part3,
                             bool success);

// The skin image of the reset picture for a type.
const wchar_t* ResetPictureFor(DeviceType type);

}  // namespace fendrel
