/*
 * Measures a text with its skin font selected into a DC; a missing font, an empty text or a failed
 * call gives 0.
 */
#include "ui/core/TextMeasure.h"

#include <windows.h>

#include "runtime/win/Handles.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

int MeasureTextWidth(CSkinManager& manager, std::wstring_view fontId, std::wstring_view text, int dpi) {
    auto* font = static_cast<HFONT>(manager.FindFont(fontId, dpi));
    if (font == nullptr || text.empty()) return 0;
    sys::win::WindowDC screen(nullptr);
    if (screen.Get() == nullptr) return 0;
    // Declared after the DC, so it is destroyed first, while the DC still exists.
    sys::win::ScopedSelectObject select(screen.Get(), font);
    SIZE size{};
    if (!GetTextExtentPoint32W(screen.Get(), text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

}  // namespace QuorUI
