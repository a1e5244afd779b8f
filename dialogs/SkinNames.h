// Every control name a dialog binds, by skin window, so that a test can
// check them all against the packed skin.
#pragma once

#include <vector>

namespace fendrel {

namespace about {
inline constexpr wchar_t kClientVersion[] = L"client_version";
inline constexpr wchar_t kCompanyName[] = L"companyname";
inline constexpr wchar_t kCopyright[] = L"right_copy_up";
inline constexpr wchar_t kTopPicture[] = L"top_pic";
inline constexpr wchar_t kClose[] = L"about_close";
inline constexpr wchar_t kWebLink[] = L"web_link";
inline constexpr wchar_t kOk[] = L"about_ok";
inline constexpr wchar_t kLanguage[] = L"about_language";
}  // namespace about

struct BoundNames {
    int window;                         // skin window template id
    const wchar_t* scope;               // the names are looked up under this control (null: the root)
    std::vector<const wchar_t*> names;  // with the ids the program's commands expect, where it has any
    std::vector<int> ids;
};

const std::vector<BoundNames>& DialogSkinNames();

}  // namespace fendrel
