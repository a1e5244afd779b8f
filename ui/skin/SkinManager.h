// The skin manager: loads the skin package, parses its XML and owns every
// resource table (images, fonts, colours, cursors, files, languages) and every
// template (windows, frames, menu skins, scrollbars) until it is destroyed.
// Controls keep plain pointers into its tables, so entries never move.
// Used on the UI thread; the font, image, colour and cursor tables are also
// guarded by a lock.
#pragma once

#include "runtime/Lock.h"
#include "ui/skin/SkinObjectFactory.h"
#include "ui/skin/SkinPackage.h"
#include "ui/skin/SkinPlatform.h"
#include "ui/skin/SkinTypes.h"
#include "ui/skin/XMLAttribute.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace QuorUI {

struct NativeFontDeleter {
    void operator()(NativeHandle font) const { skinplat::DeleteSkinFont(font); }
};
struct NativeCursorDeleter {
    void operator()(NativeHandle cursor) const { skinplat::DestroyCursorFile(cursor); }
};
struct ThemeLibraryDeleter {
    void operator()(NativeHandle library) const { skinplat::FreeThemeLibrary(library); }
};
using UniqueFont = std::unique_ptr<void, NativeFontDeleter>;
using UniqueCursor = std::unique_ptr<void, NativeCursorDeleter>;
using UniqueThemeLibrary = std::unique_ptr<void, ThemeLibraryDeleter>;

struct SkinImageEntry {
    SkinImageInfo info;
    std::shared_ptr<CImage_UI> image;  // null while no factory is registered
    bool inPackage = false;            // the package had an entry of this id
};

struct SkinFontEntry {
    UniqueFont font;
    SkinFontDesc desc;
};

struct SkinColorEntry {
    std::wstring id;
    bool canAdjust = false;
    ColorRef color = 0;
};

struct SkinCursorEntry {
    UniqueCursor cursor;  // empty when the file could not be loaded
    std::wstring id;
    std::wstring value;
};

struct SkinFileEntry {
    std::wstring id;
    std::wstring filename;
};

struct SkinWindowEntry {
    std::wstring id;
    std::wstring name;
    CXMLAttribute element;                                // of a packed template, only once it is parsed
    std::shared_ptr<CQuorWnd> prototype;                  // built on first use
    std::wstring part;                                    // the entry holding the template, when packed apart
    std::shared_ptr<tinyxml2::XMLDocument> partDocument;  // that entry, parsed on first use
};

struct SkinFrameEntry {
    std::wstring name;
    CXMLAttribute element;
    std::shared_ptr<CQuorFrame> frame;
};

struct SkinMenuEntry {
    int id = 0;
    CXMLAttribute element;
    std::shared_ptr<CQuorMenuSkin> skin;
};

struct SkinScrollbarEntry {
    int id = 0;
    CXMLAttribute element;
    std::shared_ptr<CQuorScrollbar> scrollbar;
};

struct SkinLanguage {
    std::wstring name;
    std::wstring id;
    std::wstring value;
    std::map<std::wstring, std::wstring> items;  // item id -> text
};

// Which language table a load makes current: the system's (Chinese on a
// Chinese system, English on any other), or the one the user asked for.
enum class SkinLanguageChoice { System, Chinese, English };

class CSkinManager {
public:
    CSkinManager();
    ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // The control layer's builders; register before loading. May stay null.
    void SetObjectFactory(ISkinObjectFactory* factory) { factory_ = factory; }
    ISkinObjectFactory* GetObjectFactory() const { return factory_; }
    // Before loading: the language table to use.
    void SetLanguageChoice(SkinLanguageChoice choice) { languageChoice_ = choice; }

    // Loads the package from resource (type, id) of `module`. A missing or
    // invalid package leaves every table empty (the manager still counts as
    // loaded); the result is whether the package gave a skin: it was read,
    // its XML parsed and it had a resources section.
    [[nodiscard]] bool LoadFromResource(ModuleHandle module, const wchar_t* type, int id);
    // The same from package bytes (tests, tools).
    [[nodiscard]] bool LoadFromMemory(const void* data, std::size_t size);
    // Frees every table, template and the document; clears the loaded flag.
    void Unload();
    bool IsLoaded() const { return loaded_; }

    CImage_UI* FindImage(std::wstring_view id);
    const SkinImageEntry* FindImageEntry(std::wstring_view id);
    NativeHandle FindFont(std::wstring_view id);
    // The font of that id made for `dpi` (its size scaled from 96 DPI),
    // made on first use and kept with the manager; the font itself at 96.
    NativeHandle FindFont(std::wstring_view id, int dpi);
    const SkinFontEntry* FindFontEntry(std::wstring_view id);
    // Null when a font with that id exists already (the first one is kept).
    const SkinFontDesc* AddFont(const SkinFontDesc& desc);
    // Adds the font, or makes an existing font of that id this one (the
    // entry stays where it is; its old font is freed, so call it before any
    // control has drawn with it).
    const SkinFontDesc* SetFont(const SkinFontDesc& desc);
    // A colour text: "RGB(r,g,b)", "#" + system colour name, or a colour id
    // (kUnknownColor when unknown). Empty text gives 0.
    ColorRef ParseColor(std::wstring_view text);
    // The cursor of that id, else the system cursor of that name, else null.
    NativeHandle FindCursor(std::wstring_view name);

