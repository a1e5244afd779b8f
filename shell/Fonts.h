// The three fonts the program adds to the skin: "tab_focus" (the system's
// default face, 12, bold) and "songti.12" / "songti.14" in the chosen face.
#pragma once

#include <set>
#include <string>

namespace QuorUI {
class CSkinManager;
}

namespace fendrel {

// "宋体" when installed, else "微软雅黑" when installed, else the face of
// the system's message font. Names compare exactly.
std::wstring ChooseTextFace(const std::set<std::wstring>& installedFamilies, const std::wstring& messageFontFace);

// Enumerates the installed families once and registers the three fonts; a
// font id the skin already defines keeps the skin's font.
void SetupFonts(QuorUI::CSkinManager& manager);

}  // namespace fendrel
