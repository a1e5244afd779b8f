#include "tools/sim/Responder.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

namespace fendrel::sim {

namespace {

using namespace layout;

constexpr Mac kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Copies raw bytes without a terminator or a bounds check; the caller keeps offset plus length
// within the datagram.
void putBytes(Datagram& d, std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), d.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Longest prefix of `text` of at most `maxBytes` bytes that does not split a
// UTF-8 sequence.
std::size_t utf8Prefix(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // text[n] is the first byte left out. If it is a continuation byte the cut would fall inside a
    // character, so n moves back to that character's lead byte. For "aé" (3 bytes) and maxBytes 2,
    // text[2] is a continuation byte, so n drops to 1 and just "a" is kept.
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Writes `text` into a field of `size` bytes, always leaving a terminator.
void putText(Datagram& d, std::size_t offset, std::size_t size, const std::string& text) {
    // The size must be at least 1, since size - 1 would wrap at zero. A 25-byte field therefore
    // holds at most 24 bytes of text.
    std::size_t n = utf8Prefix(text, size - 1);
    std::memcpy(d.data() + offset, text.data(), n);
    d[offset + n] = 0;
}

// A text field of a request: bytes up to the first NUL inside the field.
std::string readText(const Datagram& d, std::size_t offset, std::size_t size) {
    const auto* begin = d.data() + offset;
    // A field filled to its last byte has no NUL; the search then stops at the field's end and the
    // whole field is the text.
    const auto* end = std::find(begin, begin + size, std::uint8_t{0});
    return std::string(begin, end);
}

// The log's counterpart of readText: bytes that are not valid or printable are replaced, because
// the result goes into JSON. State changes use readText, which keeps the bytes as sent.
Json::Value textField(const Datagram& d, std::size_t offset, std::size_t size) {
    auto* begin = d.data() + offset;
    auto* end = std::find(begin, begin + size, std::uint8_t{0});
    return printableText(std::span<const std::uint8_t>(begin, end));
}

Mac readMac(const Datagram& d, std::size_t offset) {
    Mac m{};
    std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(offset), 6, m.begin());
    return m;
}

bool isDottedQuad(const std::string& s) {
    unsigned a, b, c, e;
    char tail;
    return std::sscanf(s.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &e, &tail) == 4 && a < 256 && b < 256 && c < 256 &&
           e < 256 && s.find_first_not_of("0123456789.") == std::string::npos;
}

// Starts from an all-zero datagram, so fields a reply does not fill read as zero or empty text.
// The MAC is the one the appliance has at the time of the call.
Datagram replyHeader(int command, const Appliance& a) {
    Datagram r{};
    r[kCommand] = static_cast<std::uint8_t>(command);
    putBytes(r, kMac, a.mac);
    return r;
}

void fillScanList(Datagram& r, const Appliance& a, const WifiListLayout& l) {
    // Networks beyond the capacity are dropped, or their entries would run into the connection
    // block. In the short form 35 entries of 34 bytes from offset 8 end at 1198, just before the
    // block at 1199.
    const std::size_t count = std::min(a.networks.size(), l.capacity);
    r[kWifiCount] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& n = a.networks[i];
        // Entries are packed from offset 8, so entry 1 of the 42-byte form starts at 50. The
        // 6-byte BSSID comes first and the SSID follows it.
        const std::size_t e = kWifiEntries + i * l.entrySize;
        putBytes(r, e, n.bssid);
        putText(r, e + 6, l.ssidSize, n.ssid);
        if (l.extraByte) r[e + l.extraByte] = n.extra;
        r[e + l.securedByte] = n.secured ? 1 : 0;
        r[e + l.securityByte] = n.securityType;
        // The signed level is sent as its two's complement byte: -60 goes out as 196.
        r[e + l.rssiByte] = static_cast<std::uint8_t>(n.rssi);
    }
    const auto& c = a.settings.wifi;
    // Without a connection the whole block stays zero from replyHeader.
    if (!c.connected) return;
    r[l.connected] = 1;
    putBytes(r, l.connBssid, c.bssid);
    putText(r, l.connSsid, l.connSsidSize, c.ssid);
    if (l.connExtra) r[l.connExtra] = c.extra;
    r[l.connRssi] = static_cast<std::uint8_t>(c.rssi);
}

// Set commands leave the state alone when the appliance turns them down,
// so a configured failing status also means "not applied".
std::uint8_t statusFor(const Appliance& a, int command, std::uint8_t natural) {
    // The configured status replaces the natural one in both directions: a 0 also turns a request
    // that would be refused into an accepted one.
    auto it = a.behaviour.status.find(command);
    return it != a.behaviour.status.end() ? it->second : natural;
}

std::uint8_t setNetwork(Appliance& a, const Datagram& q) {
    // Works on a copy, so a refused request leaves the current settings untouched, including the
    // DHCP flag.
    WiredSettings next = a.settings.wired;
    next.dhcp = q[kNetDhcp] != 0;
    std::uint8_t natural = 0;
    if (!next.dhcp) {
        // On DHCP the appliance keeps what it had until its lease says otherwise.
        next.ip = readText(q, kNetIp, kAddrSize);
        next.mask = readText(q, kNetMask, kAddrSize);
        next.gateway = readText(q, kNetGateway, kAddrSize);
        next.dns = readText(q, kNetDns, kAddrSize);
        // Address and mask are required, while gateway and DNS may be empty. Anything else that is
        // not a dotted quad gives status 1.
        const bool valid = isDottedQuad(next.ip) && isDottedQuad(next.mask) &&
                           (next.gateway.empty() || isDottedQuad(next.gateway)) &&
                           (next.dns.empty() || isDottedQuad(next.dns));
        natural = valid ? 0 : 1;
    }
    const auto status = statusFor(a, CmdSetNetwork, natural);
    if (status == 0) {
        if (a.behaviour.applyAfterRestart)
            a.pendingWired = next;
        else
            a.settings.wired = next;
        // A new set-network starts the count afresh, even while an earlier restart is still being
        // polled. The restart itself ends in answer, on a successful restart poll.
        a.restartPending = a.behaviour.restartPolls;
        a.restarting = true;
    }
    return status;
}

std::uint8_t setWifi(Appliance& a, const Datagram& q) {
    const auto status = statusFor(a, CmdSetWifi, 0);
    if (status != 0) return status;
    const Mac bssid = readMac(q, kWifiBssid);
    const std::string ssid = readText(q, kWifiSsid, kWifiSsidSize);
    // An all-zero BSSID means the network is picked by name; the first listed network with that
    // name wins. Otherwise the BSSID alone decides and the request's SSID is not compared.
    const bool typed = bssid == Mac{};
    // A long SSID arrives cut to the request field, so match on that prefix.
    auto listed = std::find_if(a.networks.begin(), a.networks.end(), [&](const WifiNetwork& n) {
        return typed ? n.ssid.substr(0, kWifiSsidSize) == ssid : n.bssid == bssid;
    });
    auto& c = a.settings.wifi;
    // The old connection is dropped before the password check, so a failed join leaves the
    // appliance disconnected rather than on its former network.
    c = WifiConnection{};
    const std::string password = q[kWifiSecured] == 1 ? readText(q, kWifiPassword, kWifiPasswordSize) : std::string();
    if (listed != a.networks.end()) {
        // The listed password is cut to the 20 bytes the request can carry; without that, a longer
        // one could never match.
        if (listed->secured && !listed->password.empty() && listed->password.substr(0, kWifiPasswordSize) != password)
            return 0;  // accepted, but the join fails: stays disconnected
        c.ssid = listed->ssid;
        c.bssid = listed->bssid;
        c.rssi = listed->rssi;
        c.extra = listed->extra;
    } else {
        // A network that is not in the list, such as a hidden one, is joined as requested with no
        // password check and a fixed level.
        c.ssid = ssid;
        c.bssid = bssid;
        c.rssi = -60;
    }
    c.connected = true;
    a.wifiConnectPending = a.behaviour.wifiConnectPolls;
    return 0;
}

std::uint8_t setMode(Appliance& a, const Datagram& q) {
    const int mode = q[kModeMode];
    const auto status = statusFor(a, CmdSetMode, mode >= 1 && mode <= 3 ? 0 : 1);
    if (status != 0) return status;
    a.settings.mode.mode = mode;
    // Port, server and DNS are taken in mode 2 alone; switching to mode 1 or 3 keeps the earlier
    // values. The port is big-endian: bytes 0x1F 0x90 give 8080.
    if (mode == 2) {
        a.settings.mode.port = static_cast<std::uint16_t>(q[kModePort] << 8 | q[kModePort + 1]);
        a.settings.mode.server = readText(q, kModeServer, kModeServerSize);
        a.settings.mode.dns = readText(q, kModeDns, kModeDnsSize);
    }
    return 0;
}

std::uint8_t writeSnMac(Appliance& a, const Datagram& q) {
    const auto status = statusFor(a, CmdWriteSnMac, 0);
    if (status != 0 || a.behaviour.ignoreSnMac) return status;
    a.mac = readMac(q, kNewMac);
    a.shownMac = a.mac;
    // The request field has 20 bytes but the device record has 17 with its terminator, so the
    // stored SN is cut to 16 bytes.
    a.sn = readText(q, kNewSn, kNewSnSize).substr(0, kSnSize - 1);
    return 0;
}

// A restarting appliance counts the discoveries it hears; while it is down
// it ignores every request, and it comes back with its new address.
bool upAfterRestart(Appliance& a, bool discovery) {
    const Behaviour& b = a.behaviour;
    if (!b.restarts) return true;
    if (discovery) ++a.discoveriesHeard;
    // With restartAfter 2 and restartSilent 3, backAt is 6: discoveries 1 and 2 are answered, 3 to
    // 5 are ignored, and 6 is answered again. Other requests do not move the count but are ignored
    // while it stands at 3 to 5.
    const int heard = a.discoveriesHeard, backAt = b.restartAfter + b.restartSilent + 1;
    if (heard > b.restartAfter && heard < backAt) return false;
    // Set before the reply is built, so the discovery that finds the appliance back already shows
    // the new address.
    if (discovery && heard == backAt && !b.restartIp.empty()) a.settings.wired.ip = b.restartIp;
    return true;
}

// Builds the reply of one appliance and applies the request to its state.
// Returns nothing for commands the appliances do not know.
std::optional<Datagram> answer(Appliance& a, const Datagram& q) {
    const int command = q[kCommand];
    if (command == CmdDiscover) return discoveryReply(a);

    // Built before the command is carried out, so the reply to a MAC and SN write still carries
    // the old MAC the request was sent to.
    Datagram r = replyHeader(command, a);
    std::uint8_t status = 0;
    switch (command) {
        case CmdDiagnose:
            putText(r, kDiagText, kDiagTextSize, a.diagnosis);
            return r;  // byte 7 is the text's first character
        case CmdSetNetwork:
            status = setNetwork(a, q);
            break;
        case CmdFactoryReset:
            status = statusFor(a, command, 0);
            if (status == 0) {
                // The pending counters are cleared along with the settings; otherwise a later
                // restart poll could put a held-back wired setting over the factory one. MAC and
                // SN are not part of Settings and stay as written.
                a.settings = a.factory;
                a.restartPending = 0;
                a.restarting = false;
                a.pendingWired.reset();
                a.wifiConnectPending = 0;
            }
            break;
        case CmdWriteSnMac:
            status = writeSnMac(a, q);
            break;
        case CmdRestartNetwork:
            // With restartPolls 2, the first two polls answer 1 and count down, and the third
            // answers 0 and ends the restart. The countdown runs even when the status is
            // overridden, but a failing override keeps the restart from ending.
            status = statusFor(a, command, a.restartPending > 0 ? 1 : 0);
            if (a.restartPending > 0) {
                --a.restartPending;
            } else if (status == 0 && a.restarting) {
                // The network is up again: the restart is over.
                a.restarting = false;
                if (a.pendingWired) a.settings.wired = *std::exchange(a.pendingWired, std::nullopt);
                // Takes effect from the next request on: handleRequest checks the flag before
                // calling answer, so this last poll is still answered.
                if (a.behaviour.vanishAfterRestart) a.vanished = true;
            }
            break;
        case CmdNetworkTest:
            if (q[kTestSelector] == kSelectorWifiCheck) {
                bool connected = a.settings.wifi.connected;
                // Each WiFi check uses up one pending poll and reports no connection, though the
                // settings already hold it. A scan list shows the connection at once.
                if (connected && a.wifiConnectPending > 0) {
                    --a.wifiConnectPending;
                    connected = false;
                }
                r[kTestSelector] = kSelectorWifiCheck;
                r[kTestLan] = connected ? 1 : 0;
                r[kTestInternet] = connected ? a.networkTest.internet : 0;
            } else {
                // The internet test ends later than the LAN one: the tests
                // before then answer with the LAN result.
                const bool internetDone =
                    a.networkTest.internetAfter >= 0 && a.networkTest.seen++ >= a.networkTest.internetAfter;
                // With internetAfter 2, the first two tests give the configured selector and the
                // third gives 1, as do those after it. A negative value skips the count
                // altogether.
                r[kTestSelector] = internetDone ? 1 : a.networkTest.selector;
                r[kTestLan] = a.networkTest.lan;
                r[kTestInternet] = a.networkTest.internet;
            }
            // Byte 7 is both selector and status here, so the selector is passed as the natural
            // status; otherwise the final status write would wipe it out. The scan counts and the
            // high byte of the local control port are handled the same way.
            status = statusFor(a, command, r[kTestSelector]);
            break;
        case CmdWifiScan:
            fillScanList(r, a, kScanList);
            status = statusFor(a, command, r[kWifiCount]);
            break;
        case CmdWifiScanExt:
            fillScanList(r, a, kScanListExt);
            status = statusFor(a, command, r[kWifiCount]);
            break;
        case CmdSetWifi:
            status = setWifi(a, q);
            break;
        case CmdLocalControlInfo: {
            const auto& lc = a.localControl;
            r[kLcPort] = static_cast<std::uint8_t>(lc.port >> 8);
            r[kLcPort + 1] = static_cast<std::uint8_t>(lc.port & 0xFF);
            // Copied raw because putText would cut a 5-byte code to 4 to make room for a
            // terminator.
            std::memcpy(r.data() + kLcCode, lc.code.data(), std::min(lc.code.size(), kLcCodeSize));
            r[kLcTf] = lc.tf;
            r[kLcUsb] = lc.usb;
            status = statusFor(a, command, r[kLcPort]);
            break;
        }
        case CmdSetMode:
            status = setMode(a, q);
            break;
        default:
            return std::nullopt;
    }
    r[kStatus] = status;
    return r;
}

}  // namespace

