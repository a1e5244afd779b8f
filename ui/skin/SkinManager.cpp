/*
 * Loads a skin package and answers lookups in it. The package's XML entry is parsed into tables of
 * images, languages, fonts, cursors, colours and files, and after these into the window, frame,
 * menu and scrollbar templates. An optional factory turns the entries into real objects; without
 * one the tables are still filled, but the objects stay null. Window templates are built only when
 * first asked for, so the parsed document is kept until Unload. lock_ guards the image, font,
 * cursor and colour tables, while the other tables are used without it.
 */
#include "ui/skin/SkinManager.h"

#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"

#include <tinyxml2.h>

#include <algorithm>
#include <iterator>

namespace QuorUI {

namespace {

// Language names that stand for simplified Chinese and for English.
// (Escaped: "简体中文" and "英文", whatever the compiler takes the source encoding to be.)
constexpr std::wstring_view kChineseNames[] = {L"\u7B80\u4F53\u4E2D\u6587", L"chinese", L"chs", L"ch"};
constexpr std::wstring_view kEnglishNames[] = {L"\u82F1\u6587", L"English", L"eng", L"en"};
constexpr unsigned kLangChineseSimplified = 2052;
constexpr unsigned kLangChineseTraditional = 1028;

// The comparison is exact, case included: "English" is in the table, "english" is not.
template <std::size_t N>
bool OneOf(const std::wstring_view (&names)[N], std::wstring_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Calls `fn` for every child element of `parent`, in order.
template <class Fn>
void ForEachChild(const CXMLAttribute& parent, Fn fn) {
    // One reader is moved along the siblings, so `fn` has to copy the child if it wants to keep it
    // beyond the call.
    CXMLAttribute child;
    if (!parent.FirstChild(child)) return;
    do {
        fn(child);
    } while (child.NextSibling(child));
}

// The first child element of `parent` with that tag.
bool FindChildByTag(const CXMLAttribute& parent, std::wstring_view tag, CXMLAttribute& out) {
    bool found = false;
    // The walk cannot be stopped early, so `found` keeps later children with the same tag from
    // replacing the first. Without a match `out` is left untouched.
    ForEachChild(parent, [&](const CXMLAttribute& child) {
        if (!found && child.GetTagName() == tag) {
            out = child;
            found = true;
        }
    });
    return found;
}

// Linear search by the value `proj` takes from an entry. With duplicate keys the earliest entry
// wins, and the answer points into the table itself.
template <class Table, class Key, class Proj>
auto* FindFirst(Table& table, const Key& key, Proj proj) {
    for (auto& entry : table) {
        if (proj(entry) == key) return &entry;
    }
    // The cast gives the null the same pointer type as the other return, which the deduced return
    // type requires.
    return static_cast<decltype(&*table.begin())>(nullptr);
}

}  // namespace

CSkinManager::CSkinManager() : themeLibrary_(skinplat::LoadThemeLibrary()) {}

CSkinManager::~CSkinManager() {
    Unload();
    // Unload keeps the languages and the drop window, so they are released here.
    languages_.clear();
    dropWindow_.reset();
}

bool CSkinManager::LoadFromResource(ModuleHandle module, const wchar_t* type, int id) {
    bool parsed = false;
    if (package_.LoadFromResource(module, type, id)) {
        std::vector<std::uint8_t> xml;
        // False if the entry is missing or its XML does not parse; FinishLoad passes that on to
        // the caller.
        parsed = package_.OpenEntry(kSkinXmlEntry, xml) && ParseDocument(xml);
    }
    return FinishLoad(module, parsed);
}

bool CSkinManager::LoadFromMemory(const void* data, std::size_t size) {
    bool parsed = false;
    if (package_.LoadFromMemory(data, size)) {
        std::vector<std::uint8_t> xml;
        parsed = package_.OpenEntry(kSkinXmlEntry, xml) && ParseDocument(xml);
    }
    return FinishLoad(nullptr, parsed);
}

bool CSkinManager::FinishLoad(ModuleHandle module, bool parsed) {
    // Whatever became of the package, the manager counts as loaded.
    module_ = module;
    loaded_ = true;
    return parsed;
}

CQuorDropWindow* CSkinManager::GetDropWindow() {
    // One try: a window that cannot be made now will not be made on the next
    // press either, and each try would cost a window creation.
    if (factory_ && !dropWindow_ && !dropWindowTried_) {
        // Set before the call, so a failed creation counts as the one try. Without a factory the
        // try is not used up.
        dropWindowTried_ = true;
        dropWindow_ = factory_->CreateDropWindow(*this);
    }
    return dropWindow_.get();
}

bool CSkinManager::ParseDocument(const std::vector<std::uint8_t>& xml) {
    auto doc = std::make_unique<tinyxml2::XMLDocument>();
    if (!ParseSkinXml(*doc, std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()))) return false;
    tinyxml2::XMLElement* root = doc->RootElement();
    if (!root) return false;
    // Moving the pointer leaves the document where it is, so `root` stays valid. It has to be
    // stored because the template entries keep readers of its elements.
    document_ = std::move(doc);

