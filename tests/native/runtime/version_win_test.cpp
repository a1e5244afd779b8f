// Version resources read back from real Windows programs.
#include "runtime/FileVersionInfo.h"

#include "version_expect.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A program built beside this one.
std::wstring sibling(const wchar_t* name) {
    wchar_t self[MAX_PATH * 4];
    // A null module means the running program. The result is the length without the terminator, so
    // it can size the string directly.
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring path(self, n);
    // The + 1 keeps the separator in the prefix. With no separator, npos + 1 wraps to 0 and the
    // bare name is returned.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

TEST(FileVersionInfoWin, ReadsTheBuildsResourceOfThisProgram) {
    CFileVersionInfo info;
    // 1033 is 0x0409, US English, the language this program's strings are stored under.
    ASSERT_TRUE(info.CreateFromModule(nullptr, 1033));
    EXPECT_EQ(info.GetProductName(), L"Fendrel");
    EXPECT_EQ(info.GetCompanyName(), EXPECTED_COMPANY);
    EXPECT_EQ(info.GetLegalCopyright(), EXPECTED_COPYRIGHT);
    EXPECT_EQ(info.GetProductVersion(), EXPECTED_VERSION);
    EXPECT_EQ(info.GetFileVersion(), EXPECTED_VERSION);
    EXPECT_EQ(info.GetFileDescription(), L"Fendrel runtime version tests");
    EXPECT_EQ(info.GetOriginalFileName(), L"runtime_version_tests.exe");
    EXPECT_EQ(info.GetInternalName(), L"runtime_version_tests");
    EXPECT_TRUE(info.GetComments().empty());
    // The fixed signature of a Windows version block, which shows that the binary part was read as
    // well as the strings.
    EXPECT_EQ(info.GetFixedInfo().signature, 0xFEEF04BDu);
    EXPECT_EQ(info.GetFixedInfo().fileVersionMS, EXPECTED_VERSION_MS);

    // Chinese asked for, English only offered: English by the fallback rule.
    CFileVersionInfo zh;
    // 2052 is 0x0804, so neither the exact nor the primary language matches.
    ASSERT_TRUE(zh.CreateFromModule(nullptr, 2052));
    EXPECT_EQ(zh.GetProductName(), L"Fendrel");
}

// The sibling offers a language that neither matches 1033 nor is a fallback, so the strings come
// from its one table.
TEST(FileVersionInfoWin, OnlyTranslationIsUsedWhenNoneMatches) {
    CFileVersionInfo info;
    ASSERT_TRUE(info.CreateFromFile(sibling(L"runtime_version_zh.exe"), 1033));
    EXPECT_EQ(info.GetProductName(), L"\u63a2\u9488");
    EXPECT_EQ(info.GetCompanyName(), L"\u63a2\u9488\u516c\u53f8");
    EXPECT_EQ(info.GetProductVersion(), L"3.4.5.6");
    // A string the resource lacks reads as empty, although the read as a whole succeeded.
    EXPECT_TRUE(info.GetFileDescription().empty());
    // Two version numbers share one 32-bit value, the first in the high half: 3.4 gives 0x00030004
    // and 5.6 gives 0x00050006.
    EXPECT_EQ(info.GetFixedInfo().fileVersionMS, (3u << 16) | 4u);
    EXPECT_EQ(info.GetFixedInfo().fileVersionLS, (5u << 16) | 6u);
}

TEST(FileVersionInfoWin, ProgramWithoutResourceGivesFalseAndNothing) {
    CFileVersionInfo info;
    ASSERT_TRUE(info.CreateFromModule(nullptr, 1033));  // filled first: a failed read must empty it
    EXPECT_FALSE(info.CreateFromFile(sibling(L"runtime_version_none.exe"), 1033));
    EXPECT_TRUE(info.GetProductName().empty());
    EXPECT_TRUE(info.GetCompanyName().empty());
    EXPECT_TRUE(info.GetLegalCopyright().empty());
    EXPECT_EQ(info.GetFixedInfo().signature, 0u);
    EXPECT_FALSE(info.CreateFromFile(sibling(L"no-such-program.exe"), 1033));
}

}  // namespace
