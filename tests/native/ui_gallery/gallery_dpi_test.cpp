// Every window template of the shipped skin rendered as the gallery renders
// it (a real window skinned through the window layer, a dozen sample rows in
// its lists, frame and client painted into a memory surface). At 96 DPI each
// picture must stay what it was when the toolkit learnt to scale: the
// pixels' hashes are recorded in gallery_96dpi.txt. Run with
// FENDREL_GALLERY_RECORD set to write the file afresh instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/gallery/GallerySkin.h"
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
