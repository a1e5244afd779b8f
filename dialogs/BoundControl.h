// One row per control a window binds: its name in the window's skin template
// and the id the skin gives it, which the control's commands carry (0 for a
// control found by name alone). The binding looks the row up by its name, the
// window's commands are the rows' Command(), and dialog_skin_tests checks
// every row of every window against the packed skin.
//
//   // dialogs/SettingForm.h
//   inline constexpr BoundControl kOk{L"ok_btn", 51100};
//   // dialogs/SettingDlg_win.cpp
//   enum : int { kCmdOk = setting::kOk.Command(), ... };
//   ui_.ok = bind.Get(setting::kOk.name);
//   case kCmdOk:
#pragma once

namespace fendrel {

struct BoundControl {
    const wchar_t* name = nullptr;
    int id = 0;

    // The id as WM_COMMAND carries it: its low word.
    constexpr int Command() const { return id & 0xFFFF; }
};

}  // namespace fendrel