// Shows the wired settings in force, so settings held back until a restart is over do not appear
// yet. For KVM types kvmText wins over kvmId, and with both empty the field stays zero.
Datagram discoveryReply(const Appliance& a) {
    Datagram r = replyHeader(CmdDiscover, a);
    putText(r, kSn, kSnSize, a.sn);
    putBytes(r, kFamily, a.family);
    r[kStateFlag] = a.stateFlag;
    putText(r, kVersion, kVersionSize, a.version);
    putBytes(r, kShownMac, a.shownMac);
    const auto& w = a.settings.wired;
    r[kDhcp] = w.dhcp ? 1 : 0;
    putText(r, kIp, kAddrSize, w.ip);
    putText(r, kMask, kAddrSize, w.mask);
    putText(r, kGateway, kAddrSize, w.gateway);
    putText(r, kDns, kAddrSize, w.dns);
    if (a.isKvm() && !a.kvmText.empty()) {
        putText(r, kKvmId, kKvmIdSize, a.kvmText);
    } else if (a.isKvm() && !a.kvmId.empty()) {
        putText(r, kKvmId, kKvmIdSize, "k" + a.kvmId);
    }
    return r;
}

RequestOutcome handleRequest(Fleet& fleet, std::span<const std::uint8_t> request) {
    RequestOutcome out;
    // Without a whole MAC there is nobody to address, so a request under 7 bytes gets an empty
    // outcome with no replies.
    if (request.size() < kPayload) return out;

    // A short request reads as if its missing bytes were zero.
    Datagram q{};
    std::copy_n(request.begin(), std::min(request.size(), kDatagramSize), q.begin());
    out.command = q[kCommand];
    out.target = readMac(q, kMac);
    out.fields = decodeRequestFields(q);
    out.stray = strayRequestBytes(q);

    // The broadcast MAC reaches the whole fleet for discovery alone; with another command it is
    // compared like an ordinary address.
    const bool everyone = out.command == CmdDiscover && out.target == kBroadcastMac;
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        Appliance& a = fleet[i];
        // The loop goes on after a match, so appliances that share a MAC each handle the request.
        if (!everyone && a.mac != out.target) continue;
        // Silent, off the LAN or gone after a restart: ignores the request entirely.
        if (a.unplugged || a.vanished || !a.behaviour.answers(out.command)) continue;
        // Comes after the silence checks, so a discovery that the appliance is set not to answer
        // does not count towards its restart.
        if (!upAfterRestart(a, everyone)) continue;
        if (a.behaviour.stray) {
            // Another host that happens to answer on the reply port: some text,
            // no device record.
            if (!everyone) continue;
            const std::string text = "not an appliance: " + a.name;
            out.replies.push_back(
                Reply{i, std::vector<std::uint8_t>(text.begin(), text.end()), a.behaviour.delayFor(out.command), true});
            continue;
        }
        auto bytes = answer(a, q);
        if (!bytes) continue;
        // Carried out as answered, but the reply is lost on the way.
        if (a.behaviour.lostReplies.contains(out.command)) continue;
        // The other replies took their status override while being built.
        if (out.command == CmdDiscover || out.command == CmdDiagnose)
            (*bytes)[kStatus] = statusFor(a, out.command, (*bytes)[kStatus]);
        // A cap for this very command goes before the one under key -1. Padding comes after the
        // cut: with a cap of 100 and an oversize of 200, the reply is 100 record bytes followed by
        // 100 filler bytes.
        std::size_t length = kDatagramSize;
        if (auto t = a.behaviour.truncate.find(out.command); t != a.behaviour.truncate.end())
            length = t->second;
        else if (auto d = a.behaviour.truncate.find(-1); d != a.behaviour.truncate.end())
            length = d->second;
        std::vector<std::uint8_t> sent(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(length));
        // Padding that no reader should take for record bytes.
        if (auto o = a.behaviour.oversize.find(out.command); o != a.behaviour.oversize.end())
            sent.resize(o->second, 0xA5);
        out.replies.push_back(Reply{i, std::move(sent), a.behaviour.delayFor(out.command)});
    }
    return out;
}

