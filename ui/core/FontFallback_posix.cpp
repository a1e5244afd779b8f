/*
 * Answers the font fallback queries without looking at any font: no run is reported missing and no
 * face is offered, so a caller finds nothing to replace.
 */
#include "ui/core/FontFallback.h"

namespace QuorUI {

bool IsCjk(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

int FallbackCharset(std::wstring_view) {
    return 1;  // the default character set
}

std::vector<std::pair<int, int>> MissingGlyphRuns(FontHandle, std::wstring_view) {
    return {};
}

std::wstring FallbackFace(FontHandle, std::wstring_view) {
    return {};
}

}  // namespace QuorUI
