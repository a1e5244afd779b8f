// Display scale. Skin coordinates and sizes are in 96-DPI units; a window
// lays out, letters and draws at its monitor's DPI. Every length goes from
// units to pixels by one rule, applied to coordinates (edges), never to
// sizes alone, so that edges that meet at 96 DPI still meet at any other.
#pragma once

#include "ui/core/UITypes.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

inline constexpr int kBaseDpi = 96;

// Units to pixels: v x dpi / 96, rounded half away from zero. Identity at 96.
constexpr int ScaleToDpi(int v, int dpi) {
    if (dpi == kBaseDpi || dpi <= 0) return v;
    const long long n = static_cast<long long>(v) * dpi;
    return static_cast<int>(n >= 0 ? (n + kBaseDpi / 2) / kBaseDpi : -((-n + kBaseDpi / 2) / kBaseDpi));
}

// Pixels back to units by the same rule. For dpi >= 96 it gives back the
// units of every pixel length that ScaleToDpi made.
constexpr int UnscaleFromDpi(int px, int dpi) {
    if (dpi == kBaseDpi || dpi <= 0) return px;
    const long long n = static_cast<long long>(px) * kBaseDpi;
    return static_cast<int>(n >= 0 ? (n + dpi / 2) / dpi : -((-n + dpi / 2) / dpi));
}

// A pixel length at one DPI made for another (through its units).
constexpr int RescaleDpi(int px, int from, int to) {
    return from == to ? px : ScaleToDpi(UnscaleFromDpi(px, from), to);
}

// Several lengths of one control at once.
template <class... Lengths>
constexpr void RescaleLengths(int from, int to, Lengths&... lengths) {
    ((lengths = RescaleDpi(lengths, from, to)), ...);
}

// Each edge by the rule.
constexpr UIRect RescaleRect(const UIRect& r, int from, int to) {
    return {RescaleDpi(r.left, from, to), RescaleDpi(r.top, from, to), RescaleDpi(r.right, from, to),
            RescaleDpi(r.bottom, from, to)};
}

// A rectangle given as position and extent (a draw attribute's left, top,
// width, height): its edges by the rule, back to position and extent.
// Non-positive extents are the skin's "to the far edge" forms, which are
// offsets themselves and scale alone.
inline void RescaleExtent(int& position, int& extent, int from, int to) {
    if (from == to) return;
    const int start = RescaleDpi(position, from, to);
    extent = extent > 0 ? RescaleDpi(position + extent, from, to) - start : RescaleDpi(extent, from, to);
    position = start;
}

// The DPI of an OS window: the monitor's where the system gives each window
// its own (GetDpiForWindow), else the system's (the screen's LOGPIXELSX);
// 96 for no window and in the native build.
int WindowDpi(WindowHandle hwnd);
// Makes WindowDpi answer `dpi` for every window (0: the system's answers
// again), for tools that draw a window at a chosen scale.
void SetWindowDpiOverride(int dpi);

}  // namespace QuorUI
