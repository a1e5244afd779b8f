// Tables for spreadsheets besides fendrelctl's CSV (tests/native/fendrelctl):
// the tab-separated text of the clipboard, and the appliance row both write.
#include <gtest/gtest.h>

#include "runtime/ConfigIni.h"
#include "runtime/Csv.h"

TEST(TabSeparated, OneLineARowWithTheFormulaGuardAndNoBreaksInside) {
    EXPECT_EQ(tabSeparatedText({{"TYPE", "SN"}, {"Corvel盒子", "- -"}}), "TYPE\tSN\r\nCorvel盒子\t- -\r\n");
    // A field's own tab or line break would make another cell or row.
    EXPECT_EQ(tabSeparatedText({{"a\tb", "two\r\nlines"}}), "a b\ttwo  lines\r\n");
    // What a spreadsheet would run stays text, as in CSV; no quoting.
    EXPECT_EQ(tabSeparatedText({{"=HYPERLINK(\"x\")", "-60", "@x"}}), "'=HYPERLINK(\"x\")\t-60\t'@x\r\n");
    EXPECT_EQ(tabSeparatedText({{"bad\xFF"}}), "bad\xEF\xBF\xBD\r\n");
    EXPECT_EQ(tabSeparatedText({}), "");
}

TEST(ConfigIniKeys, SectionsAndKeysInAnyCaseMissingOnesEmpty) {
    const ConfigIni ini("[Main]\nName = value \nNUMBER=0x1F\nBad=12x\n[LINKS]\nURL=https://a.example/\n");
    EXPECT_EQ(ini.Text("MAIN", "name"), "value");
    EXPECT_EQ(ini.Integer("main", "number"), 31);
    EXPECT_EQ(ini.Integer("MAIN", "BAD"), std::nullopt);
    EXPECT_EQ(ini.Text("LINKS", "URL"), "https://a.example/");
    EXPECT_EQ(ini.Text("MAIN", "missing"), "");
    EXPECT_EQ(ini.Text("NONE", "URL"), "");
    EXPECT_EQ(ConfigIni("").Text("MAIN", "name"), "");
}
