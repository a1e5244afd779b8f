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

// The face that choice gives on this system (Windows only): its installed
// families enumerated once, and its message font.
std::wstring SystemTextFace();

// Registers the three fonts with the face of SystemTextFace.
// They replace the skin's fonts of the same ids: the skin defines them only
// so that tools which show it without the program (the gallery, tests) draw
// its texts; the program's choice follows the system it runs on. Runs
// before any window is made.
void SetupFonts(QuorUI::CSkinManager& manager);

}  // namespace fendrel
