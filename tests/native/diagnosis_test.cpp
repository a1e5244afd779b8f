/*
 * Checks how the answer of a network diagnosis is turned into the text shown to the user, and how
 * the host to ask is cut out of an address text. A JSON list becomes a heading with one line per
 * finding, an empty list or null becomes the success message, and other text is shown unchanged.
 */
#include "net/rpc/Diagnosis.h"

#include <gtest/gtest.h>

namespace {

using diagnosis::RenderDiagnosisResult;
using diagnosis::ViewKind;

// Each cause ends with its own line break, so a finding without a cause still leaves a blank line.
TEST(DiagnosisView, ResultTexts) {
    const struct {
        const char* result;
        ViewKind kind;
        const char* shown;
    } cases[] = {
        {"[]", ViewKind::NoFaults, "诊断成功，无故障！"},
        {"null", ViewKind::NoFaults, "诊断成功，无故障！"},
        {R"([{"cause":"网关不可达","link":"1"},{"cause":"DNS无响应","link":"3"}])", ViewKind::Findings,
         "正在进行网络诊断...\r\n网关不可达\r\nDNS无响应\r\n"},
        {R"([{"link":"2"}])", ViewKind::Findings, "正在进行网络诊断...\r\n\r\n"},  // a finding without a cause
        {"the appliance says: no route", ViewKind::Verbatim, "the appliance says: no route"},
        {R"({"cause":"x"})", ViewKind::Verbatim, R"({"cause":"x"})"},  // JSON, but not a list
        {"// checked\n[]", ViewKind::NoFaults, "诊断成功，无故障！"},  // comments are allowed
    };
    for (const auto& c : cases) {
        const auto view = RenderDiagnosisResult(c.result);
        EXPECT_EQ(view.kind, c.kind) << c.result;
        EXPECT_EQ(view.text, c.shown) << c.result;
    }
}

TEST(DiagnosisView, FindingsKeepTheirLinks) {
    const auto view = RenderDiagnosisResult(R"([{"cause":"a","link":"4"},{"cause":5,"link":"1"}])");
    ASSERT_EQ(view.findings.size(), 2u);
    EXPECT_EQ(view.findings[0].link, "4");
    EXPECT_EQ(view.findings[1].cause, "5");  // numbers read as text
}

TEST(DiagnosisHost, EndsAtTheFirstLineFeed) {
    EXPECT_EQ(diagnosis::HostFromAddressText("10.77.10.21"), "10.77.10.21");
    EXPECT_EQ(diagnosis::HostFromAddressText("10.77.10.21\nrest"), "10.77.10.21");
    // The old content shows that a failed call empties the result, so a caller cannot take an
    // earlier answer for a new one.
    std::string result = "stale";
    EXPECT_FALSE(diagnosis::CallDiagnosisService("", result));
    EXPECT_TRUE(result.empty());
}

}  // namespace
