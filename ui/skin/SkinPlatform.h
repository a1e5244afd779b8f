// The few platform services the skin manager needs. SkinPlatform_win.cpp
// implements them with the Win32 API; SkinPlatform_posix.cpp provides portable
// stand-ins so that the manager's logic builds and is tested natively.
#pragma once

#include "ui/skin/SkinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QuorUI {

// What a logical font is made from.
struct SkinFontDesc {
    std::wstring id;
    std::wstring face;
    int size = 0;  // character height in pixels
    std::uint8_t underline = 0;
    std::uint8_t italic = 0;
    std::uint8_t bold = 0;
    std::uint8_t system = 0;  // the face came from the system GUI font
};

namespace skinplat {

// The system colour of a Win32 colour index.
ColorRef SystemColor(int index);

// The system's default language id (2052 simplified Chinese, 1033 US English...).
unsigned SystemLanguageId();

// Wide text in the system ANSI code page (package entry names are stored so).
std::string ToAnsi(std::wstring_view text);

// Face name of the system's default GUI font.
std::wstring SystemGuiFontFace();

// A logical font: height -size, weight 700 when bold, ClearType, swiss. Null on failure.
NativeHandle CreateSkinFont(const SkinFontDesc& desc);
void DeleteSkinFont(NativeHandle font);

// A cursor from a file; null when it cannot be loaded.
NativeHandle LoadCursorFile(const std::wstring& path);
void DestroyCursorFile(NativeHandle cursor);
// A shared system cursor by its IDC_ number; never destroyed.
NativeHandle SystemCursor(int idcNumber);

// Copies resource (type, id) of `module` (null: the executable); false when missing.
bool LoadResourceBytes(ModuleHandle module, const wchar_t* type, int id, std::vector<std::uint8_t>& out);

// The theme library for themed text; null where there is none.
NativeHandle LoadThemeLibrary();
void FreeThemeLibrary(NativeHandle library);

}  // namespace skinplat
}  // namespace QuorUI