    CXMLAttribute rootReader(root);
    CXMLAttribute node;
    if (!rootReader.FirstChild(node)) return false;
    // Everything before the resources section is ignored.
    while (node.GetTagName() != L"quorres") {
        // No resources section means a failed parse, and no template is read.
        if (!node.NextSibling(node)) return false;
    }
    // Resources go first, so that their tables are filled when the factory is asked for frames,
    // menu skins and scrollbars.
    ParseResources(node);
    while (node.NextSibling(node)) ParseTemplate(node);
    return true;
}

// The sections are read in this order whatever their order in the document, and only the first one
// with each tag counts. While the images are being made, the fonts and colours of this load are
// not in their tables yet.
void CSkinManager::ParseResources(const CXMLAttribute& res) {
    CXMLAttribute section;
    if (FindChildByTag(res, L"quorimage", section)) ParseImages(section);
    if (FindChildByTag(res, L"quorlanguage", section)) ParseLanguages(section);
    if (FindChildByTag(res, L"quorfont", section)) ParseFonts(section);
    if (FindChildByTag(res, L"quorcursor", section)) ParseCursors(section);
    if (FindChildByTag(res, L"quorcolor", section)) ParseColors(section);
    if (FindChildByTag(res, L"quorfile", section)) ParseFiles(section);
}

void CSkinManager::ParseImages(const CXMLAttribute& section) {
    ForEachChild(section, [&](const CXMLAttribute& e) {
        SkinImageEntry entry;
        entry.info.id = e.GetString(L"id");
        entry.info.file = e.GetString(L"value");
        entry.info.canAdjust = e.GetBool(L"canadjust", false);
        entry.info.transparentColor = e.GetColor(L"transparentcolor");
        std::vector<std::uint8_t> data;
        // The package entry is looked up by the image's id; the "value" attribute is only kept as
        // the file name.
        entry.inPackage = package_.OpenEntry(entry.info.id, data);
        for (int percent : kImageScales) {
            std::vector<std::uint8_t> scaled;
            // Variants for other scales are entries of their own: for the id "close" and 150
            // percent the name is "close@150". Scales the package lacks are passed over.
            if (package_.OpenEntry(entry.info.id + L"@" + std::to_wstring(percent), scaled)) {
                entry.info.scales.emplace_back(percent, std::move(scaled));
            }
        }
        // Missing or undecodable images stay in the table as empty images.
        if (factory_) entry.image = factory_->CreateImage(*this, entry.info, data);
        // Locked just for the append, so that reading and creating the image do not hold up
        // lookups.
        CAutoLock hold(lock_);
        images_.push_back(std::move(entry));
    });
}

void CSkinManager::ParseLanguages(const CXMLAttribute& section) {
    const unsigned systemLanguage = skinplat::SystemLanguageId();
    // Under the System choice only these two ids ask for Chinese; any other system language asks
    // for English, so 1033 does too.
    const bool wantChinese = languageChoice_ == SkinLanguageChoice::System
                                 ? systemLanguage == kLangChineseSimplified || systemLanguage == kLangChineseTraditional
                                 : languageChoice_ == SkinLanguageChoice::Chinese;
    std::wstring first;  // in the skin's order
    ForEachChild(section, [&](const CXMLAttribute& e) {
        SkinLanguage lang;
        ForEachChild(e, [&](const CXMLAttribute& item) {
            lang.items.emplace(item.GetString(L"id"), item.GetString(L"value"));  // first text wins
        });
        lang.id = e.GetString(L"id");
        lang.name = e.GetString(L"name");
        lang.value = e.GetString(L"value");
        // Each matching table overwrites the choice, so the last match in the skin is the one
        // used.
        if ((OneOf(kChineseNames, lang.name) && wantChinese) || (OneOf(kEnglishNames, lang.name) && !wantChinese)) {
            currentLanguage_ = lang.name;
        }
        if (first.empty()) first = lang.name;
        // The key is a copy of its own because `lang`, which holds the name, is moved away in the
        // same call. A later table of the same name replaces the earlier one.
        std::wstring name = lang.name;
        languages_.insert_or_assign(std::move(name), std::move(lang));
    });
    // A system language the skin has no table for would leave every "@" text
    // empty, a window without words: the skin's first language stands in.
    if (currentLanguage_.empty()) currentLanguage_ = first;
}

void CSkinManager::ParseFonts(const CXMLAttribute& section) {
    ForEachChild(section, [&](const CXMLAttribute& e) {
        SkinFontDesc desc;
        // A "systemfont" element takes its face from the system, while its size and style still
        // come from the skin.
        if (e.GetTagName() == L"systemfont") {
            desc.face = skinplat::SystemGuiFontFace();
            desc.system = 1;
        } else {
            desc.face = e.GetString(L"fontface");
        }
        desc.id = e.GetString(L"id");
        desc.size = e.GetInt(L"fontsize", 0);
        desc.underline = e.GetBool(L"underline", false) ? 1 : 0;
        desc.italic = e.GetBool(L"italic", false) ? 1 : 0;
        desc.bold = e.GetBool(L"bold", false) ? 1 : 0;
        CAutoLock hold(lock_);
        // Ids are not checked for duplicates here, as AddFont does; a second font with the same id
        // is stored, but lookups find the first.
        AppendFont(desc);
    });
}

void CSkinManager::ParseCursors(const CXMLAttribute& section) {
    ForEachChild(section, [&](const CXMLAttribute& e) {
        SkinCursorEntry entry;
        entry.id = e.GetString(L"id");
        entry.value = e.GetString(L"value");
        // Relative to the root of the current drive, as the skin has always had it.
        entry.cursor.reset(skinplat::LoadCursorFile(L"\\skin\\" + entry.value));
        CAutoLock hold(lock_);
        // An entry whose cursor did not load is stored all the same; FindCursor then falls back to
        // the system cursor of that name.
        cursors_.push_back(std::move(entry));
    });
}

void CSkinManager::ParseColors(const CXMLAttribute& section) {
    ForEachChild(section, [&](const CXMLAttribute& e) {
        SkinColorEntry entry;
        entry.id = e.GetString(L"id");
        entry.canAdjust = e.GetBool(L"canadjust", false);
        std::wstring value = e.GetString(L"value");
        if (value.empty()) {
            entry.color = 0;
        } else if (value[0] == L'#') {
            std::optional<int> index = SystemColorIndexByName(std::wstring_view(value).substr(1));
            // A system colour is read once, at load, and the entry keeps that value. An unknown
            // name gives 0, which is black.
            entry.color = index ? skinplat::SystemColor(*index) : 0;
        } else {
            // Any other text is taken as an RGB value, so one colour entry cannot refer to another
            // by id.
            entry.color = ParseRgbText(value);
        }
        CAutoLock hold(lock_);
        colors_.push_back(std::move(entry));
    });
}

void CSkinManager::ParseFiles(const CXMLAttribute& section) {
    ForEachChild(section, [&](const CXMLAttribute& e) {
        files_.push_back(SkinFileEntry{e.GetString(L"id"), e.GetString(L"filename")});
    });
}

// Frames, menu skins and scrollbars are created at once, but a window keeps only its element until
// CreateWindowFromTemplate needs it. Elements with other tags are ignored.
void CSkinManager::ParseTemplate(const CXMLAttribute& element) {
    const std::wstring tag = element.GetTagName();
    if (tag == L"quorwnd") {
        SkinWindowEntry entry{element.GetString(L"id"), element.GetString(L"name"), element, nullptr};
        // Names a separate package entry that holds the window's real content; empty when the
        // content is in this element.
        entry.part = element.GetString(Utf8ToWide(kSkinPartAttribute).c_str());
        windows_.push_back(std::move(entry));
    } else if (tag == L"quorframe") {
        SkinFrameEntry entry{element.GetString(L"name"), element, nullptr};
        if (factory_) entry.frame = factory_->CreateFrame(*this, element);
        frames_.push_back(std::move(entry));
    } else if (tag == L"quormenu") {
        SkinMenuEntry entry{element.GetInt(L"id", 0), element, nullptr};
        if (factory_) entry.skin = factory_->CreateMenuSkin(*this, element);
        menus_.push_back(std::move(entry));
    } else if (tag == L"quorscrollbar") {
        SkinScrollbarEntry entry{element.GetInt(L"id", 0), element, nullptr};
        if (factory_) entry.scrollbar = factory_->CreateScrollbar(*this, element);
        scrollbars_.push_back(std::move(entry));
    }
}

// The template tables go before document_, since their entries hold readers of its elements.
// Languages are kept. Images, fonts and cursors belong to their table entries, so pointers and
// handles obtained from the lookups must not be used after this.
void CSkinManager::Unload() {
    {
        CAutoLock hold(lock_);
        scaledFonts_.clear();
        fonts_.clear();
        cursors_.clear();
        colors_.clear();
        images_.clear();
    }
    files_.clear();
    menus_.clear();
    frames_.clear();
    scrollbars_.clear();
    windows_.clear();
    timers_.clear();
    document_.reset();
    package_.Close();
    loaded_ = false;
}

CImage_UI* CSkinManager::FindImage(std::wstring_view id) {
    const SkinImageEntry* entry = FindImageEntry(id);
    return entry ? entry->image.get() : nullptr;
}

// The lock covers only the search; the entry handed back is the one in the table, not a copy.
const SkinImageEntry* CSkinManager::FindImageEntry(std::wstring_view id) {
    CAutoLock hold(lock_);
    return FindFirst(images_, id, [](const SkinImageEntry& e) -> std::wstring_view { return e.info.id; });
}

NativeHandle CSkinManager::FindFont(std::wstring_view id) {
    const SkinFontEntry* entry = FindFontEntry(id);
    return entry ? entry->font.get() : nullptr;
}

NativeHandle CSkinManager::FindFont(std::wstring_view id, int dpi) {
    // 96 is the scale the skin's sizes are written for, so the plain font serves. A DPI of 0 or
    // less is treated the same way.
    if (dpi == 96 || dpi <= 0) return FindFont(id);
    const SkinFontEntry* entry = FindFontEntry(id);
    if (entry == nullptr) return nullptr;
    CAutoLock hold(lock_);
    // Looking up a new pair of id and DPI adds an empty slot, which is filled below and reused
    // from then on. If creation fails the slot stays empty, and the next call tries again.
    UniqueFont& font = scaledFonts_[{entry->desc.id, dpi}];
    if (!font) {
        // The pixel height for the DPI, rounded as every other length.
        SkinFontDesc scaled = entry->desc;
        // Adding 48, half the divisor, rounds to the nearest pixel: size 15 at 120 DPI is 18.75,
        // and (1800 + 48) / 96 gives 19.
        scaled.size = (entry->desc.size * dpi + 48) / 96;
        font.reset(skinplat::CreateSkinFont(scaled));
    }
    return font.get();
}

const SkinFontEntry* CSkinManager::FindFontEntry(std::wstring_view id) {
    CAutoLock hold(lock_);
    return FindFirst(fonts_, id, [](const SkinFontEntry& e) -> std::wstring_view { return e.desc.id; });
}

// Never replaces a font: an id already in use gives null and leaves the existing entry as it was.
// SetFont is the call that overwrites.
const SkinFontDesc* CSkinManager::AddFont(const SkinFontDesc& desc) {
    CAutoLock hold(lock_);
    if (FindFirst(fonts_, std::wstring_view(desc.id),
                  [](const SkinFontEntry& e) -> std::wstring_view { return e.desc.id; })) {
        return nullptr;
    }
    return AppendFont(desc);
}

const SkinFontDesc* CSkinManager::SetFont(const SkinFontDesc& desc) {
    CAutoLock hold(lock_);
    auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const SkinFontEntry& e) { return e.desc.id == desc.id; });
    if (it == fonts_.end()) return AppendFont(desc);
    it->desc = desc;
    it->font.reset(skinplat::CreateSkinFont(desc));
    // The scaled copies were made from the old description. They are dropped for every DPI, and
    // FindFont makes them again on demand.
    for (auto f = scaledFonts_.begin(); f != scaledFonts_.end();) {
        f = f->first.first == desc.id ? scaledFonts_.erase(f) : std::next(f);
    }
    return &it->desc;
}

