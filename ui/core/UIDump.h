// The control-tree dump for end-to-end tests. Controls are not OS windows, so
// a test cannot find them through the OS: when the environment variable
// FENDREL_UI_DUMP names a file, every skinned window writes its tree there
// after it paints, and tests read where to click and what is shown.
//
// The file is one JSON document, rewritten whole (through a temporary file
// and a rename, so a reader never sees half of it):
//   {"gdi_objects": 1093, "windows": [{"window": "0x1234", "title": "...", "id": "106",
//                 "rect": [l, t, r, b], "controls": [
//                   {"name": "lan_found", "id": 11300, "kind": 2,
//                    "rect": [l, t, r, b], "visible": true, "enabled": true,
//                    "text": "...", "depth": 1}, ...]}]}
// "gdi_objects" is the process's GDI object count as the file was written
// (bench/dialogs_soak.py follows it). Rectangles are in screen coordinates. A control counts as visible only when
// it and all its ancestors are. A control with named image attributes (the
// pictures the program sets, such as a WiFi network's icon) also has
// "images": {"name": "picture", ...}, and one with text attributes has
// "textcolor", the colour of its first. The window names its focused control
// in "focus" (empty when nothing has the focus) and that control has
// "focused": true; a control with an access key has "accesskey": "S", and its
// text is given without the key's marks ("保存(&S)" reads "保存"); one with
// a tooltip has "tip".
#pragma once

#include <string>

#include "ui/core/UITypes.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CQuorUIBase;

// The JSON object of one window: its controls depth-first in child order.
// `origin` is the screen position of the host's client area; `shown` says
// whether the OS window is visible (the root's own flag does not know).
std::string DumpWindowJson(const CQuorUIBase& root, const std::string& handle, const std::wstring& title,
                           const std::wstring& templateId, const UIRect& windowRect, UIPoint origin, bool shown = true);

// JSON string escaping of UTF-16 text (as UTF-8).
std::string JsonQuote(const std::wstring& text);

// The win build's registry of painted windows; no-ops unless FENDREL_UI_DUMP
// is set. Called by the window layer after a paint and at destruction.
namespace uidump {
bool Enabled();
void WindowPainted(WindowHandle window, const CQuorUIBase& root, const std::wstring& templateId);
// A window being hidden paints nothing: it is recorded as hidden here.
void WindowHidden(WindowHandle window, const CQuorUIBase& root, const std::wstring& templateId);
void WindowDestroyed(WindowHandle window);
}  // namespace uidump

}  // namespace QuorUI
