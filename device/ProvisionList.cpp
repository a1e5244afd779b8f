#include "device/ProvisionList.h"

#include "device/ops/Operations.h"
#include "runtime/SysFile.h"
#include "runtime/Texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace fendrel {

namespace {

constexpr std::size_t kFieldLimit = 19;
constexpr std::string_view kUnused = "#######################";
// The stamp starts at the status's fourth sign: with CR LF that is 22 bytes before the next
// line, where lists have always been stamped.
constexpr std::size_t kStampOffset = 3;
constexpr std::size_t kStampSize = 19;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct ParsedLine {
    std::string_view mac, sn, status;
    std::size_t statusStart = 0;  // within the line
};

// "MAC,SN@STATUS": MAC and SN of 1 to 19 characters, the status the first word after the at
// sign. The line is taken as text, up to a NUL byte if it holds one.
bool ParseLine(std::string_view line, ParsedLine& out) {
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    const auto comma = line.find(',');
    if (comma == 0 || comma == std::string_view::npos || comma > kFieldLimit) return false;
    const auto at = line.find('@', comma + 1);
    if (at == comma + 1 || at == std::string_view::npos || at - comma - 1 > kFieldLimit) return false;
    std::size_t start = at + 1;
    while (start < line.size() && IsBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end == start) return false;
    out.mac = line.substr(0, comma);
    out.sn = line.substr(comma + 1, at - comma - 1);
    out.status = line.substr(start, end - start);
    out.statusStart = start;
    return true;
}

// The end of the line starting at `start`: just after its '\n', or the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t start) {
    const auto nl = text.find('\n', start);
    return nl == std::string_view::npos ? text.size() : nl + 1;
}

}  // namespace

ListRead FindNextEntry(std::string_view text, ProvisionEntry& entry, std::uint64_t from) {
    std::size_t start = LineEnd(text, 0);
    if (from > start) start = from >= text.size() || text[from - 1] == '\n' ? from : LineEnd(text, from);
    // Lines are taken whole, however long: a long line never splits into two.
    while (start < text.size()) {
        const std::size_t end = LineEnd(text, start);
        ParsedLine line;
        if (ParseLine(text.substr(start, end - start), line) && line.status == kUnused) {
            entry.mac = std::string(line.mac);
            entry.sn = std::string(line.sn);
            entry.lineStart = start;
            entry.lineEnd = end;
            return ListRead::Found;
        }
        start = end;
    }
    return ListRead::None;
}

namespace {

constexpr std::string_view kReservedMark = "RSV";

bool IsReserved(std::string_view status) {
    return status.size() == kUnused.size() && status.substr(0, kReservedMark.size()) == kReservedMark &&
           status.back() == '#';
}

// Rewrites the whole status of `entry`'s line as `status` (23 characters) when the line still
// names it and its status passes `allowed`.
template <class Allowed>
bool SetStatus(std::string& text, const ProvisionEntry& entry, std::string_view status, Allowed allowed) {
    if (status.size() != kUnused.size()) return false;
    const std::uint64_t start = entry.lineStart;
    // Past the header, at a line's start, and the whole of that line.
    if (start == 0 || start >= text.size() || text[start - 1] != '\n') return false;
    if (entry.lineEnd != LineEnd(text, start)) return false;
    ParsedLine line;
    const std::string_view lineText = std::string_view(text).substr(start, entry.lineEnd - start);
    if (!ParseLine(lineText, line) || !allowed(line.status) || line.mac != entry.mac || line.sn != entry.sn)
        return false;
    text.replace(start + line.statusStart, status.size(), status);
    return true;
}

std::string StatusWith(std::string_view head, std::string_view stamp) {
    return std::string(head) + std::string(stamp) + "#";
}

}  // namespace

bool StampEntry(std::string& text, const ProvisionEntry& entry, std::string_view stamp) {
    if (stamp.size() != kStampSize) return false;
    return SetStatus(text, entry, StatusWith(kUnused.substr(0, kStampOffset), stamp),
                     [](std::string_view s) { return s == kUnused || IsReserved(s); });
}

bool ReserveInText(std::string& text, const ProvisionEntry& entry, std::string_view stamp) {
    if (stamp.size() != kStampSize) return false;
    return SetStatus(text, entry, StatusWith(kReservedMark, stamp), [](std::string_view s) { return s == kUnused; });
}

bool ReleaseInText(std::string& text, const ProvisionEntry& entry) {
    return SetStatus(text, entry, kUnused, [](std::string_view s) { return IsReserved(s); });
}

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string SnKey(std::string_view sn) {
    std::string key(sn);
    for (char& c : key) c = Lower(c);
    return key;
}

// A MAC that reads as an address compares as one; other text as text, letter case aside.
std::string MacKey(std::string_view mac) {
    MacAddress address{};
    if (!parseMacText(mac, address)) return SnKey(mac);
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return buf;
}

// A status that may stand for a pair in a box: unused, reserved or stamped used.
bool HoldsPair(std::string_view status) {
    return status == kUnused || IsReserved(status) ||
           (status.size() == kUnused.size() && status.substr(0, kStampOffset) == kUnused.substr(0, kStampOffset) &&
            status.back() == '#');
}

}  // namespace

