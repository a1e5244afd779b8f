/*
 * Gathers the installed font families and the message font's face from Windows, lets
 * ChooseTextFace pick one, and hands the finished font descriptions to the skin manager one at a
 * time.
 */
#include <windows.h>

#include "shell/Fonts.h"
#include "runtime/win/Handles.h"
#include "ui/skin/SkinManager.h"

namespace fendrel {

namespace {

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
    // A family reported once per character set is kept once, as the target is a set.
    reinterpret_cast<std::set<std::wstring>*>(param)->insert(font->lfFaceName);
    // Nonzero keeps the enumeration going; zero would end it at this family.
    return 1;
}

std::set<std::wstring> InstalledFamilies() {
    std::set<std::wstring> families;
    const sys::win::WindowDC screen(nullptr);
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screen.Get(), &any, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

std::wstring MessageFontFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // A failed query gives an empty face, which ChooseTextFace returns when neither preferred
    // family is installed.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
    return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

std::wstring SystemTextFace() {
    return ChooseTextFace(InstalledFamilies(), MessageFontFace());
}

void SetupFonts(QuorUI::CSkinManager& manager) {
    const std::wstring face = SystemTextFace();
    QuorUI::SkinFontDesc tabFocus;
    tabFocus.id = L"tab_focus";
    tabFocus.size = 12;
    tabFocus.bold = 1;
    manager.SetFont(tabFocus);
    for (int size : {12, 14}) {
        QuorUI::SkinFontDesc songti;
        songti.id = L"songti." + std::to_wstring(size);
        songti.face = face;
        songti.size = size;
        manager.SetFont(songti);
    }
}

}  // namespace fendrel
