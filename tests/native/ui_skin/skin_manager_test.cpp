/*
 * Checks how CSkinManager turns a skin package into lookup tables, and what it does with broken or
 * incomplete packages. The tests write a package in memory, load its bytes and query images,
 * fonts, colours, cursors, texts and templates. FakeFactory takes the place of the control layer:
 * it makes the small classes defined below and counts prototypes, copies and child builds, which
 * shows when the manager creates something and when it reuses it. The factory is set before the
 * load, and the locale before it too, as the language depends on the system's.
 */
#include "ui/skin/SkinManager.h"

#include "tests/native/ui_skin/TestEnv.h"
#include "ui/skin/Utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The control layer's classes, reduced to what these tests observe: the
// manager only ever holds them through the factory seam.
namespace QuorUI {
class CImage_UI {
public:
    std::wstring id;
    // Size of the data handed over by the manager; 0 marks an image that has no entry in the
    // package.
    std::size_t bytes = 0;
};
// CloneWindow copies a prototype with the copy constructor, so the name carries over, and then
// fills in the host and the number.
class CQuorWnd {
public:
    std::wstring name;
    WindowHandle host = nullptr;
    // Running number of the copy, from 1; it stays 0 on a prototype.
    int copies = 0;
};
class CQuorFrame {
public:
    std::wstring name;
};
// Empty, but defined: make_shared needs complete types, and the tests only ask whether such an
// object exists.
class CQuorMenuSkin {};
class CQuorScrollbar {};
class CQuorDropWindow {};
}  // namespace QuorUI

using namespace QuorUI;

namespace {

// Languages choose themselves by the system language id; the stand-in of the
// native build reads it from the locale variables.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* lang) {
        const char* old = std::getenv("LC_ALL");
        // Copied at once, because setting the variable may invalidate the pointer getenv returned.
        saved_ = old ? old : "";
        // Tells an unset variable from an empty one, both of which are saved as "". The destructor
        // then removes the variable instead of leaving it empty.
        had_ = old != nullptr;
        SetTestEnv("LC_ALL", lang);
    }
    ~ScopedLocale() { SetTestEnv("LC_ALL", had_ ? saved_.c_str() : nullptr); }

private:
    std::string saved_;
    bool had_ = false;
};

// The document mixes plain entries with edge cases that the tests rely on: a window ahead of
// quorres, an image that is not packed, repeated ids, colours without a usable value and an
// unknown tag. The leading comment stands before the XML declaration, which strict XML does not
// allow, so the parser has to accept it. Several tests compare table sizes, and a new entry
// changes those.
const char* kSkinXml = R"xml(<!-- the skin -->
<?xml version="1.0" encoding="utf-8"?>
<quorskin version="1">
  <quorwnd id="1" name="before_res_is_ignored"/>
  <quorres>
    <quorimage>
      <image id="btn_normal" value="btn_normal.png" canadjust="true" transparentcolor="RGB(255,0,255)"/>
      <image id="not_packed" value="nothing.png"/>
    </quorimage>
    <quorlanguage>
      <language name="简体中文" id="2052" value="chs">
        <item id="main_title" value="Fendrel"/>
        <item id="main_title" value="repeated ids keep the first"/>
        <item id="emoji" value="&#x1F600;"/>
      </language>
      <language name="English" id="1033" value="en">
        <item id="main_title" value="Fendrel (en)"/>
      </language>
      <language name="klingon" id="9999" value="tlh">
        <item id="main_title" value="never chosen"/>
      </language>
    </quorlanguage>
    <quorfont>
      <font id="songti.12" fontface="宋体" fontsize="12"/>
      <font id="tab_focus" fontface="宋体" fontsize="12" bold="true" underline="true" italic="true"/>
      <systemfont id="sys" fontsize="9"/>
    </quorfont>
    <quorcursor>
      <cursor id="hand" value="no_such_file.cur"/>
    </quorcursor>
    <quorcolor>
      <color id="white" value="RGB(255,255,255)"/>
      <color id="accent" value="RGB(38, 133, 227)" canadjust="true"/>
      <color id="window" value="#COLOR_WINDOW"/>
      <color id="bogus" value="#NO_SUCH_COLOR"/>
      <color id="none" value=""/>
      <color id="white" value="RGB(1,1,1)"/>
    </quorcolor>
    <quorfile>
      <file id="readme" filename="readme.txt"/>
    </quorfile>
  </quorres>
  <quorwnd id="100" name="main"><quorbutton name="ok_btn"/></quorwnd>
  <quorwnd id="100" name="second_with_same_id"/>
  <quorframe name="dlg_frame"/>
  <quormenu id="4"/>
  <quorscrollbar id="30000"/>
  <somethingelse id="5"/>
