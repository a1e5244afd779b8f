// Texts from appliances on their way out: escaped for the terminal, valid
// UTF-8 for JSON and CSV, in every output kind.
#include "tools/fendrelctl/Csv.h"
#include "tools/fendrelctl/OutsideText.h"
#include "tools/fendrelctl/TextTable.h"
#include "tools/fendrelctl/Watch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";

const struct {
    std::string text;      // as an appliance sent it
    std::string terminal;  // as a table or a watch line shows it
    std::string utf8;      // as JSON and CSV carry it
} kNasty[] = {
    {"10.77.0.1\x1b[2J", "10.77.0.1\\x1b[2J", "10.77.0.1\x1b[2J"},
    {"V1\r\n2026-12-15 20:31:02  gone", "V1\\x0d\\x0a2026-12-15 20:31:02  gone", "V1\r\n2026-12-15 20:31:02  gone"},
    {"a\tb\x07\x7f", "a\\x09b\\x07\\x7f", "a\tb\x07\x7f"},
    {"nul\0here"s, "nul\\x00here", "nul\0here"s},
    // C1 controls: CSI as a character, and as the lone byte a Latin-1 terminal takes for one.
    {"\xc2\x9b" "31m", "\\x9b31m", "\xc2\x9b" "31m"},
    {"\x9b" "31m", "\\x9b31m", kReplacement + "31m"},
    // Not UTF-8: "办公室" in GBK (whose middle bytes happen to be a UTF-8 character), cut
    // sequences, overlong forms, surrogates, past U+10FFFF.
    {"\xb0\xec\xb9\xab\xca\xd2", "\\xb0\xec\xb9\xab\\xca\\xd2", kReplacement + "\xec\xb9\xab" + kReplacement + kReplacement},
    {"ab\xe5\xaf", "ab\\xe5\\xaf", "ab" + kReplacement + kReplacement},
    {"\xe5\xaf" "c", "\\xe5\\xafc", kReplacement + kReplacement + "c"},
    {"\xc0\xaf", "\\xc0\\xaf", kReplacement + kReplacement},
    {"\xed\xa0\x80", "\\xed\\xa0\\x80", kReplacement + kReplacement + kReplacement},
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", kReplacement + kReplacement + kReplacement + kReplacement},
    // Left alone: Chinese, accents, a no-break space (just past C1), an emoji, U+FFFD itself.
    {"办公室-5G é\xc2\xa0\xf0\x9f\x98\x80\xef\xbf\xbd", "办公室-5G é\xc2\xa0\xf0\x9f\x98\x80\xef\xbf\xbd",
     "办公室-5G é\xc2\xa0\xf0\x9f\x98\x80\xef\xbf\xbd"},
};

std::string parsedJsonString(const std::string& json, const char* key) {
    Json::Value v;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(json.data(), json.data() + json.size(), &v, &errors)) << errors;
    return v[key][0].asString();
}

}  // namespace

TEST(OutsideText, EveryOutputKindShowsNastyTextSafely) {
    for (const auto& c : kNasty) {
        const std::string shown = testing::PrintToString(c.text);
        EXPECT_EQ(terminalText(c.text), c.terminal) << shown;
        EXPECT_EQ(validUtf8(c.text), c.utf8) << shown;

        TextTable table({"SSID"});
        table.addRow({c.text});
        EXPECT_EQ(table.render(), "SSID\n" + c.terminal + "\n") << shown;

        const std::string csv = csvText({{c.text}});
        EXPECT_EQ(validUtf8(csv), csv) << shown;
        EXPECT_NE(csv.find(c.utf8), std::string::npos) << shown;

        // Strings at any depth; on one line the line breaks stay escaped.
        Json::Value v;
        v["ssids"].append(c.text);
        for (const bool oneLine : {false, true}) {
            const std::string json = jsonText(v, oneLine);
            EXPECT_EQ(validUtf8(json), json) << shown;
            EXPECT_EQ(parsedJsonString(json, "ssids"), c.utf8) << shown;
            if (oneLine) {
                EXPECT_EQ(json.find('\n'), std::string::npos) << shown;
            }
        }
    }
}

TEST(OutsideText, MultiLineTextKeepsOnlyItsLineFeeds) {
    EXPECT_EQ(terminalText("line 1\nline 2\r\n\x1b[1A", true), "line 1\nline 2\\x0d\n\\x1b[1A");
}

TEST(OutsideText, TableColumnsAreAsWideAsTheEscapedCells) {
    TextTable table({"IP", "MAC"});
    table.addRow({"1.2.3.4\x1b", "02-7a"});
    table.addRow({"办公室", "02-7b"});
    EXPECT_EQ(table.render(),
              "IP           MAC\n"
              "1.2.3.4\\x1b  02-7a\n"
              "办公室       02-7b\n");
}

// A version and an IP that would print a line of their own, or clear the screen.
TEST(OutsideText, AWatchLineStaysOneLine) {
    DeviceRecord r;
    const char ip[] = "10.77.1.1\x1b[2K\r";
    const char version[] = "V1\n2026 gone x";
    std::memcpy(r.data() + record_field::Sn, "301900000001", 12);
    std::memcpy(r.data() + record_field::Ip, ip, sizeof ip - 1);
    std::memcpy(r.data() + record_field::Version, version, sizeof version - 1);
    std::memcpy(r.data() + record_field::Family, "ds1", 3);
    r[record_field::State] = 1;

    const WatchEvent changed{WatchEvent::Changed, {r, {"10.77.0.1"}}, "在线", "10.77.1.2\x1b]0;x\x07"};
    const std::string line = watchLine(changed, "2026-12-15 20:31:02");
    for (unsigned char c : line) EXPECT_GE(c, 0x20) << line;
    EXPECT_NE(line.find("10.77.1.1\\x1b[2K\\x0d"), std::string::npos) << line;
    EXPECT_NE(line.find("V1\\x0a2026 gone x"), std::string::npos) << line;
    EXPECT_NE(line.find("（原IP 10.77.1.2\\x1b]0;x\\x07）"), std::string::npos) << line;
    EXPECT_EQ(line.rfind("2026-12-15 20:31:02  changed  ", 0), 0u) << line;
}

TEST(OutsideText, CsvOnATerminalLosesItsFieldsControlCharacters) {
    const auto controlsIn = [](std::string_view csv) {
        std::size_t count = 0;
        for (std::size_t at = 0; at < csv.size();) {
            char32_t c;
            nextUtf8(csv, at, c);
            count += c < 0x20 || (c >= 0x7F && c <= 0x9F);
        }
        return count;
    };
    for (const auto& c : kNasty) {
        const std::string shown = testing::PrintToString(c.text);
        // One record: its CRLF is the only control character left.
        EXPECT_EQ(controlsIn(csvOutput({{c.text}}, true)), 2u) << shown;
        // A pipe or a file gets the field as the CSV writer makes it.
        EXPECT_EQ(csvOutput({{c.text}}, false), csvText({{c.text}})) << shown;
    }
    EXPECT_EQ(csvOutput({{"SSID", "SIGNAL"}, {"bad\x1b[2J\xc2\x9b" "31m,x", "-60 dBm"}}, true),
              "\xEF\xBB\xBFSSID,SIGNAL\r\n\"bad[2J31m,x\",-60 dBm\r\n");
}
