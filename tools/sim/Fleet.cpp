/*
 * Turns a JSON fleet description into simulated appliances with their settings, replies and
 * planned misbehaviour. loadFleetFile parses the file and hands the document to parseFleet, which
 * reads each entry through ObjectReader, multiplies it into clones and rejects a MAC used twice.
 * The readers of one parse share a single error string: the first mistake stays in it while
 * reading goes on with fallbacks, and parseFleet checks it after each entry and gives up the whole
 * fleet. applyUnplugged works on a finished fleet, from a plain text list.
 */
#include "tools/sim/Fleet.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace fendrel::sim {

namespace {

// Limit for one entry, not for the fleet; the count includes the entry itself.
constexpr int kMaxClones = 10000;

// Keys that allowOnly and perCommand skip, so that notes can stand in the fleet file without
// counting as unknown keys or bad command codes.
bool isCommentKey(const std::string& key) {
    return key == "comment" || (!key.empty() && key[0] == '_');
}

// Reads one JSON object of the fleet file. The first mistake found is kept in
// `error` with the path of the entry and key; later reads go on with defaults
// so that the caller only checks once per entry.
class ObjectReader {
public:
    ObjectReader(const Json::Value& value, std::string where, std::string& error)
        : value_(value), where_(std::move(where)), error_(error) {
        // Null passes as an empty object. raw() yields null for an absent key, so an optional part
        // such as "wifi" can be read without a test and gives its defaults.
        if (!value_.isNull() && !value_.isObject()) fail("", "expected an object");
    }

    bool has(const char* key) const { return value_.isObject() && value_.isMember(key); }
    // Returns a reference into the document or to the static null_, never to a temporary, so a
    // reader built on it by sub() stays valid.
    const Json::Value& raw(const char* key) const { return has(key) ? value_[key] : null_; }

    // Const although it records a mistake, because error_ refers to the caller's string. A full
    // message reads: appliance 2 (desk).wifi.connected: key "ssid": longer than 32 bytes.
    void fail(const std::string& key, const std::string& message) const {
        if (!error_.empty()) return;
        error_ = where_;
        if (!key.empty()) error_ += ": key \"" + key + "\"";
        error_ += ": " + message;
    }