</quorskin>
)xml";

// Takes the characters without a terminating zero, so "PNGDATA" gives 7 bytes.
std::vector<std::uint8_t> TextBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Image data is stored under the id, "btn_normal", not under the file name in the XML.
// "not_packed" gets no entry, and "found_gif" is in the package without being named in the
// document.
std::vector<std::uint8_t> MakePackage(const std::string& xml) {
    CSkinPackageWriter w;
    w.Add("!@#123quorskin.xml", TextBytes(xml));
    w.Add("btn_normal", TextBytes("PNGDATA"));
    w.Add("found_gif", TextBytes("GIF89a"));
    return w.Bytes();
}

// Records what the manager asks of the control layer.
class FakeFactory : public ISkinObjectFactory {
public:
    std::shared_ptr<CImage_UI> CreateImage(CSkinManager&, const SkinImageInfo& info,
                                           const std::vector<std::uint8_t>& data) override {
        auto img = std::make_shared<CImage_UI>();
        img->id = info.id;
        img->bytes = data.size();
        return img;
    }
    // Builds nothing and notes the element's tag, so the length of childBuilds is the number of
    // builds.
    void CreateChildControls(CSkinManager&, const CXMLAttribute& element, WindowHandle, CQuorUIBase*) override {
        childBuilds.push_back(element.GetTagName());
    }
    std::shared_ptr<CQuorWnd> CreateWindowPrototype(CSkinManager& m, const CXMLAttribute& element) override {
        ++prototypes;
        auto wnd = std::make_shared<CQuorWnd>();
        wnd->name = element.GetString(L"name");
        // Asks the manager to build the children, which comes back to CreateChildControls above
        // and records the window's tag. CloneWindow makes no such call, so copies add nothing to
        // the list.
        m.CreateChildControls(element, nullptr, nullptr);
        return wnd;
    }
    WindowPtr CloneWindow(const CQuorWnd& prototype, WindowHandle host) override {
        auto* copy = new CQuorWnd(prototype);
        copy->host = host;
        copy->copies = ++clones;
        // The pointer carries its own deleter, so the window is destroyed by code that knows the
        // full class.
        return WindowPtr(copy, [](CQuorWnd* w) { delete w; });
    }
    std::shared_ptr<CQuorFrame> CreateFrame(CSkinManager&, const CXMLAttribute& e) override {
        auto f = std::make_shared<CQuorFrame>();
        f->name = e.GetString(L"name");
        return f;
    }
    std::shared_ptr<CQuorMenuSkin> CreateMenuSkin(CSkinManager&, const CXMLAttribute&) override {
        return std::make_shared<CQuorMenuSkin>();
    }
    std::shared_ptr<CQuorScrollbar> CreateScrollbar(CSkinManager&, const CXMLAttribute&) override {
        return std::make_shared<CQuorScrollbar>();
    }
    std::shared_ptr<CQuorDropWindow> CreateDropWindow(CSkinManager&) override {
        // A null result plays the case where the window cannot be made.
        return dropWindowFails ? nullptr : std::make_shared<CQuorDropWindow>();
    }

    int prototypes = 0;
    int clones = 0;
    bool dropWindowFails = false;
    std::vector<std::wstring> childBuilds;
};

