// High contrast: with the system's high-contrast theme on, the skin draws
// with the system colours instead of its palette. What a colour of the skin
// becomes depends on what it paints: text in the window-text colour (grey
// text when disabled, the hot-light colour for links, the button-text
// colour on buttons), fills in the window colour (the highlight for a
// selection, the button face on buttons), lines and borders in the
// window-text colour. Stretched background pictures (buttons, edit frames,
// the list header) become outlines; pictures that carry meaning (glyphs,
// icons, check marks) stay as they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/UITypes.h"

namespace QuorUI {

// Whether the theme is on: the system's setting (SPI_GETHIGHCONTRAST) or the
// environment variable FENDREL_HIGH_CONTRAST=1, which Wine needs (it keeps
// no such setting). Read once; RefreshHighContrast reads it again.
bool HighContrastOn();
void RefreshHighContrast();
// Tests: forces the answer (and the system colours' stand-ins natively).
void ForceHighContrast(bool on);

enum class ColourUse { Text, Fill, Line };

// Where a colour is drawn: on a button's face, in a disabled state.
struct ColourPlace {
    bool onButton = false;
    bool disabled = false;
    bool hot = false;   // hot or down: the outline of a pressed look
    bool keep = false;  // drawn as it is (a drop shadow)
    // An edit's or a combo box's pictures over the whole control are its
    // field; every picture of a frame's edges is its caption and border:
    // backgrounds, drawn as outlines.
    bool field = false;
    bool background = false;
};

// The colour a skin colour text draws with under high contrast (`own` is
// what it draws with otherwise, returned unchanged when the theme is off
// and for the skin's key colour, which shapes windows).
UIColor ContrastColour(std::wstring_view skinColour, ColourUse use, const ColourPlace& place, UIColor own);

// The platform's system colour indexes used here.
enum SystemColourIndex : int {
    SysWindow = 5,
    SysWindowText = 8,
    SysHighlight = 13,
    SysHighlightText = 14,
    SysButtonFace = 15,
    SysGrayText = 17,
    SysButtonText = 18,
    SysHotLight = 26,
};

}  // namespace QuorUI
