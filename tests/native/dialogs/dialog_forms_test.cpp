// The dialogs' rules without windows: what a network test result reads as,
// the local control status and client command line, the message box's lines,
// the browser command line and the web links of config.ini.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/DeviceRecord.h"
#include "device/ops/Operations.h"
#include "dialogs/BatchForm.h"
#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBoxForm.h"
#include "dialogs/NetTestForm.h"
#include "dialogs/OpenUrl.h"
#include "dialogs/ProvisionForm.h"
#include "dialogs/ResetForm.h"
#include "dialogs/SettingForm.h"
#include "dialogs/WebLinks.h"
#include "dialogs/WifiForm.h"
#include "shell/AppTexts.h"

using namespace fendrel;

namespace {

// The first byte says what the reply is about: 0 means the LAN, and both 1 and 2 mean the
// internet. The second byte is the LAN result and the third the internet result, and only the one
// the reply is about is read. So {0,1,1} reports just the LAN as connected, and {1,1,0} reports
// just the internet as failed.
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

// Copies both texts without a terminator and relies on the zeros of a fresh record to end them.
// The second text goes into the identifier field together with its leading "k".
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

// The status names USB first, while Info takes the TF flag first. Giving the two flags opposite
// values makes a swap visible.
TEST(LocalControlForm, StatusReadsUsbThenTf) {
    EXPECT_EQ(LocalControlStatus(Info(5555, "c0de1", true, false)), L"USB状态：异常，TF状态：正常");
    EXPECT_EQ(LocalControlStatus(Info(5555, "", false, true)), L"USB状态：正常，TF状态：异常");
}

TEST(LocalControlForm, ReadsTheReplyBytes) {
    // Port 0x15B3 = 5555; a five-byte code runs up to the TF byte.
    const std::uint8_t bytes[kLocalControlInfoSize] = {0x15, 0xB3, 'c', '0', 'd', 'e', '1', 1, 0, 0, 0, 0};
    // The port is stored high byte first: 0x15 * 256 + 0xB3 = 5376 + 179 = 5555. The code fills
    // bytes 2 to 6 and has no terminator at this length, so reading it must stop before byte 7,
    // the TF flag, or a character 1 would be added to it. The USB flag follows in byte 8.
    const LocalControlInfo info = readLocalControlInfo(bytes);
    EXPECT_EQ(info.port, 5555);
    EXPECT_EQ(info.code, "c0de1");
    EXPECT_EQ(LocalControlStatus(info), L"USB状态：异常，TF状态：正常");
}

// The command line is put together from two sources: identifier and IP address come from the
// device record, code and port from the local control reply. The address with its port is passed
// twice. A value holding a quote, a control character or, in the code, a blank yields no line,
// because it would shift or split the arguments that follow.
TEST(LocalControlForm, ClientCommandLine) {
    struct Case {
        const char* ip;
        // In the row with the control character the literal is split after \x01, since a hex
        // escape would otherwise take in the digits 3 and 4 behind it.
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
            // ASSERT and not EXPECT, because the next step reads the line and may not do so when
            // there is none.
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
    // By the format in the table above this line has 111 characters: 31 up to the identifier, 19
    // for the identifier, 4 for " no ", 5 for the code, and two addresses of 25 with a blank
    // before each.
    EXPECT_LE(fits->size(), kLocalClientLineMax);
}

// The second argument of Add says whether the text continues the lines already there. With false
// the box starts over and shows the first line only; with true the next line is filled, and once
// all three are in use the third is replaced.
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

// The placeholder goes together with any quotes around it, and the address arrives in quotes of
// its own after a blank. That explains the two blanks in the first two results: one stood before
// the placeholder in the registered command, the other comes with the address.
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
    // A quote inside the address would close the quoted argument early and turn "--evil" into an
    // option for the browser. Such an address gives no command line at all, and neither does one
    // with a line feed.
    EXPECT_FALSE(BrowserCommandLine(L"b.exe %1", L"https://x.example/\" --evil").has_value());
    EXPECT_FALSE(BrowserCommandLine(L"b.exe %1", L"https://x.example/\n").has_value());
}

TEST(WebLinks, SettingsByKeyAndPlaceholderDefaults) {
    const WebLinks links = ReadWebLinks(
        "[LINKS]\nDEVICE_URL=https://d.example/\nROUTER_URL=https://r.example/\nHOME_URL=https://h.example/\n"
        "CONTACT_URL=https://c.example/\n");
    // The two DDNS types share the device link, and the router has its own.
    EXPECT_EQ(ManagementUrl(DeviceType::DdnsStick, links), "https://d.example/");
    EXPECT_EQ(ManagementUrl(DeviceType::DdnsBox, links), "https://d.example/");
    EXPECT_EQ(ManagementUrl(DeviceType::VpnRouter, links), "https://r.example/");
    // The remaining types have no management page, which reads as an empty address and not as a
    // default one.
    for (DeviceType other : {DeviceType::PowerStick, DeviceType::Kvm, DeviceType::KvmHdmi}) {
        EXPECT_EQ(ManagementUrl(other, links), "");
    }
    EXPECT_EQ(links.home, "https://h.example/");
    // The configured address ends in a slash and the path begins with one, yet they must meet in a
    // single slash.
    EXPECT_EQ(ContactUrl(links), "https://c.example/about/contact.html");

    // This text has no LINKS section, so each link keeps its default. The expected values are
    // taken from a fresh WebLinks, and the test stays right when a default changes.
    const WebLinks defaults = ReadWebLinks("[LOGGER]\nMASK=1\n");
    EXPECT_EQ(defaults.device, WebLinks{}.device);
    EXPECT_EQ(defaults.router, WebLinks{}.router);
    EXPECT_EQ(ContactUrl(defaults), WebLinks{}.contact + "/about/contact.html");
}

// This check looks at digits, part length and range, and lets empty parts pass, so "1..2.3" is
// valid here. That the parts are filled in is demanded later by BuildWiredSave, where "255.255.0."
// is refused.
TEST(SettingForm, DottedQuads) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.20", true},    {"0.0.0.0", true},     {"255.255.255.255", true},
        {"010.001.000.009", true}, {"1..2.3", true},      {"...", true},
        {"256.1.1.1", false},      {"1.2.3", false},      {"1.2.3.4.5", false},
        {"1.2.3.a", false},        {"", false},           {"1.2.3.4 ", false},
        {"1000.1.1.1", false},     {"1.2.3.4444", false}, {"0000000000001.1.1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDottedQuad(c.text), c.valid) << c.text;
}

// An empty part is kept as an empty string, except that the first one must not be empty: "10..0."
// splits but ".1.2.3" does not.
TEST(SettingForm, SplitDottedQuad) {
    EXPECT_EQ(SplitDottedQuad("10.77.0.1"), (std::array<std::string, 4>{"10", "77", "0", "1"}));
    EXPECT_EQ(SplitDottedQuad("10..0."), (std::array<std::string, 4>{"10", "", "0", ""}));
    for (const char* bad : {"10.77.0", "1.2.3.4.5", ".1.2.3", ""}) EXPECT_FALSE(SplitDottedQuad(bad)) << bad;
}

// The order of the four texts (IP, mask, gateway, DNS) is also the numbering 0 to 3 that badGroup
// uses. A text that does not split, such as "x", leaves its group as it is in a fresh WiredInput,
// and the save then reports that group.
WiredInput StaticInput(const char* ip, const char* mask, const char* gw, const char* dns) {
    WiredInput in;
    in.dhcp = false;
    const char* texts[4] = {ip, mask, gw, dns};
    for (std::size_t g = 0; g < 4; ++g) {
        const auto parts = SplitDottedQuad(texts[g]);
        if (parts) in.parts[g] = *parts;
    }
    return in;
}

// Mask, gateway and DNS are fixed, so a test has to repeat exactly these values in its input to
// count as unchanged.
DeviceRecord WiredRecord(bool dhcp, const char* ip) {
    DeviceRecord r;
    r[record_field::Dhcp] = dhcp ? 1 : 0;
    const char* texts[4] = {ip, "255.255.0.0", "10.0.0.1", "10.0.0.1"};
    const std::size_t at[4] = {record_field::Ip, record_field::Mask, record_field::Gateway, record_field::Dns};
    for (std::size_t i = 0; i < 4; ++i) std::memcpy(r.data() + at[i], texts[i], std::strlen(texts[i]));
    return r;
}

TEST(SettingForm, WiredSaveChecksGroupsInOrderAndSendsTheSettings) {
    const DeviceRecord device = WiredRecord(false, "10.0.0.12");
    struct Case {
        WiredInput input;
        int badGroup;
    } cases[] = {
        {StaticInput("256.0.0.1", "255.255.0.0", "10.0.0.1", "10.0.0.1"), 0},
        {StaticInput("10.0.0.1", "255.255.0.", "10.0.0.1", "10.0.0.1"), 1},  // an empty part fails like a bad one
        {StaticInput("10.0.0.1", "255.255.0.0", "10.0.0.300", "1.1.1.1"), 2},
        {StaticInput("10.0.0.1", "255.255.0.0", "10.0.0.1", "1.1.1.1000"), 3},
        {StaticInput("256.0.0.1", "x", "x", "x"), 0},  // the first failing group only
        {StaticInput("10.0.0.1", "255.255.0.0", "10.0.0.1", "10.0.0.1"), -1},
    };
    // badGroup is the index of the first group that fails, or -1 when all four are usable.
    for (const Case& c : cases) EXPECT_EQ(BuildWiredSave(device, c.input).badGroup, c.badGroup);

    // 10.0.0.1 over 10.0.0.12 is a change, and the request carries it.
    const WiredSave save = BuildWiredSave(device, StaticInput("10.0.0.1", "255.255.0.0", "10.0.0.1", "10.0.0.1"));
    // The new address is the beginning of the old one. A comparison over the length of the new
    // text alone would find them equal and drop the change.
    EXPECT_FALSE(WiredUnchanged(device, save.job));
    // In the request, byte 7 is the DHCP flag, and the four texts follow from byte 8 in fields of
    // 20 bytes each: 8, 28, 48 and 68. These are not the offsets of the same settings in the
    // device record.
    EXPECT_EQ(save.job[7], 0);
    EXPECT_EQ(save.job.textAt(8, 20), "10.0.0.1");
    EXPECT_EQ(save.job.textAt(28, 20), "255.255.0.0");
    EXPECT_EQ(save.job.textAt(48, 20), "10.0.0.1");
    EXPECT_EQ(save.job.textAt(68, 20), "10.0.0.1");
    EXPECT_EQ(save.job.mac(), device.mac()) << "still addressed to the appliance";

    const WiredSave same = BuildWiredSave(device, StaticInput("10.0.0.12", "255.255.0.0", "10.0.0.1", "10.0.0.1"));
    EXPECT_TRUE(WiredUnchanged(device, same.job));
    // No address parts are filled in here: with DHCP chosen the input is usable without them.
    WiredInput dhcp;
    dhcp.dhcp = true;
    EXPECT_FALSE(WiredUnchanged(device, BuildWiredSave(device, dhcp).job)) << "static to DHCP is a change";
    EXPECT_EQ(BuildWiredSave(device, dhcp).job[7], 1);
}

TEST(SettingForm, ADhcpApplianceKeptOnDhcpIsUnchanged) {
    // The request's address fields are not the appliance's addresses (they
    // sit elsewhere in the record): keeping DHCP must not count as a change.
    DeviceRecord device = WiredRecord(true, "10.77.10.21");
    // The serial number lies in the record where the request keeps its flag and IP text. Comparing
    // the two at equal offsets would therefore see a difference that is none.
    std::memcpy(device.data() + record_field::Sn, "301900001234", 12);
    WiredInput dhcp;
    dhcp.dhcp = true;
    EXPECT_TRUE(WiredUnchanged(device, BuildWiredSave(device, dhcp).job));
    // The addresses are the very ones the record holds, so the switch from DHCP to static is by
    // itself the change.
    EXPECT_FALSE(WiredUnchanged(
        device, BuildWiredSave(device, StaticInput("10.77.10.21", "255.255.0.0", "10.0.0.1", "10.0.0.1")).job));
}

TEST(SettingForm, PageButtonsByTypeAndRestartPolls) {
    struct Case {
        DeviceType type;
        bool reset, wifi;
    } cases[] = {{DeviceType::PowerStick, false, false}, {DeviceType::DdnsBox, true, true},
                 {DeviceType::KvmHdmi, true, true},      {DeviceType::DdnsStick, true, false},
                 {DeviceType::Kvm, true, false},         {DeviceType::VpnRouter, true, false}};
    for (const Case& c : cases) {
        const PageButtons b = PageButtonsFor(c.type);
        EXPECT_EQ(b.reset, c.reset) << c.type;
        EXPECT_EQ(b.wifi, c.wifi) << c.type;
        // Without a WiFi button the reset button moves into its place. The flag follows the WiFi
        // button alone, so it is also set for the power stick, which has no reset button.
        EXPECT_EQ(b.resetInWifiPlace, !c.wifi) << c.type;
    }
    // The count starts at 1 because the first poll has already been made when PollAgain is asked.
    // With 1 as the answer it agrees to a further poll for counts 1 to 20 and refuses at 21. An
    // answer of 0 ends the polling at once.
    int polls = 1;
    while (PollAgain(1, polls)) ++polls;
    EXPECT_EQ(polls, 21) << "the 21st poll is the last";
    EXPECT_FALSE(PollAgain(0, 1)) << "up at once";
    EXPECT_TRUE(PollAgain(0xFF, 20)) << "no reply reads as not yet";
}

// The serial number is typed in three groups of four, which are compared with the twelve
// characters of the device. A group left empty is reported as Empty and not as Wrong, so the user
// can be told which of the two it is.
TEST(ResetForm, SnCompletionResultAndPictures) {
    EXPECT_EQ(CheckSn("1234", "5678", "9012", "123456789012"), SnCheck::Matches);
    EXPECT_EQ(CheckSn("1234", "5679", "9012", "123456789012"), SnCheck::Wrong);
    EXPECT_EQ(CheckSn("1234", "", "9012", "123456789012"), SnCheck::Empty);
    EXPECT_EQ(ResetResultText(L"1234", L"5678", L"9012", true), L"设备1234 5678 9012重置成功！");
    EXPECT_EQ(ResetResultText(L"1234", L"5678", L"9012", false), L"设备1234 5678 9012恢复出厂设置失败！");
    EXPECT_STREQ(ResetPictureFor(DeviceType::Kvm), L"kvm_reset_pic");
    EXPECT_STREQ(ResetPictureFor(DeviceType::KvmHdmi), L"kvm_reset_pic");
    EXPECT_STREQ(ResetPictureFor(DeviceType::DdnsBox), L"vbx_reset_pic");
    EXPECT_STREQ(ResetPictureFor(DeviceType::PowerStick), L"wkq_reset_pic");
    EXPECT_STREQ(ResetPictureFor(DeviceType::VpnRouter), L"rtz_reset_pic");
    EXPECT_STREQ(ResetPictureFor(DeviceType::DdnsStick), L"reset_pic");
}

TEST(ProvisionForm, IdentityChecksAndTheWrittenBytes) {
    DeviceRecord record;
    // The address contains a zero byte, so the length is given as 6; taking it with strlen would
    // stop after three bytes.
    std::memcpy(record.data() + 1, "\x02\x7a\x21\x00\x30\x01", 6);
    struct Case {
        const char* mac;
        const char* sn;
        const wchar_t* problem;
    } cases[] = {
        {"00:11:22:33:44:55", "12345678901", L"SN格式有误！"},
        {"00-11-22-33-44-55", "123456789012", L"MAC格式有误！"},
        {"", "", L"MAC格式有误！"},  // a list without unused lines leaves both empty
        {"AA:BB:CC:DD:EE:FF", "123456789012", L""},
    };
    for (const Case& c : cases) {
        DeviceRecord job;
        // The hardware address is checked before the serial number, which is why the row with both
        // empty reports the MAC problem.
        EXPECT_EQ(BuildIdentityWrite(record, c.mac, c.sn, job), c.problem) << c.mac << " " << c.sn;
        if (*c.problem == L'\0') {
            const std::uint8_t mac[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
            // The new address goes into bytes 7 to 12 and the new serial number follows from 13.
            // Bytes 1 to 6 keep the present address, by which the box still has to be reached.
            EXPECT_EQ(std::memcmp(job.data() + 7, mac, 6), 0);
            EXPECT_EQ(job.textAt(13, 20), "123456789012");
            EXPECT_EQ(job.mac(), record.mac()) << "addressed to the box itself";
        }
    }
}

// Only the Sdk mode looks at the typed fields, in the order host, port, DNS, and an empty DNS is
// allowed. With None the problem is empty as well, yet nothing is to be sent, so a caller has to
// look at the send flag and not just at the problem text.
TEST(ProvisionForm, ModeRequests) {
    const DeviceRecord record;
    struct Case {
        ModeChoice mode;
        const char* host;
        const char* port;
        const char* dns;
        const wchar_t* problem;
        bool send;
    } cases[] = {
        {ModeChoice::None, "", "", "", L"", false},
        {ModeChoice::Standard, "", "", "", L"", true},
        {ModeChoice::Lan, "", "", "", L"", true},
        {ModeChoice::Sdk, "localhost", "80", "", L"SDK域名或者IP格式错误！", false},
        {ModeChoice::Sdk, "192.168.1.256", "80", "", L"", true},  // not an address, but a host name
        {ModeChoice::Sdk, "sdk.tarnwick.example", "0", "", L"SDK端口错误！", false},
        {ModeChoice::Sdk, "sdk.tarnwick.example", "065535", "", L"SDK端口错误！", false},
        {ModeChoice::Sdk, "sdk.tarnwick.example", "65536", "", L"SDK端口错误！", false},
        {ModeChoice::Sdk, "sdk.tarnwick.example", "65535", "bad dns", L"DNS格式错误！", false},
        {ModeChoice::Sdk, "sdk.tarnwick.example", "65535", "", L"", true},
    };
    for (const Case& c : cases) {
        DeviceRecord job;
        // Starts as true so that the rows expecting false prove that the function clears it.
        bool send = true;
        EXPECT_EQ(BuildModeRequest(record, c.mode, c.host, c.port, c.dns, job, send), c.problem) << c.host << c.port;
        EXPECT_EQ(send, c.send) << c.host << " " << c.port;
    }
    DeviceRecord job;
    bool send = false;
    BuildModeRequest(record, ModeChoice::Sdk, "sdk.tarnwick.example", "65535", "10.0.0.1", job, send);
    // The request holds the mode in byte 7, the port in bytes 8 and 9, the host from 10 and the
    // DNS text from 110. Port 65535 fills both of its bytes with 0xFF.
    EXPECT_EQ(job[7], 2);
    EXPECT_EQ(job[8], 0xFF);
    EXPECT_EQ(job[9], 0xFF);
    EXPECT_EQ(job.textAt(10, 100), "sdk.tarnwick.example");
    EXPECT_EQ(job.textAt(110, 50), "10.0.0.1");
}

}  // namespace

namespace {
// The networks made here differ in the last byte of their BSSID, which is enough to tell them
// apart. The signal is narrowed to a signed byte, so it must lie between -128 and 127.
WifiEntry Network(std::uint8_t last, const char* ssid, bool secured, int rssi, std::uint8_t security = 4) {
    WifiEntry e;
    e.bssid = {0x02, 0, 0, 0, 0, last};
    e.ssid = ssid;
    e.secured = secured;
    e.securityType = security;
    e.rssi = static_cast<std::int8_t>(rssi);
    return e;
}
}  // namespace

// The values sit on both sides of each limit: -34 is still full and -35 strong, -49 strong and -50
// weak, -74 weak and -75 none. The lock changes the icon's name but not the limits.
TEST(WifiForm, IconsBySignalAndLock) {
    const struct {
        int rssi;
        const wchar_t* open;
        const wchar_t* secured;
    } cases[] = {
        {-20, L"wifi_no_full", L"wifi_psk_full"},     {-34, L"wifi_no_full", L"wifi_psk_full"},
        {-35, L"wifi_no_strong", L"wifi_psk_strong"}, {-49, L"wifi_no_strong", L"wifi_psk_strong"},
        {-50, L"wifi_no_weak", L"wifi_psk_weak"},     {-74, L"wifi_no_weak", L"wifi_psk_weak"},
        {-75, L"wifi_no_no", L"wifi_psk_no"},         {-128, L"wifi_no_no", L"wifi_psk_no"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(fendrel::WifiIconName(false, c.rssi), c.open) << c.rssi;
        EXPECT_STREQ(fendrel::WifiIconName(true, c.rssi), c.secured) << c.rssi;
    }
}

TEST(WifiForm, TheJoinedNetworkIsSelectedInPlaceOrPutFirst) {
    WifiList list;
    list.entries = {Network(1, "office", true, -40), Network(2, "guest", false, -70)};

    // Not joined: the first network is selected, none is marked.
    fendrel::WifiChoices c = fendrel::ChoicesFromScan(list);
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(c.connected, -1);
    EXPECT_EQ(c.entries.size(), 2u);

    // Joined to a listed network: found by its BSSID, not its name.
    list.connected = true;
    list.connectedBssid = list.entries[1].bssid;
    // This is the name of the first entry while the BSSID is that of the second, so a search by
    // name would select the wrong network.
    list.connectedSsid = "office";
    c = fendrel::ChoicesFromScan(list);
    EXPECT_EQ(c.selected, 1);
    EXPECT_EQ(c.connected, 1);
    EXPECT_EQ(c.entries.size(), 2u);

    // Joined to a network the scan did not see: it goes first, BSSID zero,
    // security type 7, its own signal.
    list.connectedBssid = {0x02, 0, 0, 0, 0, 9};
    list.connectedSsid = "hidden";
    list.connectedRssi = -80;
    c = fendrel::ChoicesFromScan(list);
    // Two scanned networks and the added one make three. The scanned ones move down by one, so
    // indexes into the scan list do not fit the choices any more.
    ASSERT_EQ(c.entries.size(), 3u);
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(c.connected, 0);
    EXPECT_EQ(c.entries[0].ssid, "hidden");
    EXPECT_EQ(c.entries[0].bssid, MacAddress{});
    EXPECT_EQ(c.entries[0].securityType, 7);
    EXPECT_EQ(c.entries[0].rssi, -80);
    EXPECT_EQ(c.entries[1].ssid, "office");

    // An empty scan selects nothing, joined or not.
    list.entries.clear();
    c = fendrel::ChoicesFromScan(list);
    EXPECT_TRUE(c.entries.empty());
    // The list is still marked as joined here, but with no scanned entries the joined network is
    // not added, and both indexes are -1.
    EXPECT_EQ(c.selected, -1);
    EXPECT_EQ(c.connected, -1);
}

TEST(WifiForm, ApplyRequestAndRefusals) {
    DeviceRecord device;
    device[0] = 0x5A;
    const WifiEntry secured = Network(7, "office", true, -40, 4);
    const WifiEntry open = Network(8, "guest", false, -40, 0);
    auto text = [](const DeviceRecord& r, std::size_t at, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(r.data() + at), n);
    };

    // A password the 20-byte field cannot hold is refused, never cut.
    fendrel::WifiInput in;
    in.chosen = &secured;
    in.password = L"abcdefghijklmnopqrstuvwxy";  // 25 characters
    EXPECT_EQ(fendrel::BuildWifiApply(device, in).refusal, L"WiFi密码不能超过20个字节，且只能包含系统代码页中的字符");

    // A listed secured network: BSSID, name, flag, type and all 20 bytes of the password.
    in.password = L"abcdefghijklmnopqrst";
    fendrel::WifiApply a = fendrel::BuildWifiApply(device, in);
    ASSERT_TRUE(a.refusal.empty());
    EXPECT_EQ(a.request.datagram[0], CmdSetWifi);
    EXPECT_EQ(a.request.datagram[12], 7);
    EXPECT_EQ(text(a.request.datagram, 13, 7), std::string("office\0", 7));
    EXPECT_EQ(a.request.datagram[38], 1);
    EXPECT_EQ(a.request.datagram[39], 4);
    EXPECT_EQ(text(a.request.datagram, 40, 20), "abcdefghijklmnopqrst");

    // Too short a password for a secured network sends nothing.
    in.password = L"1234567";
    EXPECT_EQ(fendrel::BuildWifiApply(device, in).refusal, fendrel::Tr(::ops::kWifiPasswordShort));

    // An open network needs none, and a password typed anyway is not sent.
    in.chosen = &open;
    a = fendrel::BuildWifiApply(device, in);
    ASSERT_TRUE(a.refusal.empty());
    EXPECT_EQ(a.request.datagram[38], 0);
    EXPECT_EQ(text(a.request.datagram, 40, 20), std::string(20, '\0'));

    // A typed name over the field's 25 bytes is refused, never cut; one of 25
    // goes whole, BSSID zero, open without a password.
    fendrel::WifiInput typed;
    typed.typed = true;
    typed.typedSsid = "\xE5\x8A\x9E\xE5\x85\xAC\xE5\xAE\xA4-WiFi-2.4G-0123456789";  // 30 bytes
    ASSERT_EQ(typed.typedSsid.size(), 30u);
    EXPECT_EQ(fendrel::BuildWifiApply(device, typed).refusal, fendrel::Tr(::ops::kWifiSsidLong));
    typed.typedSsid.resize(25);
    a = fendrel::BuildWifiApply(device, typed);
    ASSERT_TRUE(a.refusal.empty());
    EXPECT_EQ(text(a.request.datagram, 7, 6), std::string(6, '\0'));
    EXPECT_EQ(text(a.request.datagram, 13, 25), typed.typedSsid);
    EXPECT_EQ(a.request.datagram[38], 0);
    EXPECT_EQ(a.request.datagram[39], 0);
    // ... secured with a password, which is then checked.
    typed.password = L"short";
    EXPECT_EQ(fendrel::BuildWifiApply(device, typed).refusal, fendrel::Tr(::ops::kWifiPasswordShort));
    typed.password = L"longenough";
    a = fendrel::BuildWifiApply(device, typed);
    EXPECT_EQ(a.request.datagram[38], 1);
    EXPECT_EQ(text(a.request.datagram, 40, 11), std::string("longenough\0", 11));

    // Nothing chosen and nothing typed is refused.
    EXPECT_EQ(fendrel::BuildWifiApply(device, fendrel::WifiInput{}).refusal, fendrel::Tr(::ops::kWifiNoNetwork));
    fendrel::WifiInput empty;
    empty.typed = true;
    EXPECT_EQ(fendrel::BuildWifiApply(device, empty).refusal, fendrel::Tr(::ops::kWifiNoNetwork));
}

// The limit is the same as for the restart polls: after 20 polls one more is made, after 21 none.
// A connection ends the polling whatever the count.
TEST(WifiForm, ConnectionPollsStopAtTheTwentyFirst) {
    EXPECT_TRUE(fendrel::WifiPollAgain(false, 1));
    EXPECT_TRUE(fendrel::WifiPollAgain(false, 20));
    EXPECT_FALSE(fendrel::WifiPollAgain(false, 21));
    EXPECT_FALSE(fendrel::WifiPollAgain(true, 1));
}

// How a batch run's rows read: each state's tone, the counts and the
// progress they make.
TEST(BatchForm, RowsCountAndProgressByTheirState) {
    using ops::BatchState;
    const struct {
        BatchState state;
        fendrel::RowTone tone;
    } tones[] = {{BatchState::Waiting, fendrel::RowTone::Normal},  {BatchState::Writing, fendrel::RowTone::Busy},
                 {BatchState::Restarting, fendrel::RowTone::Busy}, {BatchState::ReadingBack, fendrel::RowTone::Busy},
                 {BatchState::Back, fendrel::RowTone::Good},       {BatchState::Unchanged, fendrel::RowTone::Good},
                 {BatchState::Failed, fendrel::RowTone::Bad},      {BatchState::NotAttempted, fendrel::RowTone::Muted}};
    std::vector<ops::BatchRow> rows;
    for (const auto& t : tones) {
        EXPECT_EQ(fendrel::ToneOf(t.state), t.tone) << static_cast<int>(t.state);
        rows.emplace_back().state = t.state;
    }
    const fendrel::BatchCounts counts = fendrel::CountRows(rows);
    EXPECT_EQ(counts.done, 2u);
    EXPECT_EQ(counts.failed, 1u);
    EXPECT_EQ(counts.skipped, 1u);
    EXPECT_EQ(counts.settled, 4u);
    EXPECT_EQ(counts.writing + counts.restarting + counts.confirming, 3u);
    EXPECT_EQ(counts.written, 4u);  // restarting, confirming, back, failed
    // Rows in flight count their steps: the bar moves before any settles.
    EXPECT_EQ(fendrel::PercentDone(rows), 62);
    std::vector<ops::BatchRow> inFlight(4);
    inFlight[0].state = inFlight[1].state = BatchState::Restarting;
    inFlight[2].state = inFlight[3].state = BatchState::ReadingBack;
    EXPECT_EQ(fendrel::PercentDone(inFlight), 50);
    EXPECT_EQ(fendrel::PercentDone({}), 0);
    ops::BatchRow failed;
    failed.state = BatchState::Failed;
    failed.failure = ops::BatchFailure::NotUp;
    EXPECT_STREQ(fendrel::StateTextId(failed), "batch_failed_not_up");
}

// 开始 is usable for a plan that passes, and for one refused only because
// its checks could not be made (a start checks again); any other refusal
// waits for new input.
TEST(BatchForm, StartsAgainOnlyAfterAFailedCheck) {
    using C = ops::BatchConflict;
    const auto plan = [](std::vector<C> conflicts) {
        ops::BatchPlan p;
        for (C c : conflicts) p.entries.push_back(ops::BatchEntry{DeviceRecord{}, "10.0.0.50", c, {}});
        return p;
    };
    EXPECT_TRUE(fendrel::CanStart(plan({C::None, C::None})));
    EXPECT_TRUE(fendrel::CanStart(plan({C::None, C::Unchecked})));
    EXPECT_FALSE(fendrel::CanStart(plan({C::Unchecked, C::Host})));
    EXPECT_FALSE(fendrel::CanStart(plan({C::Local, C::None})));
    EXPECT_FALSE(fendrel::CanStart(plan({})));
    ops::BatchPlan input = plan({C::Unchecked});
    input.refusal = "the gateway 10.0.1.1 is not in the subnet 10.0.0.0/24";
    EXPECT_FALSE(fendrel::CanStart(input));
}
