// The message box's request and its three text lines, without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"

namespace fendrel {

// What a message box shows, given to its modal run.
struct MessageRequest {
    std::uint8_t plain = 0;    // non-zero: the text as a plain message
    std::uint8_t success = 0;  // result panel: non-zero success, zero failure
    std::wstring text;
    std::int32_t mode = 0;                 // 12: the WiFi apply
    const DeviceRecord* record = nullptr;       // the WiFi apply: the appliance's record
    ExchangeRequest* wifiSet = nullptr;  // the WiFi apply: its set request, wiped once sent (it holds the password)
    std::uint8_t showOk = 0;               // non-zero: "确定" is shown
};

namespace msgbox {
inline constexpr wchar_t kSuccessPanel[] = L"reset_success_panel";
inline constexpr wchar_t kSuccessMessage[] = L"zelnet_success_message";
inline constexpr wchar_t kSuccessLink[] = L"zelnet_success_message_link";
inline constexpr wchar_t kFailedPanel[] = L"reset_failed_panel";
inline constexpr wchar_t kFailedMessage[] = L"zelnet_failed_message";
inline constexpr wchar_t kFailedLink[] = L"zelnet_failed_message_link";
inline constexpr wchar_t kInfo[] = L"message_info";
inline constexpr wchar_t kInfo2[] = L"message_info_2";
inline constexpr wchar_t kInfo3[] = L"message_info_3";
inline constexpr wchar_t kClose[] = L"close_btn";
inline constexpr wchar_t kOk[] = L"ok_btn";
}  // namespace msgbox

// The three lines of plain text. Adding without appending shows the text on
// the first line alone; appending fills the first hidden one of the first
// two lines, and once both show, the third (a later append overwrites it).
struct MessageLines {
    std::array<bool, 3> shown{};
    std::array<std::wstring, 3> text;

    void Add(const std::wstring& line, bool append);
};

}  // namespace fendrel
