/*
 * Forwards the skin layer's platform calls to Win32 and converts between opaque pointers and typed
 * handles. Fonts, file cursors and the theme library belong to the caller, who gives each back to
 * the matching release function here; those functions ignore null. System cursors are shared and
 * resource bytes are copied out, so neither has a release step. Failure shows as a null handle,
 * false or an empty string.
 */
#include "ui/skin/SkinPlatform.h"

#include <windows.h>

namespace QuorUI::skinplat {

ColorRef SystemColor(int index) {
    return static_cast<ColorRef>(GetSysColor(index));
}

unsigned SystemLanguageId() {
    return GetSystemDefaultLangID();
}

std::string ToAnsi(std::wstring_view text) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered before
    // the call.
    if (text.empty()) return std::string();
    // The first call only measures, the second fills. Passing the length explicitly means the view
    // needs no terminating NUL and none is counted in the result.
    int len = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) {
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), len, nullptr, nullptr);
    }
    return out;
}

std::wstring SystemGuiFontFace() {
    LOGFONTW lf{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) == 0) return L"Tahoma";
    return lf.lfFaceName;
}

NativeHandle CreateSkinFont(const SkinFontDesc& desc) {
    LOGFONTW lf{};
    // A negative height asks GDI for character height rather than cell height, so size 12 is
    // passed as -12.
    lf.lfHeight = -desc.size;
    lf.lfWeight = desc.bold ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = desc.italic ? TRUE : FALSE;
    lf.lfUnderline = desc.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS;
    // Copies at most LF_FACESIZE - 1 characters and adds the NUL, so a longer face name is cut to
    // fit the fixed array.
    lstrcpynW(lf.lfFaceName, desc.face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

void DeleteSkinFont(NativeHandle font) {
    if (font) DeleteObject(static_cast<HFONT>(font));
}

NativeHandle LoadCursorFile(const std::wstring& path) {
    return LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
}

void DestroyCursorFile(NativeHandle cursor) {
    if (cursor) DestroyCursor(static_cast<HCURSOR>(cursor));
}

NativeHandle SystemCursor(int idcNumber) {
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(idcNumber));
}

bool LoadResourceBytes(ModuleHandle module, const wchar_t* type, int id, std::vector<std::uint8_t>& out) {
    out.clear();
    auto mod = static_cast<HMODULE>(module);
    HRSRC res = FindResourceW(mod, MAKEINTRESOURCEW(id), type);
    if (!res) return false;
    DWORD size = SizeofResource(mod, res);
    if (size == 0) return false;
    HGLOBAL loaded = LoadResource(mod, res);
    if (!loaded) return false;
    // Resource memory belongs to the module: it is copied, never freed.
    const void* data = LockResource(loaded);
    if (!data) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.assign(p, p + size);
    return true;
}

NativeHandle LoadThemeLibrary() {
    return LoadLibraryW(L"uxtheme.dll");
}

void FreeThemeLibrary(NativeHandle library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace QuorUI::skinplat