    // Makes a misspelt key a mistake; otherwise its value would be dropped and the default used
    // without a word. Each object's list must therefore name the keys its reader asks for.
    void allowOnly(std::initializer_list<const char*> keys) const {
        if (!value_.isObject()) return;
        for (const auto& name : value_.getMemberNames()) {
            if (isCommentKey(name)) continue;
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return name == k; }))
                fail(name, "unknown key");
        }
    }

    // The cap counts bytes, not characters: an SSID of 11 Chinese characters takes 33 bytes in
    // UTF-8 and breaks a cap of 32. A text that breaks a rule is still returned, but the recorded
    // error keeps it out of a finished fleet.
    std::string text(const char* key, const std::string& fallback, std::size_t maxBytes) const {
        if (!has(key)) return fallback;
        const auto& v = value_[key];
        if (!v.isString()) {
            fail(key, "expected a string");
            return fallback;
        }
        auto s = v.asString();
        if (s.size() > maxBytes) fail(key, "longer than " + std::to_string(maxBytes) + " bytes");
        // JSON can carry a NUL as an escape, and code that treats the text as a C string would
        // stop there.
        if (s.find('\0') != std::string::npos) fail(key, "contains a NUL byte");
        return s;
    }

    // The fallback is not checked against lo and hi, so a caller can use a value outside the range
    // to mean that the key was not given, as readRpc does with "bytes".
    long long integer(const char* key, long long fallback, long long lo, long long hi) const {
        if (!has(key)) return fallback;
        return checkedInteger(value_[key], key, fallback, lo, hi);
    }

    // Also serves list elements and values keyed by command, which are not direct members of this
    // object; `key` is used only for the message.
    long long checkedInteger(const Json::Value& v, const std::string& key, long long fallback, long long lo,
                             long long hi) const {
        if (v.isBool()) return v.asBool() ? 1 : 0;  // flags may be written either way
        if (!v.isIntegral() || v.asLargestInt() < lo || v.asLargestInt() > hi) {
            fail(key, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
            return fallback;
        }
        return v.asLargestInt();
    }

    double number(const Json::Value& v, const std::string& key, double fallback, double lo, double hi) const {
        if (!v.isNumeric() || v.asDouble() < lo || v.asDouble() > hi) {
            fail(key, "expected a number from " + trimmed(lo) + " to " + trimmed(hi));
            return fallback;
        }
        return v.asDouble();
    }

    // Any integer other than 0 counts as true, so flags can be written as 0 and 1.
    bool boolean(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        const auto& v = value_[key];
        if (v.isBool()) return v.asBool();
        if (v.isIntegral()) return v.asLargestInt() != 0;
        fail(key, "expected true or false");
        return fallback;
    }

    Mac mac(const char* key, const Mac& fallback) const {
        if (!has(key)) return fallback;
        auto parsed = value_[key].isString() ? parseMac(value_[key].asString()) : std::nullopt;
        if (!parsed) {
            fail(key, "expected a MAC address such as \"02:7a:00:00:00:01\"");
            return fallback;
        }
        return *parsed;
    }

    // {"<command>": value, ...}; `readValue` reads each value.
    template <typename Fn>
    void perCommand(const char* key, Fn readValue, bool allowDefault = false) const {
        if (!has(key)) return;
        const auto& map = value_[key];
        if (!map.isObject()) {
            fail(key, "expected an object keyed by command code");
            return;
        }
        for (const auto& name : map.getMemberNames()) {
            if (isCommentKey(name)) continue;
            const std::string path = std::string(key) + "." + name;
            if (allowDefault && name == "default") {
                // -1 marks the default entry. It cannot clash with a real command, since codes are
                // held to 0 to 255 below.
                readValue(-1, map[name], path);
                continue;
            }
            int command = 0;
            auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), command);
            // The number must use up the whole key: "12x" parses as 12 but leaves `end` before the
            // x and is refused.
            if (ec != std::errc() || end != name.data() + name.size() || command < 0 || command > 255) {
                fail(path, "expected a command code from 0 to 255 as key");
                continue;
            }
            readValue(command, map[name], path);
        }
    }

    // The new reader shares error_ and extends the path, so a mistake deep inside an entry is
    // reported with its full place and still only the first one counts.
    ObjectReader sub(const char* key) const { return ObjectReader(raw(key), where_ + "." + key, error_); }
    ObjectReader nested(const Json::Value& v, const std::string& suffix) const {
        return ObjectReader(v, where_ + suffix, error_);
    }

private:
    static std::string trimmed(double d) {
        char buf[32];
        // %g drops trailing zeros, so a limit of 600000 is shown as such and not as 600000.000000.
        std::snprintf(buf, sizeof buf, "%g", d);
        return buf;
    }

    // Both references point at the caller's objects, which must outlive the reader. The path is a
    // copy because sub() and nested() build it as a temporary.
    const Json::Value& value_;
    std::string where_;
    std::string& error_;
    static inline const Json::Value null_{};
};

WifiNetwork readNetwork(const ObjectReader& r) {
    r.allowOnly({"bssid", "ssid", "secured", "security", "rssi", "extra", "password"});
    WifiNetwork n;
    n.bssid = r.mac("bssid", {});
    n.ssid = r.text("ssid", "", 32);
    n.secured = r.boolean("secured", false);
    // The default depends on n.secured, so that flag has to be read first; an explicit "security"
    // wins over it.
    n.securityType = static_cast<std::uint8_t>(r.integer("security", n.secured ? 4 : 0, 0, 255));
    n.rssi = static_cast<std::int8_t>(r.integer("rssi", -60, -128, 127));
    n.extra = static_cast<std::uint8_t>(r.integer("extra", 0, 0, 255));
    n.password = r.text("password", "", 64);
    return n;
}

