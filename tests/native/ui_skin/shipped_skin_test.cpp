// The skin as the build packs it: its entries, tables and texts.
#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/skin/Utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace QuorUI;

namespace {

class ShippedSkin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadShippedSkin(manager)); }
    CSkinManager manager;
};

TEST_F(ShippedSkin, EveryImageIsPackedAsAPngAndTheAnimationsAreThere) {
    ASSERT_FALSE(manager.Images().empty());
    for (const SkinImageEntry& image : manager.Images()) {
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(manager.OpenEntry(image.info.id, data)) << WideToUtf8(image.info.id);
        ASSERT_GE(data.size(), 8u);
        EXPECT_EQ(data[1], 'P');
        // Each image's file is named after it, but for the reset pictures,
        // whose files keep the names the maker's pictures have always had.
        const std::map<std::wstring, std::wstring> renamed = {{L"kvm_reset_pic", L"kvm_reset.png"},
                                                              {L"vbx_reset_pic", L"vbx_reset.png"},
                                                              {L"wkq_reset_pic", L"wkq_reset.png"},
                                                              {L"rtz_reset_pic", L"rtz_reset.png"},
                                                              {L"reset_pic", L"rtz_reset.png"}};
        const auto named = renamed.find(image.info.id);
        EXPECT_EQ(image.info.file, named != renamed.end() ? named->second : image.info.id + L".png");
    }
    for (const wchar_t* gif : {L"found_gif", L"wait_gif", L"wifi_loading_gif"}) {
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(manager.OpenEntry(gif, data)) << WideToUtf8(gif);
        EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "GIF8");
    }
}

TEST_F(ShippedSkin, ResourcesAndTheChineseLanguage) {
    EXPECT_EQ(manager.ParseColor(L"white"), MakeRgb(255, 255, 255));
    EXPECT_EQ(manager.ParseColor(L"accent"), MakeRgb(38, 133, 227));
    for (const wchar_t* font : {L"songti.12", L"songti.14", L"tab_focus"}) {
        EXPECT_NE(manager.FindFont(font), nullptr) << WideToUtf8(font);
    }
    EXPECT_EQ(manager.FindFontEntry(L"tab_focus")->desc.bold, 1);
    EXPECT_NE(manager.FindCursor(L"hand"), nullptr);  // no cursor file ships: the system hand

    // The test runs under a chosen system language; make sure it took.
    if (const char* want = std::getenv("FENDREL_EXPECT_LANGID")) {
        ASSERT_EQ(skinplat::SystemLanguageId(), static_cast<unsigned>(std::atoi(want)));
    }
    const SkinLanguage& zh = manager.GetLanguages().at(L"简体中文");
    EXPECT_EQ(zh.id, L"2052");
    EXPECT_EQ(zh.value, L"chs");
    EXPECT_EQ(zh.items.size(), 140u);
    EXPECT_EQ(zh.items.at(L"ufound_message"), L"Oh～啥都没发现");
    EXPECT_EQ(zh.items.at(L"pwdchg_message_new_1"), L"请输入MAC地址（格式为00:11:22:33:44:55）：");
    EXPECT_EQ(zh.items.at(L"about_version"), L"Fendrel 2.2.0.20725");
    if (skinplat::SystemLanguageId() == 2052) {
        EXPECT_EQ(manager.ResolveText(L"@main_title"), L"Fendrel");
        EXPECT_EQ(manager.ResolveText(L"@list_stauts"), L"状态");
    } else if (skinplat::SystemLanguageId() == 1033) {
        // The skin has no English table: its only language stands in rather
        // than every text coming out empty.
        EXPECT_EQ(manager.GetCurrentLanguageName(), L"简体中文");
        EXPECT_EQ(manager.ResolveText(L"@main_title"), L"Fendrel");
        EXPECT_EQ(manager.ResolveText(L"@list_stauts"), L"状态");
    }
}

}  // namespace