// Takes no lock and makes no check for duplicates; the caller must already hold lock_.
const SkinFontDesc* CSkinManager::AppendFont(const SkinFontDesc& desc) {
    SkinFontEntry entry;
    entry.desc = desc;
    entry.font.reset(skinplat::CreateSkinFont(desc));
    fonts_.push_back(std::move(entry));
    return &fonts_.back().desc;
}

// Tries the forms in turn: "RGB(...)" text, "#" with a system colour name, then the id of a skin
// colour. Empty text and unknown system names give 0, whereas an unknown id gives kUnknownColor,
// so a caller can tell it from black.
ColorRef CSkinManager::ParseColor(std::wstring_view text) {
    if (text.empty()) return 0;
    if (text.starts_with(L"RGB(")) return ParseRgbText(text);
    if (text[0] == L'#') {
        std::optional<int> index = SystemColorIndexByName(text.substr(1));
        return index ? skinplat::SystemColor(*index) : 0;
    }
    CAutoLock hold(lock_);
    const SkinColorEntry* entry =
        FindFirst(colors_, text, [](const SkinColorEntry& e) -> std::wstring_view { return e.id; });
    return entry ? entry->color : kUnknownColor;
}

NativeHandle CSkinManager::FindCursor(std::wstring_view name) {
    {
        CAutoLock hold(lock_);
        const SkinCursorEntry* entry =
            FindFirst(cursors_, name, [](const SkinCursorEntry& e) -> std::wstring_view { return e.id; });
        // The skin's own cursor comes before a system cursor of the same name. An entry without a
        // loaded cursor does not count.
        if (entry && entry->cursor) return entry->cursor.get();
    }
    std::optional<int> idc = SystemCursorIdByName(name);
    return idc ? skinplat::SystemCursor(*idc) : nullptr;
}