// The scan list is read before "connected", because the connection looks up its missing fields
// there.
void readWifi(const ObjectReader& r, Appliance& a) {
    r.allowOnly({"networks", "connected", "connect_polls"});
    const auto& list = r.raw("networks");
    if (!list.isNull() && !list.isArray()) r.fail("networks", "expected an array");
    if (list.isArray()) {
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            a.networks.push_back(readNetwork(r.nested(list[i], ".networks[" + std::to_string(i) + "]")));
    }
    a.behaviour.wifiConnectPolls = static_cast<int>(r.integer("connect_polls", 0, 0, 1000));
    // An explicit null means not connected, the same as leaving the key out.
    if (r.has("connected") && !r.raw("connected").isNull()) {
        auto c = r.sub("connected");
        c.allowOnly({"ssid", "bssid", "rssi", "extra"});
        auto& conn = a.settings.wifi;
        conn.connected = true;
        conn.ssid = c.text("ssid", "", 32);
        // A connection named only by SSID takes the rest from the scan list.
        auto listed = std::find_if(a.networks.begin(), a.networks.end(),
                                   [&](const WifiNetwork& n) { return n.ssid == conn.ssid; });
        // With {"ssid": "lab"} and a listed "lab" at -70, the connection gets -70; if the SSID is
        // not listed it gets -55. If several networks share the SSID, the first one counts, and a
        // field given here wins over the list.
        const bool found = listed != a.networks.end();
        conn.bssid = c.mac("bssid", found ? listed->bssid : Mac{});
        conn.rssi = static_cast<std::int8_t>(c.integer("rssi", found ? listed->rssi : -55, -128, 127));
        conn.extra = static_cast<std::uint8_t>(c.integer("extra", found ? listed->extra : 0, 0, 255));
    }
}

// Reads from the same object as readAppliance and so makes no allowOnly call of its own: a new key
// here must be added to the list there.
void readBehaviour(const ObjectReader& r, Behaviour& b) {
    const auto& silent = r.raw("silent");
    // True or false covers the whole appliance, while a list names single commands; the two forms
    // fill different fields.
    if (silent.isBool()) {
        b.silent = silent.asBool();
    } else if (silent.isArray()) {
        for (const auto& c : silent)
            b.silentCommands.insert(static_cast<int>(r.checkedInteger(c, "silent", 0, 0, 255)));
    } else if (!silent.isNull()) {
        r.fail("silent", "expected true, false or a list of command codes");
    }

    const auto& delay = r.raw("delay_ms");
    // Either one number for all commands or an object by command. {"default": 50, "3": 200} makes
    // delayFor(3) return 200 and delayFor of any other command 50.
    if (delay.isObject()) {
        r.perCommand(
            "delay_ms",
            [&](int command, const Json::Value& v, const std::string& path) {
                double ms = r.number(v, path, 0, 0, 600000);
                if (command < 0)
                    b.delayMs = ms;
                else
                    b.delayByCommand[command] = ms;
            },
            true);
    } else if (!delay.isNull()) {
        b.delayMs = r.number(delay, "delay_ms", 0, 0, 600000);
    }

    // No default is allowed here, so a "default" key is reported as a bad command code.
    r.perCommand("status", [&](int command, const Json::Value& v, const std::string& path) {
        b.status[command] = static_cast<std::uint8_t>(r.checkedInteger(v, path, 0, 0, 255));
    });
    // Truncated lengths end at kDatagramSize and oversize ones begin one byte above it, so the two
    // ranges do not meet.
    r.perCommand(
        "truncate",
        [&](int command, const Json::Value& v, const std::string& path) {
            // "default": every reply of the appliance that has no length of its own.
            b.truncate[command] = static_cast<std::size_t>(r.checkedInteger(v, path, kDatagramSize, 0, kDatagramSize));
        },
        true);
    // The largest UDP payload over IPv4.
    constexpr std::int64_t kMaxDatagram = 65507;
    r.perCommand("oversize", [&](int command, const Json::Value& v, const std::string& path) {
        b.oversize[command] =
            static_cast<std::size_t>(r.checkedInteger(v, path, kDatagramSize + 1, kDatagramSize + 1, kMaxDatagram));
    });
    b.restartPolls = static_cast<int>(r.integer("restart_polls", 0, 0, 1000));
    const auto& lost = r.raw("lost_reply");
    if (lost.isArray()) {
        for (const auto& c : lost) b.lostReplies.insert(static_cast<int>(r.checkedInteger(c, "lost_reply", 0, 0, 255)));
    } else if (!lost.isNull()) {
        r.fail("lost_reply", "expected a list of command codes");
    }
    b.ignoreSnMac = r.boolean("ignore_sn_mac", false);
    b.applyAfterRestart = r.boolean("apply_after_restart", false);
    b.vanishAfterRestart = r.boolean("vanish_after_restart", false);

    // The presence of the key turns restarts on, so an empty object is enough and gives 0 for
    // "after" and 1 for "silent".
    if (r.has("restart")) {
        auto restart = r.sub("restart");
        restart.allowOnly({"after", "silent", "ip"});
        b.restarts = true;
        b.restartAfter = static_cast<int>(restart.integer("after", 0, 0, 1000000));
        b.restartSilent = static_cast<int>(restart.integer("silent", 1, 0, 1000000));
        b.restartIp = restart.text("ip", "", layout::kAddrSize - 1);
    }
    b.stray = r.boolean("stray", false);
}

