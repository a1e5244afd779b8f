// The value parsers shared by every reader of skin attributes: integers,
// booleans, "RGB(r,g,b)" colours, rectangles, system colour and cursor names.
// All are pure functions; the skin manager and every control use these and no
// private copies.
#pragma once

#include "ui/skin/SkinTypes.h"

#include <optional>
#include <string_view>

namespace QuorUI {

// A signed decimal as the C library's atoi reads it: leading blanks and a sign
// are allowed, reading stops at the first non-digit, no digits gives 0. Values
// beyond the int range saturate.
int ParseSkinInt(std::wstring_view text);

// True exactly for "true".
bool ParseSkinBool(std::wstring_view text);

// Reads up to `count` decimal numbers separated by exactly one character each
// (any character); blanks before a number are skipped, blanks before a
// separator are not. Numbers that cannot be read are left at 0. Returns how
// many were read.
int ScanSeparatedInts(std::wstring_view text, int* out, int count);

// The "RGB(r,g,b)" form: when the text is longer than five characters its
// first four characters and its last one are dropped, then three numbers are
// read. Each component is cut to 8 bits.
ColorRef ParseRgbText(std::wstring_view text);

// "left,top,right,bottom".
SkinRect ParseRectText(std::wstring_view text);

// Index of a Win32 system colour name ("COLOR_WINDOW" -> 5); none when the
// name is unknown.
std::optional<int> SystemColorIndexByName(std::wstring_view name);

// The IDC_ resource number of a system cursor name ("hand" -> IDC_HAND);
// none when the name is unknown.
std::optional<int> SystemCursorIdByName(std::wstring_view name);

}  // namespace QuorUI
