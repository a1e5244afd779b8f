/*
 * Turns the text of skin attributes into integers, booleans, colours, rectangles and system colour
 * or cursor numbers. Number parsing goes through one reader that moves a position along the text;
 * the list scanner calls it repeatedly, and the colour and rectangle parsers sit on that scanner.
 * Names are looked up in two constant tables. Nothing here keeps state between calls, and
 * malformed numbers give zeros instead of an error.
 */
#include "ui/skin/SkinValues.h"

#include <climits>

namespace QuorUI {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// One number at `pos` as the C library's %d reads it; advances `pos` past it.
bool ReadInt(std::wstring_view text, std::size_t& pos, int& value) {
    // Works on a copy of the position, so a failed read leaves both `pos` and `value` as the
    // caller set them.
    std::size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    std::size_t digitsStart = i;
    long long acc = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // Stops accumulating once past INT_MAX + 1, so a long digit run can't overflow `acc`, yet
        // its digits are still consumed. For 99999999999, `acc` stops at 9999999999 and is then
        // clamped to INT_MAX.
        if (acc <= static_cast<long long>(INT_MAX) + 1) acc = acc * 10 + (text[i] - L'0');
        ++i;
    }
    if (i == digitsStart) return false;
    if (negative) acc = -acc;
    if (acc > INT_MAX) acc = INT_MAX;
    if (acc < INT_MIN) acc = INT_MIN;
    value = static_cast<int>(acc);
    pos = i;
    return true;
}

struct NamedInt {
    std::wstring_view name;
    int value;
};

// The Win32 system colour indices; 25 has no name.
constexpr NamedInt kSystemColors[] = {
    {L"COLOR_SCROLLBAR", 0},
    {L"COLOR_BACKGROUND", 1},
    {L"COLOR_ACTIVECAPTION", 2},
    {L"COLOR_INACTIVECAPTION", 3},
    {L"COLOR_MENU", 4},
    {L"COLOR_WINDOW", 5},
    {L"COLOR_WINDOWFRAME", 6},
    {L"COLOR_MENUTEXT", 7},
    {L"COLOR_WINDOWTEXT", 8},
    {L"COLOR_CAPTIONTEXT", 9},
    {L"COLOR_ACTIVEBORDER", 10},
    {L"COLOR_INACTIVEBORDER", 11},
    {L"COLOR_APPWORKSPACE", 12},
    {L"COLOR_HIGHLIGHT", 13},
    {L"COLOR_HIGHLIGHTTEXT", 14},
    {L"COLOR_BTNFACE", 15},
    {L"COLOR_BTNSHADOW", 16},
    {L"COLOR_GRAYTEXT", 17},
    {L"COLOR_BTNTEXT", 18},
    {L"COLOR_INACTIVECAPTIONTEXT", 19},
    {L"COLOR_BTNHIGHLIGHT", 20},
    {L"COLOR_3DDKSHADOW", 21},
    {L"COLOR_3DLIGHT", 22},
    {L"COLOR_INFOTEXT", 23},
    {L"COLOR_INFOBK", 24},
    {L"COLOR_HOTLIGHT", 26},
    {L"COLOR_GRADIENTACTIVECAPTION", 27},
    {L"COLOR_GRADIENTINACTIVECAPTION", 28},
    {L"COLOR_MENUHILIGHT", 29},
    {L"COLOR_MENUBAR", 30},
};

// The standard cursors by their IDC_ resource numbers.
constexpr NamedInt kSystemCursors[] = {
    {L"arrow", 32512},    {L"ibeam", 32513},  {L"wait", 32514},        {L"cross", 32515},
    {L"uparrow", 32516},  {L"size", 32640},   {L"icon", 32641},        {L"sizenwse", 32642},
    {L"sizenesw", 32643}, {L"sizewe", 32644}, {L"sizens", 32645},      {L"sizeall", 32646},
    {L"no", 32648},       {L"hand", 32649},   {L"appstarting", 32650}, {L"help", 32651},
};

// A linear, case-sensitive search: "Hand" doesn't match "hand".
template <std::size_t N>
std::optional<int> Lookup(const NamedInt (&table)[N], std::wstring_view name) {
    for (const NamedInt& row : table) {
        if (row.name == name) return row.value;
    }
    return std::nullopt;
}

}  // namespace

int ParseSkinInt(std::wstring_view text) {
    std::size_t pos = 0;
    int value = 0;
    return ReadInt(text, pos, value) ? value : 0;
}

bool ParseSkinBool(std::wstring_view text) {
    return text == L"true";
}

int ScanSeparatedInts(std::wstring_view text, int* out, int count) {
    std::size_t pos = 0;
    int read = 0;
    // Callers pass uninitialised arrays, so every slot must be set before an early break.
    for (int i = 0; i < count; ++i) out[i] = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (pos >= text.size()) break;
            // "10, 20" reads both numbers, but in "10 ,20" the blank is taken as the separator,
            // the comma then fails to read, and the second value stays 0.
            ++pos;  // the separator, whatever it is
        }
        if (!ReadInt(text, pos, out[i])) break;
        ++read;
    }
    return read;
}

ColorRef ParseRgbText(std::wstring_view text) {
    // "RGB(10,20,30)" has 13 characters, so the 8 from index 4 remain: "10,20,30". The prefix
    // itself isn't checked.
    if (text.size() > 5) text = text.substr(4, text.size() - 5);
    int rgb[3];
    ScanSeparatedInts(text, rgb, 3);
    // Components wrap instead of saturating: 256 becomes 0 and -1 becomes 255.
    return MakeRgb(rgb[0], rgb[1], rgb[2]);
}

SkinRect ParseRectText(std::wstring_view text) {
    int v[4];
    ScanSeparatedInts(text, v, 4);
    return SkinRect{v[0], v[1], v[2], v[3]};
}

std::optional<int> SystemColorIndexByName(std::wstring_view name) {
    return Lookup(kSystemColors, name);
}

std::optional<int> SystemCursorIdByName(std::wstring_view name) {
    return Lookup(kSystemCursors, name);
}

}  // namespace QuorUI
