// What buttons and statics share: the command they post to their host, the
// keys they read, whether a modifier is held, and their attribute tables.
// Portable: the values are Win32's, so no platform header is needed here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ui/skin/XMLAttribute.h"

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
    KeySpace = 0x20,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyC = 0x43,
};

// Whether a key is held right now. The platform default reads the keyboard
// state of the thread (nothing is ever held in the native build); tests
// install their own. An empty function restores the default.
using KeyHeldQuery = std::function<bool(unsigned key)>;
void SetKeyHeldQuery(KeyHeldQuery query);
bool IsKeyHeld(unsigned key);

// Posts WM_COMMAND to the control's host: the id in the low word of the
// first parameter, `code` in its high word, 0 as the second parameter.
// Nothing without a host.
void PostCommand(const CQuorUIBase& control, unsigned code = 0);

// The pointer states buttons and statics share, each redrawing the control:
// hot when the mouse comes over it (answers false, changing nothing, while
// it is already hot or down), normal when the mouse leaves, down on a press.
bool ShowHot(CQuorUIBase& control);
void ShowNormal(CQuorUIBase& control);
void ShowDown(CQuorUIBase& control);

// One row of a control class's own attributes: the name, the text read when
// the element lacks it, and how the value is read and written back.
template <class Control>
struct AttributeRow {
    const wchar_t* name;
    const wchar_t* fallback;
    void (*read)(Control&, std::wstring_view value);
    void (*write)(const Control&, CXMLAttribute&, const wchar_t* name);
};

template <class Control, std::size_t N>
void ReadAttributeRows(Control& control, const CXMLAttribute& reader, const AttributeRow<Control> (&rows)[N]) {
    for (const auto& row : rows) {
        row.read(control, reader.HasAttribute(row.name) ? reader.GetString(row.name) : std::wstring(row.fallback));
    }
}

template <class Control, std::size_t N>
void WriteAttributeRows(const Control& control, CXMLAttribute& writer, const AttributeRow<Control> (&rows)[N]) {
    for (const auto& row : rows) row.write(control, writer, row.name);
}

}  // namespace QuorUI