class SkinManagerTest : public ::testing::Test {
protected:
    // The previous locale is back when Load returns, so later lookups no longer run under the one
    // given here. A failed ASSERT in a helper leaves only the helper, and the test that called it
    // goes on.
    void Load(const char* locale = "zh_CN.UTF-8") {
        ScopedLocale lang(locale);
        // These bytes are gone after Load, yet tests read entries later with OpenEntry, so the
        // manager must keep the package data itself.
        std::vector<std::uint8_t> pkg = MakePackage(kSkinXml);
        manager.SetObjectFactory(&factory);
        ASSERT_TRUE(manager.LoadFromMemory(pkg.data(), pkg.size()));
    }
    // Declared before the manager and therefore destroyed after it, so the manager never outlives
    // the factory it points to.
    FakeFactory factory;
    CSkinManager manager;
};

TEST_F(SkinManagerTest, ReadsEveryResourceTable) {
    Load();
    ASSERT_EQ(manager.Images().size(), 2u);
    const SkinImageEntry* img = manager.FindImageEntry(L"btn_normal");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->info.file, L"btn_normal.png");
    EXPECT_TRUE(img->info.canAdjust);
    EXPECT_EQ(img->info.transparentColor, MakeRgb(255, 0, 255));
    EXPECT_EQ(manager.FindImage(L"btn_normal")->bytes, 7u);
    // An image without a package entry stays in the table, empty.
    ASSERT_TRUE(manager.FindImage(L"not_packed"));
    EXPECT_EQ(manager.FindImage(L"not_packed")->bytes, 0u);
    EXPECT_FALSE(manager.FindImageEntry(L"not_packed")->inPackage);
    // Lookup goes by id; the file name finds nothing.
    EXPECT_EQ(manager.FindImage(L"btn_normal.png"), nullptr);

    const SkinFontEntry* bold = manager.FindFontEntry(L"tab_focus");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->desc.face, L"宋体");
    EXPECT_EQ(bold->desc.size, 12);
    // The three flags are 1 each, so one sum checks them all.
    EXPECT_EQ(bold->desc.bold + bold->desc.italic + bold->desc.underline, 3);
    EXPECT_NE(manager.FindFont(L"songti.12"), nullptr);
    const SkinFontEntry* sys = manager.FindFontEntry(L"sys");
    ASSERT_TRUE(sys);
    // A systemfont element names no face; the platform's GUI font supplies it.
    EXPECT_EQ(sys->desc.system, 1);
    EXPECT_EQ(sys->desc.face, skinplat::SystemGuiFontFace());

    ASSERT_EQ(manager.Files().size(), 1u);
    EXPECT_EQ(manager.Files()[0].filename, L"readme.txt");
    std::vector<std::uint8_t> gif;
    // The document does not mention this entry; it is read by its package name. "GIF89a" is 6
    // bytes.
    EXPECT_TRUE(manager.OpenEntry(L"found_gif", gif));
    EXPECT_EQ(gif.size(), 6u);
}

// ParseColor takes an id from the colour table, a system colour name after "#", or an RGB text
// with or without spaces.
TEST_F(SkinManagerTest, ColourTexts) {
    Load();
    struct Case {
        const wchar_t* text;
        // Two failures are kept apart. An entry or "#" name without a usable colour gives 0, which
        // is also black, while an id missing from the table gives kUnknownColor. Ids are
        // case-sensitive, so "White" is not "white".
        ColorRef color;
    } cases[] = {
        {L"white", MakeRgb(255, 255, 255)},  // the first entry of a repeated id
        {L"accent", MakeRgb(38, 133, 227)},
        {L"window", skinplat::SystemColor(5)},
        {L"bogus", 0},
        {L"none", 0},
        {L"#COLOR_WINDOW", skinplat::SystemColor(5)},
        {L"#COLOR_HIGHLIGHT", skinplat::SystemColor(13)},
        {L"#NOT_A_COLOUR", 0},
        {L"RGB(38,133,227)", MakeRgb(38, 133, 227)},
        {L"RGB(38, 133, 227)", MakeRgb(38, 133, 227)},
        {L"", 0},
        {L"no_such_id", kUnknownColor},
        {L"White", kUnknownColor},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.ParseColor(c.text), c.color) << WideToUtf8(c.text);
}

