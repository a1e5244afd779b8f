// Every window template of the shipped skin rendered as the gallery renders
// it (a real window skinned through the window layer, a dozen sample rows in
// its lists, frame and client painted into a memory surface). At 96 DPI each
// picture must stay what it was when the toolkit learnt to scale: the
// pixels' hashes are recorded in gallery_96dpi.txt. Run with
// FENDREL_GALLERY_RECORD set to write the file afresh instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorGif.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Dpi.h"
#include "ui/core/FontFallback.h"
#include "ui/core/Image.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

using namespace QuorUI;

namespace {

const char kRecordFile[] = "Z:" FENDREL_SOURCE_DIR "/tests/native/ui_gallery/gallery_96dpi.txt";

std::uint64_t HashPixels(const UISurface& s) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint32_t>(s.Width()));
    mix(static_cast<std::uint32_t>(s.Height()));
    const std::uint32_t* p = s.Pixels();
    for (int i = 0; i < s.Width() * s.Height(); ++i) mix(p[i]);
    return h;
}

// id -> "WIDTHxHEIGHT HASH" of every template's render.
std::map<std::string, std::string> RenderAll(gallery::GallerySkin& skin) {
    std::map<std::string, std::string> out;
    static gallery::DeviceRowWriter rows;
    for (const SkinWindowEntry& e : skin.Manager().WindowTemplates()) {
        HWND hwnd = skin.OpenWindow(e.id, 120, 100);
        if (hwnd == nullptr) continue;
        if (CQuorWnd* root = GetSkinWindow(hwnd)) gallery::FillSampleRows(*root, rows, 12);
        UISurface image;
        if (RenderSkinnedWindow(hwnd, image)) {
            char line[64];
            std::snprintf(line, sizeof line, "%dx%d %016llx", image.Width(), image.Height(),
                          static_cast<unsigned long long>(HashPixels(image)));
            out[WideToUtf8(e.id)] = line;
        }
        DestroyWindow(hwnd);
    }
    return out;
}

TEST(GalleryAt96Dpi, EveryTemplateRendersAsRecorded) {
    gallery::GallerySkin skin;
    ASSERT_TRUE(skin.Load());
    const std::map<std::string, std::string> now = RenderAll(skin);
    ASSERT_GE(now.size(), 30u);
    if (std::getenv("FENDREL_GALLERY_RECORD") != nullptr) {
        std::ofstream file(kRecordFile, std::ios::binary);
        for (const auto& [id, render] : now) file << id << ' ' << render << '\n';
        ASSERT_TRUE(file.good());
        return;
    }
    std::ifstream file(kRecordFile, std::ios::binary);
    ASSERT_TRUE(file.good()) << kRecordFile;
    std::map<std::string, std::string> recorded;
    for (std::string line; std::getline(file, line);) {
        const auto space = line.find(' ');
        if (space != std::string::npos) recorded[line.substr(0, space)] = line.substr(space + 1);
    }
    for (const auto& [id, render] : recorded) {
        const auto it = now.find(id);
        ASSERT_NE(it, now.end()) << "template " << id << " no longer renders";
        EXPECT_EQ(it->second, render) << "template " << id;
    }
    EXPECT_EQ(now.size(), recorded.size());
}

}  // namespace

