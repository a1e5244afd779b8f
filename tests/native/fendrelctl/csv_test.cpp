// The CSV writer: RFC 4180 quoting, and texts that a spreadsheet would run.
#include "tools/fendrelctl/Csv.h"

#include <gtest/gtest.h>

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"办公室", "办公室"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        // Would run in a spreadsheet: kept as text behind an apostrophe.
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-x", "'-x"},
        {"-1+cmd|' /C calc'!A0", "'-1+cmd|' /C calc'!A0"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        // Arithmetic behind a minus runs too.
        {"-1+1", "'-1+1"},
        {"- 1", "'- 1"},
        {"-1 +1", "'-1 +1"},
        {"-60 dBm+1", "'-60 dBm+1"},
        {"-1.", "'-1."},
        {"-", "'-"},
        // Numbers and our own "no SN" mark stay as they are.
        {"-60", "-60"},
        {"-60 dBm", "-60 dBm"},
        {"-0.5", "-0.5"},
        {"- -", "- -"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(Csv, TextStartsWithTheByteOrderMarkAndEndsRecordsWithCrLf) {
    EXPECT_EQ(csvText({{"SSID", "SIGNAL"}, {"a,b", "-60"}}), "\xEF\xBB\xBFSSID,SIGNAL\r\n\"a,b\",-60\r\n");
    EXPECT_EQ(csvText({}), "\xEF\xBB\xBF");
}
