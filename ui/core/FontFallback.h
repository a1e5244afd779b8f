// Glyphs for text in any script: where a skin font cannot draw some of a
// text's characters (Chinese findings under an English system's face), a
// face that can is chosen for the run, as the system's font linking would.
// GDI's text calls link fonts themselves; the edit's text service does not
// under Wine, so an edit whose text has such runs takes a face that draws
// all of it (plain text has one format). Win build only; the native build
// draws no text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/core/SkinResources.h"

namespace QuorUI {

// Chinese, Japanese and Korean characters (and their full-width forms).
bool IsCjk(wchar_t c);
// The character set to ask a face for to draw `sample`: GB2312 when it has
// such characters, else the default.
int FallbackCharset(std::wstring_view sample);

// The runs [begin, end) of `text` that `font` cannot draw: characters its
// own face does not map (whatever a linked face would give), and Chinese,
// Japanese or Korean ones in a face realized for a Western character set
// (the text service draws them as boxes). Control characters count as
// drawn. Empty when it draws them all.
std::vector<std::pair<int, int>> MissingGlyphRuns(FontHandle font, std::wstring_view text);

// An installed face that draws every character of `sample` at `font`'s
// height, asked for FallbackCharset(sample), tried in a fixed order (the
// common CJK faces first, then every family); empty when none does.
// Remembered per block of the sample's first character.
std::wstring FallbackFace(FontHandle font, std::wstring_view sample);

}  // namespace QuorUI
