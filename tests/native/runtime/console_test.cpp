// Text on its way to an appliance, in the system code page.
#include "runtime/Console.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(SystemText, MalformedUtf8IsRefusedAndLeavesTheOutputAlone) {
    const char* const cases[] = {
        "\xff",                 // never a UTF-8 byte
        "abc\x80",              // a continuation byte without a lead
        "\xe5\xaf",             // cut short
        "\xe5\xaf" "a",         // cut short inside the text
        "\xc0\xaf",             // overlong "/"
        "\xe0\x80\xaf",         // overlong "/"
        "\xed\xa0\x80",         // a surrogate
        "\xf4\x90\x80\x80",     // past U+10FFFF
    };
    for (const char* text : cases) {
        std::string out = "before";
        EXPECT_FALSE(sys::utf8ToSystemText(text, out)) << testing::PrintToString(text);
        EXPECT_EQ(out, "before") << testing::PrintToString(text);
    }
}

TEST(SystemText, AsciiPassesUnchanged) {
    std::string out = "before";
    ASSERT_TRUE(sys::utf8ToSystemText("office2024 !~", out));
    EXPECT_EQ(out, "office2024 !~");
    ASSERT_TRUE(sys::utf8ToSystemText("", out));
    EXPECT_EQ(out, "");
}

TEST(SystemText, WiderCharactersInTheCodePage) {
    std::string out;
#ifdef _WIN32
    if (GetACP() != 936) GTEST_SKIP() << "the expected bytes are code page 936's; this system has " << GetACP();
    ASSERT_TRUE(sys::utf8ToSystemText("密码ab", out));
    EXPECT_EQ(out, "\xc3\xdc\xc2\xeb" "ab");
    // Not in the code page: it would go out as '?'.
    out = "before";
    EXPECT_FALSE(sys::utf8ToSystemText("ab\xf0\x9f\x98\x80", out));
    EXPECT_EQ(out, "before");
#else
    // The system text is UTF-8 here: any valid text is itself.
    for (const char* text : {"密码ab", "ab\xf0\x9f\x98\x80", "\xc2\x80\xef\xbf\xbf"}) {
        ASSERT_TRUE(sys::utf8ToSystemText(text, out)) << text;
        EXPECT_EQ(out, text);
    }
#endif
}