Json::Value decodeRequestFields(const Datagram& q) {
    // Stays null for commands without parameters and becomes an object at the first key set.
    Json::Value f(Json::nullValue);
    switch (q[kCommand]) {
        case CmdSetNetwork:
            f["dhcp"] = q[kNetDhcp];
            f["ip"] = textField(q, kNetIp, kAddrSize);
            f["mask"] = textField(q, kNetMask, kAddrSize);
            f["gateway"] = textField(q, kNetGateway, kAddrSize);
            f["dns"] = textField(q, kNetDns, kAddrSize);
            break;
        case CmdWriteSnMac:
            f["mac"] = macText(readMac(q, kNewMac));
            f["sn"] = textField(q, kNewSn, kNewSnSize);
            break;
        case CmdNetworkTest:
            f["selector"] = q[kTestSelector];
            break;
        case CmdSetWifi: {
            f["bssid"] = macText(readMac(q, kWifiBssid));
            bool exact = true;
            auto* ssid = q.data() + kWifiSsid;
            f["ssid"] = printableText({ssid, std::find(ssid, ssid + kWifiSsidSize, std::uint8_t{0})}, &exact);
            // Replaced bytes cannot be recovered from the text, so the raw SSID is logged in hex
            // as well, up to its first NUL.
            if (!exact) {
                std::string hex;
                for (auto* p = ssid; p != ssid + kWifiSsidSize && *p; ++p) {
                    char b[3];
                    std::snprintf(b, sizeof b, "%02x", *p);
                    hex += b;
                }
                f["ssid_hex"] = hex;
            }
            f["secured"] = q[kWifiSecured];
            f["security"] = q[kWifiSecurity];
            f["password"] = textField(q, kWifiPassword, kWifiPasswordSize);
            break;
        }
        case CmdSetMode:
            f["mode"] = q[kModeMode];
            f["port"] = q[kModePort] << 8 | q[kModePort + 1];
            f["server"] = textField(q, kModeServer, kModeServerSize);
            f["dns"] = textField(q, kModeDns, kModeDnsSize);
            break;
        default:
            break;
    }
    return f;
}