// A list of findings becomes the compact JSON text the appliance reports; a
// text stands as it is. `maxBytes` 0: no cap.
std::string diagnosisText(const ObjectReader& r, std::size_t maxBytes = layout::kDiagTextSize - 1) {
    const auto& d = r.raw("diagnosis");
    std::string text;
    if (d.isString()) {
        text = d.asString();
    } else if (d.isArray() || d.isNull()) {
        // An absent key gives the text []. Without indentation the list is written on one line,
        // and with emitUTF8 a Chinese character takes 3 bytes instead of a 6-byte escape, which
        // matters because the cap below counts bytes.
        Json::StreamWriterBuilder w;
        w["indentation"] = "";
        w["emitUTF8"] = true;
        text = Json::writeString(w, d.isNull() ? Json::Value(Json::arrayValue) : d);
    } else {
        r.fail("diagnosis", "expected a list of findings or a text");
    }
    if (maxBytes && text.size() > maxBytes) r.fail("diagnosis", "longer than " + std::to_string(maxBytes) + " bytes");
    return text;
}

// Most keys are tested with has() before the field is touched, so that an absent key leaves the
// default that RpcBehaviour itself sets.
void readRpc(const ObjectReader& r, RpcBehaviour& b) {
    r.allowOnly({"refuse", "fault", "fault_on", "close_after", "chunked", "pieces", "delay_ms", "diagnosis", "result",
                 "services"});
    b.refuse = r.boolean("refuse", false);
    // An empty text is refused like an unknown word; leaving the key out is the way to ask for no
    // fault.
    if (r.has("fault")) {
        const auto fault = r.text("fault", "", 32);
        if (fault == "silent")
            b.fault = RpcFault::Silent;
        else if (fault == "close_early")
            b.fault = RpcFault::CloseEarly;
        else if (fault == "invalid_json")
            b.fault = RpcFault::InvalidJson;
        else if (fault == "no_data")
            b.fault = RpcFault::NoData;
        else if (!fault.empty() || r.raw("fault").isString())
            r.fail("fault", "expected silent, close_early, invalid_json or no_data");
    }
    if (r.has("fault_on")) {
        const auto on = r.text("fault_on", "", 32);
        if (on == "call")
            b.faultOn = RpcFaultOn::Call;
        else if (on == "services")
            b.faultOn = RpcFaultOn::Services;
        else if (on == "all")
            b.faultOn = RpcFaultOn::All;
        else
            r.fail("fault_on", "expected call, services or all");
    }
    b.closeAfter = static_cast<std::size_t>(r.integer("close_after", 0, 0, 1 << 20));
    if (r.has("chunked")) {
        const auto& c = r.raw("chunked");
        // True stands for chunks of 64 bytes and false for 0; a number sets the size itself and
        // must be at least 1.
        if (c.isBool())
            b.chunkBytes = c.asBool() ? 64 : 0;
        else
            b.chunkBytes = static_cast<std::size_t>(r.checkedInteger(c, "chunked", 0, 1, 1 << 20));
    }
    auto pieces = r.sub("pieces");
    pieces.allowOnly({"bytes", "delay_ms"});
    // Three cases: without "pieces" the size is 0, with an object that lacks "bytes" it is 1, and
    // otherwise it is the given number. The 0 gets past the lower limit of 1 because a fallback is
    // not range-checked.
    b.pieceBytes = static_cast<std::size_t>(pieces.integer("bytes", r.has("pieces") ? 1 : 0, 1, 1 << 20));
    if (pieces.has("delay_ms")) b.pieceDelayMs = pieces.number(pieces.raw("delay_ms"), "delay_ms", 0, 0, 60000);
    if (r.has("delay_ms")) b.delayMs = r.number(r.raw("delay_ms"), "delay_ms", 0, 0, 600000);
    // The 0 lifts the length cap that applies to the same key on the appliance itself.
    if (r.has("diagnosis")) b.diagnosis = diagnosisText(r, 0);
    if (r.has("result")) b.result = r.raw("result");
    if (r.has("services")) b.services = r.raw("services");
}

