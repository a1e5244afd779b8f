// The message box's request, its control names and its three text lines,
// without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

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
// The commands of "关闭" and "确定"; a run closed by one ends with it.
inline constexpr int kCloseCommand = 30500;
inline constexpr int kOkCommand = 30600;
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
