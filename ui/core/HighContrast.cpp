/*
 * Turns skin colours into system colours while high contrast is on. The answer is cached in an
 * optional: the first query fills it from the system, a refresh empties it so that the next query
 * asks again, and forcing it overwrites it until then. ContrastColour asks for that answer on each
 * call, so a change shows at the next draw.
 */
#include "ui/core/HighContrast.h"

#include <optional>

#include "ui/skin/SkinPlatform.h"

namespace QuorUI {

// The system's setting (HighContrast_win.cpp / HighContrast_posix.cpp).
bool SystemHighContrast();

namespace {

std::optional<bool>& Cached() {
    static std::optional<bool> on;
    return on;
}

UIColor System(int index) {
    return static_cast<UIColor>(skinplat::SystemColor(index));
}

}  // namespace

bool HighContrastOn() {
    if (!Cached()) Cached() = SystemHighContrast();
    return *Cached();
}

void RefreshHighContrast() {
    Cached().reset();
}

void ForceHighContrast(bool on) {
    Cached() = on;
}

UIColor ContrastColour(std::wstring_view skinColour, ColourUse use, const ColourPlace& place, UIColor own) {
    if (place.keep || !HighContrastOn() || skinColour == L"key") return own;
    const bool disabledColour = skinColour == L"disabled";
    switch (use) {
        case ColourUse::Text:
            // Disabled is tested first, so a disabled link or button caption is grey too.
            if (place.disabled || disabledColour) return System(SysGrayText);
            if (skinColour == L"link") return System(SysHotLight);
            return System(place.onButton ? SysButtonText : SysWindowText);
        case ColourUse::Fill:
            if (skinColour == L"row_selected" || skinColour == L"accent") return System(SysHighlight);
            return System(place.onButton ? SysButtonFace : SysWindow);
        case ColourUse::Line:
            if (place.disabled || disabledColour) return System(SysGrayText);
            return System(place.hot ? SysHighlight : SysWindowText);
    }
    // Reached only when use holds none of the enumerators.
    return own;
}

}  // namespace QuorUI