// Adds `step` to the run of decimal digits at the end of `text`, keeping its
// width (so "100000000001" + 2 gives "100000000003"). Text without trailing
// digits stays as it is.
std::string addToTrailingNumber(const std::string& text, long long step) {
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    // Here `start` is the first digit of the final run; if it equals the size there is none.
    if (start == text.size() || step == 0) return text;
    std::string out = text;
    long long carry = step;
    // Adds from the last digit leftwards. "SN098" + 5: 8 + 5 = 13 writes 3 and carries 1, 9 + 1
    // writes 0 and carries 1, 0 + 1 writes 1, giving "SN103". A carry beyond the first digit of
    // the run is dropped to keep the width, so "99" + 1 gives "00".
    for (std::size_t i = out.size(); i-- > start && carry > 0;) {
        long long digit = (out[i] - '0') + carry;
        out[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    return out;
}

// Treats the six octets as one 48-bit number with the first octet highest, so an octet carries
// into the one before it: a MAC ending in 00:ff plus 1 ends in 01:00. The mask makes the highest
// address wrap to zero.
Mac addToMac(const Mac& mac, std::uint64_t step) {
    std::uint64_t v = 0;
    for (auto b : mac) v = (v << 8) | b;
    v = (v + step) & 0xFFFFFFFFFFFFull;
    Mac out{};
    for (int i = 5; i >= 0; --i, v >>= 8) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0xFF);
    return out;
}

std::string addToIp(const std::string& ip, std::uint32_t step) {
    unsigned a, b, c, d;
    char tail;
    if (step == 0 || std::sscanf(ip.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 ||
        c > 255 || d > 255)
        return ip;
    std::uint32_t v = ((a << 24) | (b << 16) | (c << 8) | d) + step;
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255);
}

}  // namespace

// A delay set for the command replaces the general one; the two are not added.
double Behaviour::delayFor(int command) const {
    auto it = delayByCommand.find(command);
    return it != delayByCommand.end() ? it->second : delayMs;
}

// Decided by the family bytes and not by the type name, so an entry that gives "family" directly
// is recognised as well. The two accepted values are those of Kvm and KvmHdmi in familyOfType.
bool Appliance::isKvm() const {
    return (family[0] == 'k' && family[1] == 'v' && family[2] == 'm') ||
           (family[0] == 'k' && family[1] == 'a' && family[2] == '2');
}

