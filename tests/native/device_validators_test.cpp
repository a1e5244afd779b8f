#include "device/Validators.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* text;
    bool valid;
};

TEST(Validators, DottedQuad) {
    const Pair cases[] = {
        {"192.168.1.1", true},  {"0.0.0.0", true},       {"255.255.255.255", true}, {"1..2.3", true},
        {"...", true},          {"001.002.003.004", true}, {"256.1.1.1", false},     {"1.2.3", false},
        {"1.2.3.4.5", false},   {"", false},             {"1.2.3.a", false},        {" 1.2.3.4", false},
        {"1234.1.1.1", false},  {"0000000000001...", false},
    };
    for (const Pair& c : cases) EXPECT_EQ(IsDottedQuad(c.text), c.valid) << c.text;
}

TEST(Validators, SplitDottedQuad) {
    // The parts start as "x" to show that empty ones are written as empty and not left alone.
    std::array<std::string, 4> p{"x", "x", "x", "x"};
    ASSERT_TRUE(SplitDottedQuad("10.77..", p));
    EXPECT_EQ(p, (std::array<std::string, 4>{"10", "77", "", ""}));
    std::array<std::string, 4> untouched{"a", "b", "c", "d"};
    // Empty parts are accepted at the end but not at the start, and a refused text leaves the
    // output as it was.
    EXPECT_FALSE(SplitDottedQuad(".1.2.3", untouched));
    EXPECT_FALSE(SplitDottedQuad("1.2.3", untouched));
    EXPECT_EQ(untouched[0], "a");
}

TEST(Validators, MacSerialPort) {
    const Pair macs[] = {{"00:11:22:aa:BB:ff", true}, {"00-11-22-33-44-55", false}, {"00:11:22:33:44", false},
                         {"00:11:22:33:44:5g", false}, {"00:11:22:33:44:55 ", false}};
    for (const Pair& c : macs) EXPECT_EQ(IsMacAddress(c.text), c.valid) << c.text;
    const Pair sns[] = {{"202612150001", true}, {"20261215000", false}, {"2026121500011", false}, {"20261215000a", false}};
    for (const Pair& c : sns) EXPECT_EQ(IsSerialNumber(c.text), c.valid) << c.text;
    const Pair ports[] = {{"1", true},      {"65535", true}, {"65536", false}, {"0", false},
                          {"080", false},   {"-1", false},   {"", false},      {"18446744073709617152", false}};
    for (const Pair& c : ports) EXPECT_EQ(IsPortNumber(c.text), c.valid) << c.text;
}

TEST(Validators, HostOrIp) {
    const Pair cases[] = {
        {"10.77.0.1", true},
        {"sdk.example.com", true},
        {"http://sdk.example.com:8080", true},
        {"https://www.example.com/path/file.json", false},  // a path is one "/name.ext" step each
        {"https://www.example.com/file.json", true},
        {"localhost", false},  // no dot
        {"a.b", true},
        {"256.1.1.1", true},   // not an address, but a valid host name of digits
        {"-bad.example.com", false},
        {"", false},
        {"exa mple.com", false},
    };
    for (const Pair& c : cases) EXPECT_EQ(IsHostOrIp(c.text), c.valid) << c.text;
    EXPECT_FALSE(IsHostOrIp(std::string(300, 'a') + ".com"));
}

}  // namespace