std::vector<ListRepeat> FindRepeats(std::string_view text) {
    struct Seen {
        std::size_t line;
        bool unused;
    };
    std::unordered_map<std::string, Seen> macs, sns;
    std::vector<ListRepeat> repeats;
    // One side of a repeat must be unused: two used lines that repeat each other hand nothing out.
    const auto note = [&](std::unordered_map<std::string, Seen>& seen, std::string key, std::size_t line, bool unused,
                          bool mac, std::string_view value) {
        const auto [it, added] = seen.try_emplace(std::move(key), Seen{line, unused});
        if (added) return;
        if (unused || it->second.unused) repeats.push_back({it->second.line, line, mac, std::string(value)});
        it->second.unused = it->second.unused || unused;
    };
    std::size_t number = 1;
    for (std::size_t start = LineEnd(text, 0); start < text.size(); start = LineEnd(text, start)) {
        ++number;
        ParsedLine line;
        if (!ParseLine(text.substr(start, LineEnd(text, start) - start), line) || !HoldsPair(line.status)) continue;
        const bool unused = line.status == kUnused;
        note(macs, MacKey(line.mac), number, unused, true, line.mac);
        note(sns, SnKey(line.sn), number, unused, false, line.sn);
    }
    return repeats;
}

std::string RepeatText(const ListRepeat& repeat) {
    return texts::format("list_repeats", {{"first", std::to_string(repeat.firstLine)},
                                          {"line", std::to_string(repeat.line)},
                                          {"field", repeat.mac ? "MAC" : "SN"}});
}

bool ReadList(const std::string& path, std::string& text) {
    return sys::readFileLocked(sys::pathFromAnsiOrUtf8(path), text);
}

ListRead ReadNextEntry(const std::string& path, ProvisionEntry& entry, std::vector<ListRepeat>* repeats) {
    std::string text;
    if (!ReadList(path, text)) return ListRead::Unreadable;
    std::vector<ListRepeat> found = FindRepeats(text);
    const bool repeated = !found.empty();
    if (repeats != nullptr) *repeats = std::move(found);
    return repeated ? ListRead::Repeats : FindNextEntry(text, entry);
}

bool MarkEntryUsed(const std::string& path, const ProvisionEntry& entry, const std::string& stamp) {
    return sys::editFileLocked(sys::pathFromAnsiOrUtf8(path),
                               [&](std::string& text) { return StampEntry(text, entry, stamp); });
}

Reservation ReserveEntry(const std::string& path, const ProvisionEntry& entry, const std::string& stamp) {
    // What the text under the lock said; NotWritable when it was never read.
    Reservation seen = Reservation::NotWritable;
    const bool done = sys::editFileLocked(sys::pathFromAnsiOrUtf8(path), [&](std::string& text) {
        if (!FindRepeats(text).empty()) {
            seen = Reservation::Repeats;
            return false;
        }
        seen = ReserveInText(text, entry, stamp) ? Reservation::Reserved : Reservation::Taken;
        return seen == Reservation::Reserved;
    });
    if (done) return Reservation::Reserved;
    return seen == Reservation::Reserved ? Reservation::NotWritable : seen;
}

bool ReleaseEntry(const std::string& path, const ProvisionEntry& entry) {
    return sys::editFileLocked(sys::pathFromAnsiOrUtf8(path),
                               [&](std::string& text) { return ReleaseInText(text, entry); });
}

namespace {

MacAddress NewMacOf(const ExchangeRequest& write) {
    MacAddress mac{};
    std::copy_n(write.datagram.data() + request_field::NewMac, kMacSize, mac.begin());
    return mac;
}

std::string NewSnOf(const ExchangeRequest& write) {
    const char* sn = reinterpret_cast<const char*>(write.datagram.data()) + request_field::NewSn;
    return std::string(sn, strnlen(sn, request_field::NewSnSize));
}

std::string MacBytes(const MacAddress& mac) {
    return std::string(mac.begin(), mac.end());
}

}  // namespace

void WrittenPairs::Add(const ExchangeRequest& write) {
    macs_.insert(MacBytes(NewMacOf(write)));
    sns_.insert(SnKey(NewSnOf(write)));
}

bool WrittenPairs::HasMac(const MacAddress& mac) const {
    return macs_.count(MacBytes(mac)) != 0;
}

bool WrittenPairs::HasSn(std::string_view sn) const {
    return sns_.count(SnKey(sn)) != 0;
}

PairCheck CheckPair(const std::vector<DeviceRecord>& lan, const WrittenPairs& written, const ExchangeRequest& write) {
    const MacAddress mac = NewMacOf(write);
    if (written.HasMac(mac)) return PairCheck::MacWritten;
    if (written.HasSn(NewSnOf(write))) return PairCheck::SnWritten;
    return ops::MacListed(lan, mac) ? PairCheck::MacOnLan : PairCheck::Free;
}

std::string ProvisionStamp(std::time_t now) {
    const sys::LocalTime t = sys::localTimeOf(static_cast<std::int64_t>(now));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d/%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace fendrel
