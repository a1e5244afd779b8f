// What buttons and statics share: the command they post to their host, the
// keys they read and whether a modifier is held.
// Portable: the values are Win32's, so no platform header is needed here.
#pragma once

#include <cstdint>
#include <functional>

namespace QuorUI {

class CQuorUIBase;

// Window messages a control posts to its host.
inline constexpr unsigned kMsgCommand = 0x0111;     // WM_COMMAND
inline constexpr unsigned kMsgNextDlgCtl = 0x0028;  // WM_NEXTDLGCTL

// Virtual key codes of the keys controls react to.
enum ControlKey : unsigned {
    KeyTab = 0x09,
    KeyReturn = 0x0D,
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyC = 0x43,
    KeyF4 = 0x73,
};

// Whether a key is held right now. The platform default reads the keyboard
// state of the thread (nothing is ever held in the native build); tests
// install their own. An empty function restores the default.
using KeyHeldQuery = std::function<bool(unsigned key)>;
void SetKeyHeldQuery(KeyHeldQuery query);
bool IsKeyHeld(unsigned key);

// The second parameter of a WM_COMMAND that a key press posted (Enter,
// Space, an access key) rather than a click: for a window that acts on the
// mouse press itself and must not act twice on a click.
inline constexpr std::intptr_t kCommandFromKey = 1;

// Posts WM_COMMAND to the control's host: the id in the low word of the
// first parameter, `code` in its high word, `lparam` (0 for a click) as the
// second parameter. Nothing without a host.
void PostCommand(const CQuorUIBase& control, unsigned code = 0, std::intptr_t lparam = 0);

// The pointer states buttons and statics share, each redrawing the control:
// hot when the mouse comes over it (answers false, changing nothing, while
// it is already hot or down), normal when the mouse leaves, down on a press.
bool ShowHot(CQuorUIBase& control);
void ShowNormal(CQuorUIBase& control);
void ShowDown(CQuorUIBase& control);

}  // namespace QuorUI
