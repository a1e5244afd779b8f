// The message box's request, its control names and its three text lines,
// without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "dialogs/BoundControl.h"

namespace fendrel {

// What a message box shows, given to its run: one of three kinds.
//
// A plain message, closed by "关闭" (or Enter, or Escape); "\n" starts its
// second and its third line.
struct PlainMessage {
    std::wstring text;
};
// A question: the text with "确定" beside "关闭"; only "确定" confirms.
// Buttons that say what they do name it ("关闭设置" / "继续设置"), and a
// question whose "yes" changes appliances makes the other button the
// default, so that Enter answers it safely.
struct ConfirmMessage {
    std::wstring text;
    std::wstring confirmText;  // the confirming button's words; "确定" when empty
    std::wstring declineText;  // the other button's; "关闭" when empty
    bool declineIsDefault = false;
};
// An operation's outcome: the success or the failure panel, whose link
// follows the text on its line.
struct ResultMessage {
    bool success = false;
    std::wstring text;
};
using MessageRequest = std::variant<PlainMessage, ConfirmMessage, ResultMessage>;

namespace msgbox {
inline constexpr BoundControl kSuccessPanel{L"reset_success_panel", 30100};
inline constexpr BoundControl kSuccessMessage{L"zelnet_success_message", 30110};
inline constexpr BoundControl kSuccessLink{L"zelnet_success_message_link", 30120};
inline constexpr BoundControl kFailedPanel{L"reset_failed_panel", 30200};
inline constexpr BoundControl kFailedMessage{L"zelnet_failed_message", 30210};
inline constexpr BoundControl kFailedLink{L"zelnet_failed_message_link", 30220};
inline constexpr BoundControl kInfo[3] = {
    {L"message_info", 30300}, {L"message_info_2", 30310}, {L"message_info_3", 30320}};
inline constexpr BoundControl kClose{L"close_btn", 30500};
inline constexpr BoundControl kOk{L"ok_btn", 30600};

inline constexpr BoundControl kRows[] = {kSuccessPanel,  kSuccessMessage, kSuccessLink, kFailedPanel,
                                         kFailedMessage, kFailedLink,     kInfo[0],     kInfo[1],
                                         kInfo[2],       kClose,          kOk};
// The commands of "关闭" and "确定"; a run closed by one ends with it.
inline constexpr int kCloseCommand = kClose.Command();
inline constexpr int kOkCommand = kOk.Command();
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
