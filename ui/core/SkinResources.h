// What drawing needs from the skin: images, fonts, colours and texts by name.
// The skin manager implements it; tests and the gallery use small fakes.
#pragma once

#include <string>
#include <string_view>

#include "ui/core/UITypes.h"

namespace QuorUI {

class CImage_UI;
// A platform font (HFONT in the win build), owned by whoever hands it out.
using FontHandle = void*;

class ISkinResources {
public:
    virtual ~ISkinResources() = default;
    // Null when the id names no image.
    virtual CImage_UI* FindImage(std::wstring_view id) = 0;
    // Null when the id names no font: the target keeps its current font.
    virtual FontHandle FindFont(std::wstring_view id) = 0;
    // The font made for a DPI (its size scaled from 96); the 96-DPI font
    // where the resources keep no others.
    virtual FontHandle FindFont(std::wstring_view id, int /*dpi*/) { return FindFont(id); }
    // "RGB(r,g,b)", "#COLOR_xxx" or a colour id; 0xFFFFFFFF for unknown ids.
    virtual UIColor ParseColor(std::wstring_view text) = 0;
    // "@id" references into the current language; other texts unchanged.
    virtual std::wstring ResolveText(std::wstring_view text) = 0;
};

}  // namespace QuorUI