// An unknown item, or a current language without a table, gives empty text rather than the id.
std::wstring CSkinManager::GetLanguageText(std::wstring_view itemId) const {
    auto lang = languages_.find(currentLanguage_);
    if (lang == languages_.end()) return std::wstring();
    auto item = lang->second.items.find(std::wstring(itemId));
    return item == lang->second.items.end() ? std::wstring() : item->second;
}

// Text starting with "@" names a language item: "@title" gives the current language's text for
// "title". A doubled sign stands for a literal one, so "@@home" becomes "@home". A lone "@" gives
// empty text, and anything else comes back unchanged.
std::wstring CSkinManager::ResolveText(std::wstring_view text) const {
    if (text.empty() || text[0] != L'@') return std::wstring(text);
    if (text.size() >= 2 && text[1] == L'@') return std::wstring(text.substr(1));
    if (text.size() == 1) return std::wstring();
    return GetLanguageText(text.substr(1));
}

const SkinWindowEntry* CSkinManager::FindWindowTemplate(std::wstring_view id) const {
    for (const SkinWindowEntry& e : windows_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

WindowPtr CSkinManager::CreateWindowFromTemplate(std::wstring_view id, WindowHandle host) {
    // The empty answer needs a deleter too, so it gets one that does nothing.
    WindowPtr none(nullptr, [](CQuorWnd*) {});
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const SkinWindowEntry& e) { return e.id == id; });
    if (it == windows_.end() || !factory_) return none;
    if (!it->prototype && !ParseTemplatePart(*it)) return none;
    // The prototype is built at the first request and kept in the entry; each window handed out is
    // a clone of it. If building fails it stays null, and the next request tries again.
    if (!it->prototype) it->prototype = factory_->CreateWindowPrototype(*this, it->element);
    if (!it->prototype) return none;
    return factory_->CloneWindow(*it->prototype, host);
}

