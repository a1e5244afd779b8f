/*
 * A pure choice between face names: it asks the system nothing, so the caller supplies what is
 * installed.
 */
#include "shell/Fonts.h"

#include "ui/skin/SkinManager.h"

namespace fendrel {

std::wstring ChooseTextFace(const std::set<std::wstring>& installedFamilies, const std::wstring& messageFontFace) {
    if (installedFamilies.count(L"宋体") != 0) return L"宋体";
    if (installedFamilies.count(L"微软雅黑") != 0) return L"微软雅黑";
    return messageFontFace;
}

}  // namespace fendrel