namespace {

// The font a text attribute draws with, as its control would ask for it.
int FontHeight(gallery::GallerySkin& skin, const TextAttribute& a) {
    LOGFONTW lf{};
    auto* font = static_cast<HFONT>(skin.Manager().FindFont(a.font, a.dpi));
    return font != nullptr && GetObjectW(font, sizeof lf, &lf) == sizeof lf ? lf.lfHeight : 0;
}

const TextAttribute* FirstText(const CQuorUIBase& c) {
    for (std::size_t i = 0; i < c.DrawAttributeCount(); ++i) {
        if (c.DrawAttributeAt(i)->kind == DrawKind::Text)
            return static_cast<const TextAttribute*>(c.DrawAttributeAt(i));
    }
    return nullptr;
}

// A shown settings dialog moved to monitors of 144, then 120 DPI: the window
// takes the rectangle the system suggests, its controls the places their
// design gives at that DPI, their texts the fonts made for it; back at 96
// everything is where it started.
TEST(WindowAtAnotherDpi, FollowsDpiChangedWithItsControlsAndFonts) {
    gallery::GallerySkin skin;
    ASSERT_TRUE(skin.Load());
    HWND hwnd = skin.OpenWindow(L"207", 40, 30);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    CQuorWnd* root = GetSkinWindow(hwnd);
    ASSERT_NE(root, nullptr);
    CQuorUIBase* nav = root->FindChild(L"net_setting");
    ASSERT_NE(nav, nullptr);
    const TextAttribute* text = FirstText(*nav);
    ASSERT_NE(text, nullptr);
    const UIRect navAt96 = nav->GetRect();
    const int fontAt96 = FontHeight(skin, *text);
    RECT start{};
    GetWindowRect(hwnd, &start);
    EXPECT_EQ(start.right - start.left, 502);

    struct Step {
        int dpi;
        RECT suggested;
    } steps[] = {
        {144, {60, 50, 60 + 753, 50 + 453}}, {120, {70, 40, 70 + 628, 40 + 378}}, {96, {40, 30, 40 + 502, 30 + 302}}};
    for (const Step& s : steps) {
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(s.dpi, s.dpi), reinterpret_cast<LPARAM>(&s.suggested));
        RECT now{};
        GetWindowRect(hwnd, &now);
        EXPECT_EQ(now.left, s.suggested.left) << s.dpi;
        EXPECT_EQ(now.top, s.suggested.top) << s.dpi;
        EXPECT_EQ(now.right - now.left, s.suggested.right - s.suggested.left) << s.dpi;
        EXPECT_EQ(now.bottom - now.top, s.suggested.bottom - s.suggested.top) << s.dpi;
        EXPECT_EQ(root->GetDpi(), s.dpi);
        ASSERT_NE(root->GetFrame(), nullptr);
        EXPECT_EQ(root->GetFrame()->Borders().top, ScaleToDpi(32, s.dpi)) << s.dpi;
        // Anchored at the top left: exactly its design edges at the DPI.
        EXPECT_EQ(nav->GetRect(), RescaleRect(navAt96, 96, s.dpi)) << s.dpi;
        EXPECT_EQ(text->dpi, s.dpi);
        EXPECT_EQ(FontHeight(skin, *text), -ScaleToDpi(-fontAt96, s.dpi)) << s.dpi;
        EXPECT_EQ(text->left, ScaleToDpi(28, s.dpi)) << s.dpi;
    }
    DestroyWindow(hwnd);
}

}  // namespace

namespace {

// Chinese text in a face without Chinese glyphs (as an English system's
// message font is): the runs are found, and a face that has them is chosen.
TEST(TextInAnyScript, ChineseRunsInALatinFaceGetAFaceWithGlyphs) {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = ANSI_CHARSET;  // as an English system realizes its face
    lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    HFONT latin = CreateFontIndirectW(&lf);
    ASSERT_NE(latin, nullptr);
    const std::wstring text = L"DNS 解析失败: 10.0.0.1";
    const auto runs = MissingGlyphRuns(latin, text);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::pair<int, int>{4, 8}));
    EXPECT_TRUE(MissingGlyphRuns(latin, L"DNS 10.0.0.1").empty());
    const std::wstring face = FallbackFace(latin, L"解析失败");
    ASSERT_FALSE(face.empty());
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    lf.lfCharSet = static_cast<BYTE>(FallbackCharset(L"解析"));
    HFONT chinese = CreateFontIndirectW(&lf);
    // The face takes the run only: the rest stays in the skin's face.
    EXPECT_TRUE(MissingGlyphRuns(chinese, L"解析失败").empty()) << WideToUtf8(face);
    DeleteObject(chinese);
    DeleteObject(latin);
}

}  // namespace

