// One run of fendrelctl speaks one language: every text it prints comes from
// the tables, and each table's texts are in its own language, so a Chinese
// run prints no English sentence and an English run no Chinese.
#include "fendrelctl_keys.h"
#include "runtime/Texts.h"
#include "runtime/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

bool hasChinese(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t c;
        if (nextUtf8(text, at, c) &&
            ((c >= 0x3000 && c <= 0x303F) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)))
            return true;
    }
    return false;
}

const texts::Row* rowOf(std::string_view key) {
    for (const texts::Row* r = texts::tableBegin(); r != texts::tableEnd(); ++r)
        if (key == r->key) return r;
    return nullptr;
}

TEST(FendrelctlLanguage, EveryTextItPrintsIsInTheRunsLanguage) {
    int checked = 0;
    for (const char* quoted : kFendrelctlKeys) {
        const std::string key(quoted);
        const texts::Row* row = rowOf(key);
        // A snake_case literal that is no text: a field name, say.
        if (row == nullptr) continue;
        ++checked;
        EXPECT_TRUE(hasChinese(row->chinese)) << key << ": " << row->chinese;
        EXPECT_FALSE(hasChinese(row->english)) << key << ": " << row->english;
        EXPECT_NE(std::string_view(row->english), "") << key;
    }
    // fendrelctl's own words and the ones it shares with the windows.
    EXPECT_GT(checked, 80);
}

TEST(FendrelctlLanguage, ItsOwnWordsAreInBothTablesAndItsCodeNamesThemAll) {
    for (const texts::Row* r = texts::tableBegin(); r != texts::tableEnd(); ++r) {
        const std::string_view key = r->key;
        if (key.rfind("ctl_", 0) != 0) continue;
        EXPECT_TRUE(hasChinese(r->chinese)) << key;
        EXPECT_FALSE(hasChinese(r->english)) << key;
        bool named = false;
        for (const char* quoted : kFendrelctlKeys) named = named || key == quoted;
        EXPECT_TRUE(named) << key << " is in the tables but fendrelctl never prints it";
    }
}

}  // namespace