TEST_F(SkinManagerTest, CursorsFallBackToSystemNames) {
    Load();
    // The entry's file is missing: "hand" still gives the system hand cursor.
    ASSERT_EQ(manager.Cursors().size(), 1u);
    // The entry stays in the table with a null cursor, and FindCursor then goes on to the system
    // names.
    EXPECT_EQ(manager.Cursors()[0].cursor, nullptr);
    EXPECT_EQ(manager.FindCursor(L"hand"), skinplat::SystemCursor(32649));
    // Needed beside the comparison above, which would also pass if both sides were null.
    EXPECT_NE(manager.FindCursor(L"hand"), nullptr);
    EXPECT_EQ(manager.FindCursor(L"ibeam"), skinplat::SystemCursor(32513));
    // Neither an entry nor a system name, so there is nothing to fall back on.
    EXPECT_EQ(manager.FindCursor(L"pointer"), nullptr);
}

TEST_F(SkinManagerTest, AddFontKeepsTheFirstOfAnId) {
    Load();
    SkinFontDesc desc{L"songti.14", L"宋体", 14, 0, 0, 0, 0};
    const SkinFontDesc* stored = manager.AddFont(desc);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size, 14);
    NativeHandle first = manager.FindFont(L"songti.14");
    EXPECT_NE(first, nullptr);
    // Same id with another size: the call must return null and leave both the stored size, 14, and
    // the font handle as they were.
    desc.size = 30;
    EXPECT_EQ(manager.AddFont(desc), nullptr);
    EXPECT_EQ(manager.FindFont(L"songti.14"), first);
    EXPECT_EQ(manager.FindFontEntry(L"songti.14")->desc.size, 14);
    EXPECT_EQ(manager.AddFont(SkinFontDesc{L"songti.12", L"x", 1, 0, 0, 0, 0}), nullptr);  // from the skin
}

// One leading "@" makes the rest an item id, and an id that is missing or empty gives an empty
// text. A doubled "@" is an escape that loses one sign and is not looked up. An "@" further in has
// no meaning.
TEST_F(SkinManagerTest, TextReferences) {
    Load();
    struct Case {
        const wchar_t* text;
        const wchar_t* resolved;
    } cases[] = {
        {L"@main_title", L"Fendrel"},
        {L"@@main_title", L"@main_title"},
        {L"@@", L"@"},
        {L"@", L""},
        {L"", L""},
        {L"plain text", L"plain text"},
        {L"mail@host", L"mail@host"},
        {L"@no_such_item", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.ResolveText(c.text), c.resolved) << WideToUtf8(c.text);
    // The item is written as a character reference, U+1F600, and must equal the same character
    // decoded from its four UTF-8 bytes.
    EXPECT_EQ(manager.GetLanguageText(L"emoji"), Utf8ToWide("\xF0\x9F\x98\x80"));
    const SkinLanguage& zh = manager.GetLanguages().at(L"简体中文");
    EXPECT_EQ(zh.id, L"2052");
    EXPECT_EQ(zh.value, L"chs");
    // All languages are kept, including the one whose id matches no system language.
    EXPECT_EQ(manager.GetLanguages().size(), 3u);
}

TEST_F(SkinManagerTest, TemplatesAreRecordedAndWindowsAreCopiesOfOnePrototype) {
    Load();
    EXPECT_EQ(manager.WindowTemplates().size(), 2u);  // the one before quorres is ignored
    EXPECT_EQ(manager.FindWindowTemplate(L"1"), nullptr);
    ASSERT_TRUE(manager.FindFrame(L"dlg_frame"));
    EXPECT_EQ(manager.FindFrame(L"dlg_frame")->name, L"dlg_frame");
    EXPECT_TRUE(manager.FindMenuSkin(4));
    EXPECT_TRUE(manager.FindScrollbarTemplate(30000));
    EXPECT_FALSE(manager.FindScrollbarTemplate(1));
    EXPECT_EQ(manager.ExistingDropWindow(), nullptr);  // made on first use
    EXPECT_NE(manager.GetDropWindow(), nullptr);

    // The addresses of two locals serve as distinct window handles; they are compared and not used
    // as windows.
    int hostA = 0, hostB = 0;
    WindowPtr a = manager.CreateWindowFromTemplate(L"100", &hostA);
    WindowPtr b = manager.CreateWindowFromTemplate(L"100", &hostB);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name, L"main");  // the first template of that id
    EXPECT_EQ(a->host, &hostA);
    EXPECT_EQ(b->host, &hostB);
    // Two windows cost one prototype and two copies, and the child controls are built once, for
    // the prototype.
    EXPECT_EQ(factory.prototypes, 1);
    EXPECT_EQ(factory.clones, 2);
    EXPECT_EQ(factory.childBuilds, (std::vector<std::wstring>{L"quorwnd"}));
    // An id without a template gives an empty pointer.
    EXPECT_FALSE(manager.CreateWindowFromTemplate(L"101", &hostA));
}