// The match is exact, including case. The names are repeated in the error text of readAppliance,
// which has to follow a change here.
std::optional<std::array<std::uint8_t, 3>> familyOfType(const std::string& type) {
    using F = std::array<std::uint8_t, 3>;
    if (type == "DdnsStick") return F{'d', 's', '1'};
    if (type == "PowerStick") return F{'p', 0xF2, '_'};
    if (type == "Kvm") return F{'k', 'v', 'm'};
    if (type == "KvmHdmi") return F{'k', 'a', '2'};
    if (type == "DdnsBox") return F{'q', 'x', 'b'};
    if (type == "VpnRouter") return F{'r', 't', 'z'};
    return std::nullopt;
}

// The list holds one appliance per line, by name or MAC; blank lines and lines starting with # are
// skipped, and a line that matches nothing has no effect.
void applyUnplugged(Fleet& fleet, const std::string& listText) {
    std::set<std::string> names;
    std::set<Mac> macs;
    std::size_t at = 0;
    while (at < listText.size()) {
        std::size_t end = listText.find('\n', at);
        if (end == std::string::npos) end = listText.size();
        std::string line = listText.substr(at, end - at);
        // After a last line without a newline this lands beyond the size, which ends the loop.
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.empty() || line[0] == '#') continue;
        // Each line counts as a name even if it also parses as a MAC, since an appliance without a
        // name is named after its MAC.
        names.insert(line);
        if (auto mac = parseMac(line)) macs.insert(*mac);
    }
    // Sets the flag on every appliance, both ways: one whose line has gone from the list is
    // plugged in again by the next call.
    for (Appliance& a : fleet) a.unplugged = names.contains(a.name) || macs.contains(a.mac);
}

std::string macText(const Mac& mac) {
    // 17 characters and the terminating NUL.
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

std::optional<Mac> parseMac(const std::string& text) {
    // Six hexadecimal octets separated by ':' or '-'.
    if (text.size() != 17) return std::nullopt;
    Mac mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Each octet takes three characters with its separator, so octet i starts at i * 3; the
        // last one has no separator after it.
        const char* p = text.data() + i * 3;
        if (i < 5 && p[2] != ':' && p[2] != '-') return std::nullopt;
        unsigned v = 0;
        auto [end, ec] = std::from_chars(p, p + 2, v, 16);
        // Both characters must be hexadecimal digits. A pair such as "1g" parses as 1 but stops
        // early and is refused. Upper and lower case are both accepted.
        if (ec != std::errc() || end != p + 2) return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(v);
    }
    return mac;
}

namespace {

// Reads one entry without stopping at a mistake; the result is only fit for use if the shared
// error is still empty, which parseFleet checks.
Appliance readAppliance(const ObjectReader& r) {
    r.allowOnly({"name",
                 "type",
                 "family",
                 "mac",
                 "shown_mac",
                 "sn",
                 "state",
                 "version",
                 "kvm_id",
                 "kvm_text",
                 "dhcp",
                 "ip",
                 "mask",
                 "gateway",
                 "dns",
                 "wifi",
                 "local_control",
                 "network_test",
                 "mode",
                 "diagnosis",
                 "silent",
                 "delay_ms",
                 "status",
                 "restart_polls",
                 "ignore_sn_mac",
                 "lost_reply",
                 "apply_after_restart",
                 "vanish_after_restart",
                 "restart",
                 "truncate",
                 "oversize",
                 "stray",
                 "clones",
                 "clone_delay_step_ms",
                 "clone_ip_step",
                 "rpc"});
    Appliance a;
    if (!r.has("mac")) r.fail("mac", "missing");
    a.mac = r.mac("mac", {});
    // The MAC is read first because it is the default for the shown MAC and, as text, for the
    // name.
    a.shownMac = r.mac("shown_mac", a.mac);
    a.name = r.text("name", macText(a.mac), 64);

    // "family" wins over "type": when both are given, the type is not even checked. One of them is
    // required.
    if (r.has("family")) {
        const auto& f = r.raw("family");
        if (f.isString() && f.asString().size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) a.family[i] = static_cast<std::uint8_t>(f.asString()[i]);
        } else if (f.isArray() && f.size() == 3) {
            for (Json::ArrayIndex i = 0; i < 3; ++i)
                a.family[i] = static_cast<std::uint8_t>(r.checkedInteger(f[i], "family", 0, 0, 255));
        } else {
            r.fail("family", "expected a 3-character text or a list of 3 byte values");
        }
    } else if (r.has("type")) {
        auto type = r.text("type", "", 32);
        if (auto f = familyOfType(type))
            a.family = *f;
        else
            r.fail("type", "expected DdnsStick, PowerStick, Kvm, KvmHdmi, DdnsBox or VpnRouter");
    } else {
        r.fail("type", "missing (or give \"family\")");
    }

