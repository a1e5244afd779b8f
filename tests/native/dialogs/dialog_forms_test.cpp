// The dialogs' rules without windows: what a network test result reads as,
// the local control status and client command line, the message box's lines,
// the browser command line and the web links of config.ini.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBoxForm.h"
#include "dialogs/NetTestForm.h"
#include "dialogs/OpenUrl.h"
#include "dialogs/WebLinks.h"

using namespace fendrel;

namespace {

TEST(NetTestForm, ResultsFillTheirOwnLine) {
    struct Case {
        std::uint8_t bytes[3];
        bool lanShown;
        const wchar_t* lan;
        bool netHint;
        bool netShown;
        const wchar_t* net;
    } cases[] = {
        {{0, 1, 0}, true, L"连接成功", true, false, L""},  // LAN passed: the internet hint comes up
        {{0, 1, 1}, true, L"连接成功", true, false, L""},
        {{0, 0, 1}, true, L"连接失败", false, false, L""},  // LAN failed: no internet line
        {{1, 1, 0}, false, L"", false, true, L"连接失败"},  // about the internet: the LAN line keeps its hint
        {{2, 0, 1}, false, L"", false, true, L"连接成功"},
        {{0, 0, 0}, true, L"连接失败", false, false, L""},  // no reply: three zero bytes
    };
    for (const Case& c : cases) {
        const NetTestView v = NetTestViewOf(c.bytes);
        const std::string at =
            std::to_string(c.bytes[0]) + "," + std::to_string(c.bytes[1]) + "," + std::to_string(c.bytes[2]);
        EXPECT_EQ(v.lanResultShown, c.lanShown) << at;
        EXPECT_EQ(v.lanResult, c.lan) << at;
        EXPECT_EQ(v.netHintShown, c.netHint) << at;
        EXPECT_EQ(v.netResultShown, c.netShown) << at;
        EXPECT_EQ(v.netResult, c.net) << at;
    }
}

DeviceRecord KvmRecord(const char* ip, const char* text178) {
    DeviceRecord r;
    std::memcpy(r.data() + record_field::Ip, ip, std::strlen(ip));
    std::memcpy(r.data() + record_field::KvmId, text178, std::strlen(text178));
    return r;
}

LocalControlInfo Info(std::uint16_t port, const char* code, bool tf, bool usb) {
    LocalControlInfo i;
    i.port = port;
    i.code = code;
    i.tfCardOk = tf;
    i.usbOk = usb;
    return i;
}

TEST(LocalControlForm, StatusReadsUsbThenTf) {
    EXPECT_EQ(LocalControlStatus(Info(5555, "c0de1", true, false)), L"USB状态：异常，TF状态：正常");
    EXPECT_EQ(LocalControlStatus(Info(5555, "", false, true)), L"USB状态：正常，TF状态：异常");
}

TEST(LocalControlForm, ReadsTheReplyBytes) {
    // Port 0x15B3 = 5555; a five-byte code runs up to the TF byte.
    const std::uint8_t bytes[kLocalControlInfoSize] = {0x15, 0xB3, 'c', '0', 'd', 'e', '1', 1, 0, 0, 0, 0};
    const LocalControlInfo info = readLocalControlInfo(bytes);
    EXPECT_EQ(info.port, 5555);
    EXPECT_EQ(info.code, "c0de1");
    EXPECT_EQ(LocalControlStatus(info), L"USB状态：异常，TF状态：正常");
}

TEST(LocalControlForm, ClientCommandLine) {
    struct Case {
        const char* ip;
        const char* text178;
        const char* code;
        const char* expected;  // null: the client is not started
    } cases[] = {
        {"192.168.1.20", "k123456789", "c0de1",
         "./TarnwickClient.exe -fastcode 123456789 no c0de1 192.168.1.20:5555 192.168.1.20:5555"},
        // Not beginning with "k": an empty identifier, two blanks after -fastcode.
        {"192.168.1.20", "x123456789", "c0de1",
         "./TarnwickClient.exe -fastcode  no c0de1 192.168.1.20:5555 192.168.1.20:5555"},
        // The identifier ends at the first blank and has at most 19 characters.
        {"10.0.0.5", "k12345 tail", "ab", "./TarnwickClient.exe -fastcode 12345 no ab 10.0.0.5:5555 10.0.0.5:5555"},
        {"10.0.0.5", "k1234567890123456789012", "ab",
         "./TarnwickClient.exe -fastcode 1234567890123456789 no ab 10.0.0.5:5555 10.0.0.5:5555"},
        // Values that would change what the client is told start nothing.
        {"10.0.0.5", "k12\"34", "ab", nullptr},
        {"10.0.0.5", "k1234", "a b", nullptr},
        {"10.0.0.5", "k1234", "a\"b", nullptr},
        {"10.0.0.5", "k1234", "a\tb", nullptr},
        {"10.0.0.5",
         "k12\x01"
         "34",
         "ab", nullptr},
    };
    for (const Case& c : cases) {
        const auto line = LocalClientCommandLine(KvmRecord(c.ip, c.text178), Info(5555, c.code, true, true));
        if (c.expected == nullptr) {
            EXPECT_FALSE(line.has_value()) << c.text178 << " / " << c.code;
        } else {
            ASSERT_TRUE(line.has_value()) << c.text178;
            EXPECT_EQ(*line, c.expected);
        }
    }
}

TEST(LocalControlForm, TheLongestValuesFitTheLimit) {
    // The longest values a record and a reply can hold (identifier 19, code
    // 5, IP text 19, port 5 digits) still fit: the limit never cuts a line.
    const auto fits =
        LocalClientCommandLine(KvmRecord("255.255.255.255.255", "k1234567890123456789"), Info(65535, "abcde", 1, 1));
    ASSERT_TRUE(fits.has_value());
    EXPECT_LE(fits->size(), kLocalClientLineMax);
}

TEST(MessageBoxForm, LinesFillInOrderAndTheThirdIsOverwritten) {
    MessageLines lines;
    lines.Add(L"正在设置WiFi信息...", false);
    EXPECT_EQ(lines.shown, (std::array<bool, 3>{true, false, false}));
    lines.Add(L"等待连接完成...", true);
    lines.Add(L"连接失败，请重试", true);
    EXPECT_EQ(lines.shown, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(lines.text[2], L"连接失败，请重试");
    lines.Add(L"later", true);
    EXPECT_EQ(lines.text[2], L"later");
    EXPECT_EQ(lines.text[1], L"等待连接完成...");
    lines.Add(L"plain", false);
    EXPECT_EQ(lines.shown, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(lines.text[0], L"plain");
}

TEST(OpenUrlForm, BrowserCommandLineFromTheRegisteredCommand) {
    const std::wstring page = L"https://www.tarnwick.example/";
    struct Case {
        const wchar_t* registered;
        const wchar_t* expected;
    } cases[] = {
        {L"\"C:\\b\\browser.exe\" -osint -url \"%1\"",
         L"\"C:\\b\\browser.exe\" -osint -url  \"https://www.tarnwick.example/\""},
        {L"C:\\b\\browser.exe %1", L"C:\\b\\browser.exe  \"https://www.tarnwick.example/\""},
        // Without a placeholder the address follows a blank.
        {L"C:\\b\\browser.exe", L"C:\\b\\browser.exe \"https://www.tarnwick.example/\""},
    };
    for (const Case& c : cases) {
        const auto line = BrowserCommandLine(c.registered, page);
        ASSERT_TRUE(line.has_value()) << c.registered;
        EXPECT_EQ(*line, c.expected);
    }
    EXPECT_FALSE(BrowserCommandLine(L"b.exe %1", L"https://x.example/\" --evil").has_value());
    EXPECT_FALSE(BrowserCommandLine(L"b.exe %1", L"https://x.example/\n").has_value());
}

TEST(WebLinks, SettingsByKeyAndPlaceholderDefaults) {
    const WebLinks links = ReadWebLinks(
        "[LINKS]\nDEVICE_URL=https://d.example/\nROUTER_URL=https://r.example/\nHOME_URL=https://h.example/\n"
        "CONTACT_URL=https://c.example/\n");
    EXPECT_EQ(ManagementUrl(DeviceType::DdnsStick, links), "https://d.example/");
    EXPECT_EQ(ManagementUrl(DeviceType::DdnsBox, links), "https://d.example/");
    EXPECT_EQ(ManagementUrl(DeviceType::VpnRouter, links), "https://r.example/");
    for (DeviceType other : {DeviceType::PowerStick, DeviceType::Kvm, DeviceType::KvmHdmi}) {
        EXPECT_EQ(ManagementUrl(other, links), "");
    }
    EXPECT_EQ(links.home, "https://h.example/");
    EXPECT_EQ(ContactUrl(links), "https://c.example/about/contact.html");

    const WebLinks defaults = ReadWebLinks("[LOGGER]\nMASK=1\n");
    EXPECT_EQ(defaults.device, WebLinks{}.device);
    EXPECT_EQ(defaults.router, WebLinks{}.router);
    EXPECT_EQ(ContactUrl(defaults), WebLinks{}.contact + "/about/contact.html");
}

}  // namespace