TEST(SkinManagerLanguage, CurrentLanguageFollowsTheSystemLanguageId) {
    const std::string onlyChinese = R"(<quorskin><quorres><quorlanguage>
        <language name="简体中文" id="2052" value="chs"><item id="main_title" value="中文"/></language>
        </quorlanguage></quorres></quorskin>)";
    // English comes first here, so a Chinese result cannot come from taking the first table.
    // Taiwan's id, 1028 (0x404), has no table of its own but shares the primary language, 4, with
    // 2052 (0x804), and the Chinese table is expected for it.
    const std::string both = R"(<quorskin><quorres><quorlanguage>
        <language name="English" id="1033" value="en"><item id="main_title" value="English"/></language>
        <language name="简体中文" id="2052" value="chs"><item id="main_title" value="中文"/></language>
        </quorlanguage></quorres></quorskin>)";
    struct Case {
        const char* locale;
        const std::string* xml;
        const wchar_t* current;
        const wchar_t* title;
    } cases[] = {
        {"zh_CN.UTF-8", &onlyChinese, L"简体中文", L"中文"},
        {"zh_TW.UTF-8", &both, L"简体中文", L"中文"},
        // No table for the system's language: the skin's only one stands in.
        {"en_US.UTF-8", &onlyChinese, L"简体中文", L"中文"},
        {"en_US.UTF-8", &both, L"English", L"English"},
        {"zh_CN.UTF-8", &both, L"简体中文", L"中文"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the load and the lookups share the locale, and it is
        // restored on the continue below as well.
        ScopedLocale lang(c.locale);
        // rfind with position 0 tests for a prefix. The nested choice gives the id the locale
        // should produce; any locale that is not one of the two Chinese ones counts as English,
        // 1033.
        if (skinplat::SystemLanguageId() != (std::string(c.locale).rfind("zh_CN", 0) == 0   ? 2052u
                                             : std::string(c.locale).rfind("zh_TW", 0) == 0 ? 1028u
                                                                                            : 1033u)) {
            continue;  // this platform does not take its language from the locale variables
        }
        // No object factory is set; reading the language tables does not need one.
        CSkinManager m;
        std::vector<std::uint8_t> pkg = MakePackage(*c.xml);
        EXPECT_TRUE(m.LoadFromMemory(pkg.data(), pkg.size()));
        EXPECT_EQ(m.GetCurrentLanguageName(), c.current) << c.locale;
        EXPECT_EQ(m.ResolveText(L"@main_title"), c.title) << c.locale;
    }
}