    a.sn = r.text("sn", "", layout::kSnSize - 1);
    a.stateFlag = static_cast<std::uint8_t>(r.integer("state", 1, 0, 255));
    a.version = r.text("version", "", layout::kVersionSize - 1);
    a.kvmId = r.text("kvm_id", "", layout::kKvmIdSize - 2);
    a.kvmText = r.text("kvm_text", "", layout::kKvmIdSize - 1);

    auto& wired = a.settings.wired;
    wired.dhcp = r.boolean("dhcp", false);
    wired.ip = r.text("ip", "", layout::kAddrSize - 1);
    wired.mask = r.text("mask", "255.255.0.0", layout::kAddrSize - 1);
    wired.gateway = r.text("gateway", "", layout::kAddrSize - 1);
    wired.dns = r.text("dns", "", layout::kAddrSize - 1);

    readWifi(r.sub("wifi"), a);

    auto lc = r.sub("local_control");
    lc.allowOnly({"port", "code", "tf", "usb"});
    a.localControl.port = static_cast<std::uint16_t>(lc.integer("port", 0, 0, 65535));
    a.localControl.code = lc.text("code", "", layout::kLcCodeSize);
    a.localControl.tf = static_cast<std::uint8_t>(lc.integer("tf", 1, 0, 255));
    a.localControl.usb = static_cast<std::uint8_t>(lc.integer("usb", 1, 0, 255));

    auto nt = r.sub("network_test");
    nt.allowOnly({"selector", "lan", "internet", "internet_after"});
    a.networkTest.selector = static_cast<std::uint8_t>(nt.integer("selector", 0, 0, 255));
    a.networkTest.lan = static_cast<std::uint8_t>(nt.integer("lan", 1, 0, 255));
    a.networkTest.internet = static_cast<std::uint8_t>(nt.integer("internet", 1, 0, 255));
    a.networkTest.internetAfter = static_cast<int>(nt.integer("internet_after", -1, -1, 1000));

    auto md = r.sub("mode");
    md.allowOnly({"mode", "port", "server", "dns"});
    a.settings.mode.mode = static_cast<int>(md.integer("mode", 1, 0, 255));
    a.settings.mode.port = static_cast<std::uint16_t>(md.integer("port", 0, 0, 65535));
    a.settings.mode.server = md.text("server", "", layout::kModeServerSize - 1);
    a.settings.mode.dns = md.text("dns", "", layout::kModeDnsSize - 1);

    a.diagnosis = diagnosisText(r);
    readBehaviour(r, a.behaviour);
    readRpc(r.sub("rpc"), a.rpc);
    // Must stay after wired, Wi-Fi and mode settings have been read, because it copies them as the
    // state to go back to.
    a.factory = a.settings;
    return a;
}

}  // namespace