namespace {

// The skin's images drawn at every display scale: a window takes the one at
// its scale as drawn, the nearest above stretched down between them, never
// the 100 % one stretched up.
TEST(ImagesAtDpi, TheNearestDrawnScaleAtOrAboveIsDrawn) {
    gallery::GallerySkin skin;
    ASSERT_TRUE(skin.Load());
    CImage_UI* image = skin.Manager().FindImage(L"btn_normal");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 20);
    EXPECT_EQ(image->AtDpi(96), image);
    auto drawnAt = [&](int percent) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(skin.Manager().OpenEntry(L"btn_normal@" + std::to_wstring(percent), bytes)) << percent;
        auto drawn = std::make_unique<CImage_UI>();
        drawn->LoadFromMemory(bytes.data(), bytes.size());
        return drawn;
    };
    auto samePixels = [](const CImage_UI& a, const CImage_UI& b) {
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
        const std::uint32_t* p = a.Surface().Pixels();
        const std::uint32_t* q = b.Surface().Pixels();
        return std::equal(p, p + a.GetWidth() * a.GetHeight(), q);
    };
    struct Case {
        int dpi, percent, width, height;
    } cases[] = {{120, 125, 25, 35}, {144, 150, 30, 42}, {168, 175, 35, 49}, {192, 200, 40, 56}};
    for (const Case& c : cases) {
        const CImage_UI* at = image->AtDpi(c.dpi);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->GetWidth(), c.width) << c.dpi;
        EXPECT_EQ(at->GetHeight(), c.height) << c.dpi;
        EXPECT_TRUE(samePixels(*at, *drawnAt(c.percent))) << "drawn at " << c.percent << " %, used as drawn";
        EXPECT_EQ(image->AtDpi(c.dpi), at) << "kept";
    }
    // 137.5 %: the 150 % drawing brought down to 28 x 39.
    const CImage_UI* between = image->AtDpi(132);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->GetWidth(), 28);
    EXPECT_EQ(between->GetHeight(), 39);
    EXPECT_FALSE(samePixels(*between, *drawnAt(150)));
    // A window at 144 DPI takes the 150 % drawing without decoding the 100 %
    // image: its size comes from the header (here the only sound part of it).
    std::vector<std::uint8_t> base;
    ASSERT_TRUE(skin.Manager().OpenEntry(L"btn_normal", base));
    base.resize(33);                    // the signature and the IHDR chunk
    base.insert(base.end(), 64, 0xA5);  // no picture after them
    CImage_UI undecodable;
    undecodable.LoadDeferred(base.data(), base.size());
    for (int percent : {125, 150}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(skin.Manager().OpenEntry(L"btn_normal@" + std::to_wstring(percent), bytes));
        undecodable.AddDrawnScale(percent, bytes.data(), bytes.size());
    }
    EXPECT_EQ(undecodable.GetWidth(), 20);
    const CImage_UI* at144 = undecodable.AtDpi(144);
    ASSERT_NE(at144, nullptr);
    EXPECT_TRUE(samePixels(*at144, *drawnAt(150)));
    // The shadow is drawn at every scale too (its own script).
    std::vector<std::uint8_t> shadow;
    EXPECT_TRUE(skin.Manager().OpenEntry(L"wnd_shadow@175", shadow));

    // The animations: a window at 144 DPI shows the frames drawn at 150 %.
    SetWindowDpiOverride(144);
    HWND hwnd = skin.OpenWindow(L"961", 0, 0);
    SetWindowDpiOverride(0);
    ASSERT_NE(hwnd, nullptr);
    UISurface picture;
    ASSERT_TRUE(RenderSkinnedWindow(hwnd, picture));
    auto* found = dynamic_cast<CQuorGif*>(FindDescendant(GetSkinWindow(hwnd), L"found"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ImageSize(), (UISize{36, 36}));
    EXPECT_EQ(found->GetRect().Width(), 36);
    DestroyWindow(hwnd);
}

}  // namespace