std::vector<std::size_t> strayRequestBytes(const Datagram& q) {
    // [begin, end) of the parameter bytes each command defines.
    std::size_t end = kPayload;
    std::size_t secondBegin = 0, secondEnd = 0;
    switch (q[kCommand]) {
        case CmdSetNetwork:
            // With the DHCP byte at 1 the address fields are not expected, so non-zero bytes left
            // in them are reported from offset 8 on.
            end = q[kNetDhcp] == 1 ? kNetDhcp + 1 : kNetEnd;
            break;
        case CmdWriteSnMac:
            end = kSnMacEnd;
            break;
        case CmdNetworkTest:
            end = kTestSelector + 1;
            break;
        case CmdSetWifi:
            end = kWifiPassword;
            // The password field counts as defined only for a secured network. With the secured
            // byte at 0, a leftover byte at offset 40 is reported as stray.
            if (q[kWifiSecured] == 1) secondBegin = kWifiPassword, secondEnd = kWifiEnd;
            break;
        case CmdSetMode:
            end = kModeEnd;
            break;
        default:
            break;
    }
    std::vector<std::size_t> stray;
    for (std::size_t i = end; i < kDatagramSize; ++i)
        if (q[i] != 0 && !(i >= secondBegin && i < secondEnd)) stray.push_back(i);
    return stray;
}

std::string printableText(std::span<const std::uint8_t> bytes, bool* exact) {
    std::string out;
    bool clean = true;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead.
        std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= bytes.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (bytes[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // Reject overlong forms and surrogates, as a strict decoder would.
            std::uint32_t cp = b & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (bytes[i + k] & 0x3F);
            // Smallest code point that needs each length, indexed by that length. The bytes C0 80
            // decode to 0, below 0x80, and are refused.
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok && b != 0 && (b >= 0x20 || b == '\t')) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
            i += len;
        } else {
            // Writes U+FFFD and moves on by a single byte, so decoding picks up again at the next
            // valid character. C0 80 thus gives two replacement characters.
            out += "\xEF\xBF\xBD";
            clean = false;
            ++i;
        }
    }
    if (exact) *exact = clean;
    return out;
}

}  // namespace fendrel::sim