// Accepts either a bare array or an object with "appliances". Returns nothing on the first
// mistake, with the reason in `error`; an empty list gives an empty fleet.
std::optional<Fleet> parseFleet(const Json::Value& doc, std::string& error) {
    error.clear();
    const Json::Value* list = &doc;
    if (doc.isObject()) {
        ObjectReader top(doc, "fleet", error);
        top.allowOnly({"appliances"});
        list = &doc["appliances"];
        if (list->isNull()) top.fail("appliances", "missing");
    }
    // The test for an empty error keeps the more exact message from above, such as a missing
    // "appliances" key.
    if (error.empty() && !list->isArray()) error = "fleet: expected a list of appliances";
    if (!error.empty()) return std::nullopt;

    Fleet fleet;
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        // The index counts from 0. The name is added only if it is a text, so that the place can
        // be built before the entry has been checked.
        std::string where = "appliance " + std::to_string(i);
        if (entry.isObject() && entry["name"].isString()) where += " (" + entry["name"].asString() + ")";
        ObjectReader r(entry, where, error);
        auto a = readAppliance(r);
        const auto clones = r.integer("clones", 1, 1, kMaxClones);
        double step = r.has("clone_delay_step_ms")
                          ? r.number(r.raw("clone_delay_step_ms"), "clone_delay_step_ms", 0, 0, 10000)
                          : 0;
        // 0: every clone at the entry's address (a bench of boxes fresh from the factory).
        const auto ipStep = r.integer("clone_ip_step", 1, 0, 1);
        // One check for the whole entry, before cloning, so that fallback values put in for bad
        // input do not reach the fleet.
        if (!error.empty()) return std::nullopt;
        // Copy 0 is the entry itself, unchanged. With "clones": 3 and the name "box" the fleet
        // gets box, box-1 and box-2.
        for (long long k = 0; k < clones; ++k) {
            Appliance c = a;
            if (k > 0) {
                c.name = a.name + "-" + std::to_string(k);
                c.mac = addToMac(a.mac, static_cast<std::uint64_t>(k));
                c.shownMac = addToMac(a.shownMac, static_cast<std::uint64_t>(k));
                c.sn = addToTrailingNumber(a.sn, k);
                c.kvmId = addToTrailingNumber(a.kvmId, k);
                // With a "clone_ip_step" of 0 the product is 0, and addToIp returns the address as
                // it is.
                c.settings.wired.ip = addToIp(a.settings.wired.ip, static_cast<std::uint32_t>(k * ipStep));
                // The copy still holds the entry's own address as its factory state, so it is
                // taken again after the change.
                c.factory = c.settings;
                c.behaviour.delayMs += step * static_cast<double>(k);
                // The delays by command need the step as well, because delayFor prefers them to
                // delayMs. With a delay of 50 and a step of 10, clone 3 answers after 80 ms.
                for (auto& [cmd, ms] : c.behaviour.delayByCommand) ms += step * static_cast<double>(k);
            }
            fleet.push_back(std::move(c));
        }
    }

    // Two appliances with one MAC would both answer every request for it;
    // a fleet file that does this is almost certainly a clone range overlap.
    std::map<Mac, std::size_t> seen;
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        // emplace leaves an existing MAC's entry alone, so `it` points to the first user for the
        // message. Three clones from a MAC ending in 01 take 01 to 03, and another entry ending in
        // 03 is refused.
        auto [it, fresh] = seen.emplace(fleet[i].mac, i);
        if (!fresh) {
            error = "appliance " + fleet[i].name + ": MAC " + macText(fleet[i].mac) + " already used by " +
                    fleet[it->second].name;
            return std::nullopt;
        }
    }
    return fleet;
}

// Covers three ways to fail: the file does not open, it is not valid JSON, or its content breaks a
// fleet rule. In each case the message starts with the path.
std::optional<Fleet> loadFleetFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    // Comments in the JSON are not needed after parsing, so they are not stored with the values.
    builder["collectComments"] = false;
    Json::Value doc;
    std::string parseErrors;
    if (!Json::parseFromStream(builder, in, &doc, &parseErrors)) {
        error = path + ": " + parseErrors;
        return std::nullopt;
    }
    auto fleet = parseFleet(doc, error);
    if (!fleet) error = path + ": " + error;
    return fleet;
}

}  // namespace fendrel::sim