    std::wstring GetLanguageText(std::wstring_view itemId) const;
    // "@id" -> the current language's text; "@@x" -> "@x"; others unchanged.
    std::wstring ResolveText(std::wstring_view text) const;
    const std::wstring& GetCurrentLanguageName() const { return currentLanguage_; }
    const std::map<std::wstring, SkinLanguage>& GetLanguages() const { return languages_; }

    // A new deep copy of the window template `id` bound to `host`; null when
    // there is no such template or no factory to build it.
    WindowPtr CreateWindowFromTemplate(std::wstring_view id, WindowHandle host);
    const SkinWindowEntry* FindWindowTemplate(std::wstring_view id) const;
    CQuorFrame* FindFrame(std::wstring_view name) const;
    const SkinFrameEntry* FindFrameTemplate(std::wstring_view name) const;
    CQuorMenuSkin* FindMenuSkin(int id) const;
    const SkinMenuEntry* FindMenuTemplate(int id) const;
    CQuorScrollbar* FindScrollbarTemplate(int id) const;
    const SkinScrollbarEntry* FindScrollbarEntry(int id) const;

    // The tag-to-class factory, forwarded to the registered control layer.
    void CreateChildControls(const CXMLAttribute& element, WindowHandle host, CQuorUIBase* parent);

    // An independent copy of a package entry's data (GIF controls use it).
    bool OpenEntry(std::wstring_view name, std::vector<std::uint8_t>& out) const;

    // Controls with running timers: the window delivers each tick to them.
    void AddTimer(CQuorUIBase* control, unsigned id);
    void RemoveTimer(CQuorUIBase* control, unsigned id);
    std::vector<CQuorUIBase*> TimerControls(unsigned id) const;
    bool HasTimer(const CQuorUIBase* control, unsigned id) const;

    // The menu being tracked, if any.
    void SetCurrentMenu(CQuorMenu* menu) { currentMenu_ = menu; }
    CQuorMenu* GetCurrentMenu() const { return currentMenu_; }

    ModuleHandle GetModule() const { return module_; }
    NativeHandle GetThemeLibrary() const { return themeLibrary_.get(); }
    // The shared drop-down window of the combo boxes, made on first use (the
    // first list that opens): it is a window of its own, whose creation a
    // program's start-up need not wait for. Null without a factory or when it
    // cannot be made.
    CQuorDropWindow* GetDropWindow();
    // The drop-down window if it was made; never makes it.
    CQuorDropWindow* ExistingDropWindow() const { return dropWindow_.get(); }

    const std::deque<SkinImageEntry>& Images() const { return images_; }
    const std::deque<SkinFontEntry>& Fonts() const { return fonts_; }
    const std::deque<SkinColorEntry>& Colors() const { return colors_; }
    const std::deque<SkinCursorEntry>& Cursors() const { return cursors_; }
    const std::deque<SkinFileEntry>& Files() const { return files_; }
    const std::deque<SkinWindowEntry>& WindowTemplates() const { return windows_; }

private:
    bool FinishLoad(ModuleHandle module, bool parsed);
    bool ParseDocument(const std::vector<std::uint8_t>& xml);
    bool ParseTemplatePart(SkinWindowEntry& entry) const;
    void ParseResources(const CXMLAttribute& res);
    void ParseImages(const CXMLAttribute& section);
    void ParseLanguages(const CXMLAttribute& section);
    void ParseFonts(const CXMLAttribute& section);
    void ParseCursors(const CXMLAttribute& section);
    void ParseColors(const CXMLAttribute& section);
    void ParseFiles(const CXMLAttribute& section);
    void ParseTemplate(const CXMLAttribute& element);
    const SkinFontDesc* AppendFont(const SkinFontDesc& desc);

    ISkinObjectFactory* factory_ = nullptr;
    CCrtSection lock_;
    CSkinPackage package_;
    std::unique_ptr<tinyxml2::XMLDocument> document_;

    std::deque<SkinImageEntry> images_;
    std::deque<SkinFontEntry> fonts_;
    std::map<std::pair<std::wstring, int>, UniqueFont> scaledFonts_;  // (id, dpi) other than 96
    std::deque<SkinColorEntry> colors_;
    std::deque<SkinCursorEntry> cursors_;
    std::deque<SkinFileEntry> files_;
    std::deque<SkinWindowEntry> windows_;
    std::deque<SkinFrameEntry> frames_;
    std::deque<SkinMenuEntry> menus_;
    std::deque<SkinScrollbarEntry> scrollbars_;
    std::map<std::wstring, SkinLanguage> languages_;  // by name
    std::wstring currentLanguage_;
    SkinLanguageChoice languageChoice_ = SkinLanguageChoice::System;

    std::vector<std::pair<CQuorUIBase*, unsigned>> timers_;
    CQuorMenu* currentMenu_ = nullptr;
    ModuleHandle module_ = nullptr;
    UniqueThemeLibrary themeLibrary_;
    std::shared_ptr<CQuorDropWindow> dropWindow_;
    bool dropWindowTried_ = false;
    bool loaded_ = false;
};

}  // namespace QuorUI
