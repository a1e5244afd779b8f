// The language choice and the formats of runtime/Texts.h.
#include "runtime/Texts.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using texts::Language;

TEST(Texts, TheAskedLanguageWinsElseTheSystemsDecides) {
    const struct {
        const char* configured;
        bool systemIsChinese;
        Language expected;
    } cases[] = {
        {"", true, Language::Chinese},      {"", false, Language::English},      {"auto", true, Language::Chinese},
        {"AUTO", false, Language::English}, {"zh-CN", false, Language::Chinese}, {"ZH", false, Language::Chinese},
        {"en", true, Language::English},    {"en-US", true, Language::English},  {"english", true, Language::English},
        {"fr", true, Language::Chinese},    {"fr", false, Language::English},    {" en", true, Language::Chinese},
    };
    // Case is ignored and region suffixes are accepted, but spaces are not trimmed: " en" is as
    // unknown as "fr", so both leave the choice to the system.
    for (const auto& c : cases) {
        EXPECT_EQ(texts::choose(c.configured, c.systemIsChinese), c.expected)
            << c.configured << " " << c.systemIsChinese;
    }
    // No value means that no language was asked for, which is different from asking for one that
    // happens to match the system's.
    EXPECT_EQ(texts::parseChoice("auto"), std::nullopt);
}

TEST(Texts, LocaleNames) {
    // The name may carry a region and an encoding or be the bare language code.
    for (const char* zh : {"zh_CN.UTF-8", "zh_TW", "zh"}) EXPECT_TRUE(texts::localeNameIsChinese(zh)) << zh;
    for (const char* other : {"en_US.UTF-8", "C", "POSIX", "C.UTF-8", ""})
        EXPECT_FALSE(texts::localeNameIsChinese(other)) << other;
}

TEST(Texts, ArgumentsGoWhereTheTextNamesThem) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"设备{sn}重置成功！", "设备1234 5678 9012重置成功！"},
        {"Device {sn} was reset.", "Device 1234 5678 9012 was reset."},
        {"{n} of {n}", "3 of 3"},
        {"{{sn}} is literal", "{sn}} is literal"},
        {"an unknown {name} stays", "an unknown {name} stays"},
        {"unclosed {sn", "unclosed {sn"},
        {"", ""},
    };
    // A doubled opening brace gives one literal brace and the rest is copied unchanged, so
    // "{{sn}}" keeps both closing braces. Unknown names and unclosed braces stay as they are
    // instead of failing.
    for (const auto& c : cases) EXPECT_EQ(texts::fill(c.pattern, {{"sn", "1234 5678 9012"}, {"n", "3"}}), c.expected);
    // Names come back in the order of the text, and an escaped brace starts none.
    EXPECT_EQ(texts::argumentsOf("Showing {m} of {n}"), (std::vector<std::string>{"m", "n"}));
    EXPECT_TRUE(texts::argumentsOf("{{literal").empty());
}

TEST(Texts, TheSelectedLanguageIsRead) {
    // The selection is shared by the whole process, so each group of checks sets its language
    // first; Chinese stays selected after the test.
    texts::select(Language::English);
    EXPECT_EQ(texts::tr("state_online"), "Online");
    EXPECT_EQ(texts::format("reset_done", {{"sn", "X"}}), "Device X was reset.");
    EXPECT_STREQ(texts::code(texts::current()), "en");
    texts::select(Language::Chinese);
    EXPECT_EQ(texts::tr("state_online"), "在线");
    // A missing key comes back as its own text, so a gap in the table stays visible instead of
    // giving an empty string.
    EXPECT_EQ(texts::tr("no_such_text"), "no_such_text");
}

}  // namespace
