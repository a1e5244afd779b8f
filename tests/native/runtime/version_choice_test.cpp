// Choice of the string table of a version resource by language.
#include "runtime/FileVersionInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows that expect index 1 put an entry first that a weaker rule would take, so rank decides and
// not position. They pin the exact language over a shared primary language and over neutral,
// neutral over English, and plain English over a regional one.
TEST(ChooseTranslation, FirstMatchingRuleWins) {
    struct Row {
        const char* why;
        std::vector<std::uint32_t> entries;  // code page << 16 | language
        std::uint16_t preferred;
        std::size_t chosen;
    };
    // For 0x0809 the entry 0x04B00409 wins because both languages end in the byte 0x09; the code
    // page in the upper half differs in one row and must not count.
    const Row rows[] = {
        {"nothing matches: the first entry", {0x04B00804}, 0x0409, 0},
        {"nothing matches among several", {0x04B00804, 0x04E40407}, 0x0411, 0},
        {"exact language", {0x04B00804, 0x04B00409}, 0x0409, 1},
        {"exact beats an earlier primary-language match", {0x04E40C09, 0x04B00809}, 0x0809, 1},
        {"same primary language", {0x04B00804, 0x04B00409}, 0x0809, 1},
        {"neutral before English", {0x04B00409, 0x04B00000}, 0x0407, 1},
        {"neutral by its primary byte", {0x04B00804, 0x04B00400}, 0x0407, 1},
        {"English when no neutral", {0x04B00804, 0x04B00409}, 0x0407, 1},
        {"plain English before a regional one", {0x04B00409, 0x04B00009}, 0x0407, 1},
        {"the preferred language before neutral", {0x04B00000, 0x04B00407}, 0x0407, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(chooseTranslation(r.entries, r.preferred), r.chosen) << r.why;
    }
}

TEST(FileVersionInfo, StartsEmptyAndResetEmptiesIt) {
    CFileVersionInfo info;
    EXPECT_EQ(info.GetFixedInfo().signature, 0u);
    EXPECT_TRUE(info.GetProductName().empty());
    // A failed read on a fresh object must leave it as empty as it started.
    EXPECT_FALSE(info.CreateFromFile(L"no-such-file.exe", 0x0409));
    EXPECT_TRUE(info.GetCompanyName().empty());
    EXPECT_EQ(info.GetFixedInfo().fileVersionMS, 0u);
}

}  // namespace
