// Plain types shared by the skin layer and the layers above it. Platform
// handles are kept as opaque pointers here so that the skin logic builds and
// is tested without the Windows headers; the win build converts them back
// (a HFONT, HCURSOR, HWND or HMODULE is a pointer, so the round trip is exact).
#pragma once

#include <cstdint>

namespace QuorUI {

// A colour as the GDI holds it: r + g*256 + b*65536.
using ColorRef = std::uint32_t;

// ParseColor's answer for a colour id that the colour table does not have.
inline constexpr ColorRef kUnknownColor = 0xFFFFFFFFu;

constexpr ColorRef MakeRgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

using NativeHandle = void*;  // HFONT, HCURSOR, HMODULE ... in the win build
using ModuleHandle = void*;  // HMODULE
using WindowHandle = void*;  // HWND

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// Classes of the control layer that the manager stores and hands out. They are
// only named here; the manager keeps them through shared_ptr (whose deleter is
// captured where the class is complete) and never looks inside them.
class CImage_UI;
class CQuorUIBase;
class CQuorWnd;
class CQuorFrame;
class CQuorMenu;
class CQuorMenuSkin;
class CQuorScrollbar;
class CQuorDropWindow;

// The display scales (percent) skin images are drawn at besides 100: the
// package holds each as "<id>@<percent>".
inline constexpr int kImageScales[] = {125, 150, 175, 200};

}  // namespace QuorUI