TEST(SkinManagerLoad, TemplatesPackedApartAreParsedWhenTheirWindowIsFirstBuilt) {
    // As skinpack packs them: a stub in the document, the template in an entry.
    CSkinPackageWriter w;
    w.Add("!@#123quorskin.xml", TextBytes("<quorskin><quorres/>"
                                          "<quorwnd id=\"7\" name=\"stub\" quorpart=\"!@#wnd0\"/>"
                                          "<quorwnd id=\"8\" name=\"broken\" quorpart=\"!@#wnd1\"/>"
                                          "<quorwnd id=\"9\" name=\"lost\" quorpart=\"!@#wnd9\"/></quorskin>"));
    w.Add("!@#wnd0", TextBytes("<quorwnd id=\"7\" name=\"seven\"><quorbutton/><quorstatic/></quorwnd>"));
    w.Add("!@#wnd1", TextBytes("<quorwnd id=\"8\"><unclosed></quorwnd>"));
    FakeFactory factory;
    CSkinManager m;
    m.SetObjectFactory(&factory);
    // The load succeeds although one part is malformed and another is absent, because the parts
    // are not opened until a window is asked for.
    ASSERT_TRUE(m.LoadFromMemory(w.Bytes().data(), w.Bytes().size()));
    ASSERT_EQ(m.WindowTemplates().size(), 3u);
    EXPECT_EQ(m.WindowTemplates()[0].name, L"stub");  // listed by the stub, not parsed yet
    EXPECT_TRUE(factory.childBuilds.empty());

    WindowPtr a = m.CreateWindowFromTemplate(L"7", nullptr);
    WindowPtr b = m.CreateWindowFromTemplate(L"7", nullptr);
    ASSERT_TRUE(a && b);
    // The name comes from the packed template and replaces the stub's. The second window reuses
    // the prototype, so the part is built once.
    EXPECT_EQ(a->name, L"seven");
    EXPECT_EQ(factory.prototypes, 1);
    EXPECT_EQ(factory.childBuilds, (std::vector<std::wstring>{L"quorwnd"}));
    // A part that does not parse, or is missing, gives no window.
    EXPECT_FALSE(m.CreateWindowFromTemplate(L"8", nullptr));
    EXPECT_FALSE(m.CreateWindowFromTemplate(L"9", nullptr));
}

TEST(SkinManagerLoad, BrokenPackagesLeaveEveryTableEmptyButStillLoad) {
    std::vector<std::uint8_t> good = MakePackage(kSkinXml);
    std::vector<std::uint8_t> v2 = good;
    // Changes a single byte of a good package to make the "version 2" case. The offset is tied to
    // the layout of the package header and has to follow it.
    v2[20] = 2;
    CSkinPackageWriter noXml;
    noXml.Add("btn_normal", TextBytes("PNG"));
    std::vector<std::uint8_t> badXml = MakePackage("<quorskin><quorres></quorskin>");
    // Well-formed XML, but with no quorres its window is not recorded, so id 100 cannot be built
    // below.
    std::vector<std::uint8_t> noRes = MakePackage("<quorskin><quorwnd id=\"100\"/></quorskin>");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"version 2", v2}, {"no XML entry", noXml.Bytes()}, {"XML does not parse", badXml}, {"no quorres", noRes}};
    for (const Case& c : cases) {
        FakeFactory factory;
        CSkinManager m;
        m.SetObjectFactory(&factory);
        // A failed load returns false and yet leaves the manager in the loaded state with empty
        // tables. Lookups then answer as for unknown ids, and callers have to check the result,
        // not IsLoaded.
        EXPECT_FALSE(m.LoadFromMemory(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_TRUE(m.IsLoaded()) << c.what;
        EXPECT_TRUE(m.Images().empty() && m.Fonts().empty() && m.Colors().empty() && m.WindowTemplates().empty())
            << c.what;
        EXPECT_EQ(m.ParseColor(L"white"), kUnknownColor) << c.what;
        EXPECT_FALSE(m.CreateWindowFromTemplate(L"100", nullptr)) << c.what;
    }

    // The drop-down window is made on first use, not by the load: one that
    // cannot be made fails neither the load nor the next asking.
    FakeFactory failing;
    failing.dropWindowFails = true;
    CSkinManager m;
    m.SetObjectFactory(&failing);
    EXPECT_TRUE(m.LoadFromMemory(good.data(), good.size()));
    EXPECT_EQ(m.ExistingDropWindow(), nullptr);
    EXPECT_EQ(m.GetDropWindow(), nullptr);
    // Asked a second time to show that a failed attempt does no harm to the next one.
    EXPECT_EQ(m.GetDropWindow(), nullptr);
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(m.ResolveText(L"@@x"), L"@x");
    // Unlike a failed load, Unload ends the loaded state as well as emptying the tables.
    m.Unload();
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_TRUE(m.Images().empty());
}

}  // namespace
