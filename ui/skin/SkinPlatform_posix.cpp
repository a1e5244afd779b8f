// Portable stand-ins: no resources, cursor files or theme library; fonts are
// plain records; system colours are the Windows 10 defaults; the language id
// follows the locale variables (zh_CN 2052, zh_TW 1028, anything else 1033).
#include "ui/skin/SkinPlatform.h"

#include "ui/skin/Utf.h"

#include <cstdlib>
#include <map>
#include <string>

namespace QuorUI::skinplat {

// Any index outside 0 to 30 gives 0, which is also the value of black, so a caller cannot tell a
// bad index from a black entry. The table is read by position: slot 25 holds black only so that 26
// and later land on their own colours.
ColorRef SystemColor(int index) {
    static constexpr ColorRef kDefaults[31] = {
        MakeRgb(200, 200, 200), MakeRgb(0, 0, 0),       MakeRgb(153, 180, 209), MakeRgb(191, 205, 219),
        MakeRgb(240, 240, 240), MakeRgb(255, 255, 255), MakeRgb(100, 100, 100), MakeRgb(0, 0, 0),
        MakeRgb(0, 0, 0),       MakeRgb(0, 0, 0),       MakeRgb(180, 180, 180), MakeRgb(244, 247, 252),
        MakeRgb(171, 171, 171), MakeRgb(0, 120, 215),   MakeRgb(255, 255, 255), MakeRgb(240, 240, 240),
        MakeRgb(160, 160, 160), MakeRgb(109, 109, 109), MakeRgb(0, 0, 0),       MakeRgb(0, 0, 0),
        MakeRgb(255, 255, 255), MakeRgb(105, 105, 105), MakeRgb(227, 227, 227), MakeRgb(0, 0, 0),
        MakeRgb(255, 255, 225), MakeRgb(0, 0, 0),       MakeRgb(0, 102, 204),   MakeRgb(185, 209, 234),
        MakeRgb(215, 228, 242), MakeRgb(0, 120, 215),   MakeRgb(240, 240, 240)};
    return index >= 0 && index < 31 ? kDefaults[index] : 0;
}

// The first of the three variables that is set and not empty decides alone, even when it names no
// Chinese locale: LC_ALL=C with LANG=zh_CN gives 1033, because LANG is never reached.
unsigned SystemLanguageId() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        // Only the start of the value is compared, so a suffix such as in zh_CN.UTF-8 still
        // matches.
        if (v.rfind("zh_CN", 0) == 0 || v.rfind("zh_SG", 0) == 0) return 2052;
        if (v.rfind("zh_TW", 0) == 0 || v.rfind("zh_HK", 0) == 0) return 1028;
        return 1033;
    }
    return 1033;
}

std::string ToAnsi(std::wstring_view text) {
    return WideToUtf8(text);
}

std::wstring SystemGuiFontFace() {
    return L"Tahoma";
}

// The handle is a heap copy of the description, owned by the caller. It must go back through
// DeleteSkinFont, which casts it to the type it was created as; deleting a void pointer directly
// is undefined.
NativeHandle CreateSkinFont(const SkinFontDesc& desc) {
    return new SkinFontDesc(desc);
}

void DeleteSkinFont(NativeHandle font) {
    delete static_cast<SkinFontDesc*>(font);
}

NativeHandle LoadCursorFile(const std::wstring&) {
    return nullptr;
}

void DestroyCursorFile(NativeHandle) {}

NativeHandle SystemCursor(int idcNumber) {
    // A distinct stable address per cursor number stands in for the shared handle.
    static std::map<int, char> cursors;
    // The first request for a number inserts its entry. Map nodes do not move when others are
    // added, so an address handed out earlier stays valid.
    return &cursors[idcNumber];
}

bool LoadResourceBytes(ModuleHandle, const wchar_t*, int, std::vector<std::uint8_t>& out) {
    // The output is emptied even though the call fails, so no bytes from an earlier load remain in
    // it.
    out.clear();
    return false;
}

NativeHandle LoadThemeLibrary() {
    return nullptr;
}

void FreeThemeLibrary(NativeHandle) {}

}  // namespace QuorUI::skinplat
