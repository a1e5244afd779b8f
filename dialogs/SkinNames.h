// The rows of every dialog window (dialogs/BoundControl.h), keyed by the
// dialog's IDD_* id (res/resource.h), so that a test can check them all
// against the packed skin; and the rows of the windows without a form header
// of their own.
#pragma once

#include <span>

#include "dialogs/BoundControl.h"

namespace fendrel {

namespace about {
inline constexpr BoundControl kClientVersion{L"client_version", 20100};
inline constexpr BoundControl kCompanyName{L"companyname", 20200};
inline constexpr BoundControl kCopyright{L"right_copy_up", 20300};
inline constexpr BoundControl kLanguage{L"about_language"};
inline constexpr BoundControl kClose{L"about_close", 20000};
inline constexpr BoundControl kWebLink{L"web_link", 20500};
inline constexpr BoundControl kOk{L"about_ok", 20600};

inline constexpr BoundControl kRows[] = {kClientVersion, kCompanyName, kCopyright, kLanguage, kClose, kWebLink, kOk};
}  // namespace about

namespace diagnose {
inline constexpr BoundControl kView{L"domain_check_result_view", 10500};
inline constexpr BoundControl kRetry{L"retry_btn", 10502};
inline constexpr BoundControl kCopy{L"copy_btn", 10503};
inline constexpr BoundControl kOk{L"ok_btn", 10504};

inline constexpr BoundControl kRows[] = {kView, kRetry, kCopy, kOk};
}  // namespace diagnose

struct BoundWindow {
    int dialog;            // IDD_*: the dialog's template and its skin window
    const wchar_t* scope;  // the rows are looked up under this control (null: the root)
    std::span<const BoundControl> rows;
};

// One entry per dialog window that binds its controls by rows.
std::span<const BoundWindow> DialogSkinNames();

}  // namespace fendrel
