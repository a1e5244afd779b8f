// The skin as the build packs it: its entries, tables and texts.
#include "runtime/Texts.h"
#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/skin/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace QuorUI;

namespace {

// Each test gets its own manager with the package freshly loaded. The assertion in SetUp stops a
// test whose package did not load, so the bodies can look things up without checking again. No
// object factory is set, so these tests look at tables and entries, not at built controls.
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
        // The size check comes first and aborts, so the index below is within the data. A PNG file
        // has the letter P as its second byte.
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
        // The first four bytes are the same in both GIF versions, GIF87a and GIF89a, so either is
        // accepted.
        EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "GIF8");
    }
}

TEST_F(ShippedSkin, ResourcesAndTheLanguages) {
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
    // The tables are read by name and do not depend on the current language, so these checks hold
    // on every system. The ResolveText checks further down do depend on it and run only for ids
    // 2052 and 1033.
    const SkinLanguage& zh = manager.GetLanguages().at(L"简体中文");
    EXPECT_EQ(zh.id, L"2052");
    EXPECT_EQ(zh.value, L"chs");
    EXPECT_EQ(zh.items.at(L"ufound_message"), L"Oh～啥都没发现");
    EXPECT_EQ(zh.items.at(L"pwdchg_message_new_1"), L"请输入MAC地址（格式为00:11:22:33:44:55）：");
    EXPECT_EQ(zh.items.at(L"about_version"), L"Fendrel 2.2.0.20725");
    if (skinplat::SystemLanguageId() == 2052) {
        EXPECT_EQ(manager.ResolveText(L"@main_title"), L"Fendrel");
        EXPECT_EQ(manager.ResolveText(L"@list_stauts"), L"状态");
    } else if (skinplat::SystemLanguageId() == 1033) {
        EXPECT_EQ(manager.GetCurrentLanguageName(), L"English");
        EXPECT_EQ(manager.ResolveText(L"@main_title"), L"Fendrel");
        EXPECT_EQ(manager.ResolveText(L"@list_stauts"), L"Status");
    }
}

// The user's choice wins over the system's language, either way.
TEST(ShippedSkinChoice, TheChosenTableIsCurrent) {
    const struct {
        SkinLanguageChoice choice;
        const wchar_t* name;
        const wchar_t* status;
    } cases[] = {{SkinLanguageChoice::Chinese, L"简体中文", L"状态"},
                 {SkinLanguageChoice::English, L"English", L"Status"}};
    for (const auto& c : cases) {
        CSkinManager manager;
        manager.SetLanguageChoice(c.choice);
        ASSERT_TRUE(LoadShippedSkin(manager));
        EXPECT_EQ(manager.GetCurrentLanguageName(), c.name);
        EXPECT_EQ(manager.ResolveText(L"@list_stauts"), c.status);
    }
}

// Sorted, because a translation may name its arguments in another order. Duplicates stay in the
// list, so differing counts are noticed too.
std::vector<std::string> SortedArguments(const std::wstring& text) {
    std::vector<std::string> names = texts::argumentsOf(WideToUtf8(text));
    std::sort(names.begin(), names.end());
    return names;
}

// Every text is in both tables, with the same arguments, and the table the
// programs carry (runtime/Texts.h) is the skin's.
TEST_F(ShippedSkin, BothLanguagesHoldTheSameTextsAndArguments) {
    const SkinLanguage& zh = manager.GetLanguages().at(L"简体中文");
    const SkinLanguage& en = manager.GetLanguages().at(L"English");
    EXPECT_EQ(en.id, L"1033");
    // Runs the comparison in both directions: a single pass would miss the keys that exist only in
    // the other table. Pointers keep the tables from being copied.
    for (const auto& [one, other] : {std::pair{&zh, &en}, std::pair{&en, &zh}}) {
        for (const auto& [key, text] : one->items) {
            const auto match = other->items.find(key);
            if (match == other->items.end()) {
                // Reported without aborting, so one run lists every key that lacks its
                // translation.
                ADD_FAILURE() << WideToUtf8(key) << " is in " << WideToUtf8(one->name) << " only";
                continue;
            }
            EXPECT_EQ(SortedArguments(text), SortedArguments(match->second)) << WideToUtf8(key);
            // An empty text is accepted only when it is empty in both languages, which catches an
            // entry left untranslated.
            EXPECT_EQ(text.empty(), match->second.empty()) << WideToUtf8(key);
        }
    }
    std::size_t rows = 0;
    for (const texts::Row* row = texts::tableBegin(); row != texts::tableEnd(); ++row, ++rows) {
        const std::wstring key = Utf8ToWide(row->key);
        // Aborts on a missing key, because the at calls below would throw.
        ASSERT_TRUE(zh.items.count(key) && en.items.count(key)) << row->key;
        EXPECT_EQ(Utf8ToWide(row->chinese), zh.items.at(key)) << row->key;
        EXPECT_EQ(Utf8ToWide(row->english), en.items.at(key)) << row->key;
    }
    // Each row was found in the skin, so with no key repeated among the rows, equal counts mean
    // the skin has no text that the programs' table lacks.
    EXPECT_EQ(rows, zh.items.size());
}

}  // namespace