bool CSkinManager::ParseTemplatePart(SkinWindowEntry& entry) const {
    // Nothing to do when the window has no part of its own or the part has been read already.
    if (entry.part.empty() || entry.partDocument) return true;
    std::vector<std::uint8_t> xml;
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    if (!package_.OpenEntry(entry.part, xml) ||
        !ParseSkinXml(*doc, std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size())) ||
        doc->RootElement() == nullptr) {
        return false;
    }
    // From here on the entry reads from the part's own document, which must live as long as the
    // entry's element does; partDocument keeps it alive. On failure neither is changed, so a later
    // call can try again.
    entry.element = CXMLAttribute(doc->RootElement());
    entry.partDocument = std::move(doc);
    return true;
}

const SkinFrameEntry* CSkinManager::FindFrameTemplate(std::wstring_view name) const {
    for (const SkinFrameEntry& e : frames_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Null either for an unknown name or for a template whose frame was never created;
// FindFrameTemplate tells the two apart. The menu and scrollbar lookups below work the same way.
CQuorFrame* CSkinManager::FindFrame(std::wstring_view name) const {
    const SkinFrameEntry* e = FindFrameTemplate(name);
    return e ? e->frame.get() : nullptr;
}

const SkinMenuEntry* CSkinManager::FindMenuTemplate(int id) const {
    for (const SkinMenuEntry& e : menus_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

CQuorMenuSkin* CSkinManager::FindMenuSkin(int id) const {
    const SkinMenuEntry* e = FindMenuTemplate(id);
    return e ? e->skin.get() : nullptr;
}

const SkinScrollbarEntry* CSkinManager::FindScrollbarEntry(int id) const {
    for (const SkinScrollbarEntry& e : scrollbars_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

CQuorScrollbar* CSkinManager::FindScrollbarTemplate(int id) const {
    const SkinScrollbarEntry* e = FindScrollbarEntry(id);
    return e ? e->scrollbar.get() : nullptr;
}

void CSkinManager::CreateChildControls(const CXMLAttribute& element, WindowHandle host, CQuorUIBase* parent) {
    if (factory_) factory_->CreateChildControls(*this, element, host, parent);
}

bool CSkinManager::OpenEntry(std::wstring_view name, std::vector<std::uint8_t>& out) const {
    return package_.OpenEntry(name, out);
}

void CSkinManager::AddTimer(CQuorUIBase* control, unsigned id) {
    auto key = std::make_pair(control, id);
    // A pair of control and id is stored only once, so one RemoveTimer is enough however often it
    // was added. The list does not own the controls.
    if (std::find(timers_.begin(), timers_.end(), key) == timers_.end()) timers_.push_back(key);
}

void CSkinManager::RemoveTimer(CQuorUIBase* control, unsigned id) {
    std::erase(timers_, std::make_pair(control, id));
}

std::vector<CQuorUIBase*> CSkinManager::TimerControls(unsigned id) const {
    // The answer is a list of its own, so the caller can add or remove timers while going through
    // it.
    std::vector<CQuorUIBase*> out;
    for (const auto& [control, timerId] : timers_) {
        if (timerId == id) out.push_back(control);
    }
    return out;
}

bool CSkinManager::HasTimer(const CQuorUIBase* control, unsigned id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& entry) { return entry.first == control && entry.second == id; });
}

}  // namespace QuorUI
