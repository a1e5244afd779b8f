/*
 * Reads typed values out of a datagram held as a fixed array of bytes. The text readers go through
 * textAt, which bounds every read, and deviceTypeOf and the SN checks build on the views it
 * returns. Those views point into the record, so they must not outlive it or be kept across a
 * change to its bytes.
 */
#include "device/DeviceRecord.h"

#include <algorithm>
#include <cstring>

DeviceRecord DeviceRecord::fromBytes(const std::uint8_t* src, std::size_t size) {
    DeviceRecord r;
    // A short source leaves the zeros of the new record in place, and a long one is cut at 1331
    // bytes.
    std::memcpy(r.bytes.data(), src, std::min(size, kDatagramSize));
    return r;
}

std::string_view DeviceRecord::textAt(std::size_t offset, std::size_t size) const {
    if (offset >= kDatagramSize) return {};
    // kvmIdentifier asks for 1331 bytes at offset 178, which this cuts to 1331 - 178 = 1153.
    const std::size_t limit = std::min(size, kDatagramSize - offset);
    const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
    const void* nul = std::memchr(start, '\0', limit);
    return {start, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : limit};
}

MacAddress DeviceRecord::mac() const {
    MacAddress m;
    std::memcpy(m.data(), bytes.data() + record_field::Mac, kMacSize);
    return m;
}

MacAddress DeviceRecord::shownMac() const {
    MacAddress m;
    std::memcpy(m.data(), bytes.data() + record_field::ShownMac, kMacSize);
    return m;
}

bool DeviceRecord::hasNoSn() const { return sn().find("no sn") != std::string_view::npos; }

std::string_view DeviceRecord::snLastFour() const {
    // Characters 9-12 of the SN text; a shorter SN has fewer of them.
    const std::string_view s = sn();
    // 15 - 7 = 8, so "ABCDEFGH1234" gives "1234" and "ABCDEFGH12" gives "12".
    const std::size_t first = record_field::SnLastFour - record_field::Sn;
    if (s.size() <= first) return {};
    return s.substr(first, 4);
}

DeviceType deviceTypeOf(const DeviceRecord& record) {
    // The family code is compared as the string formed by bytes 24-26, so a
    // NUL ends it early; the power stick is told by bytes 25-26 alone.
    const std::string_view family = record.textAt(record_field::Family, record_field::FamilySize);
    if (family == "kvm") return Kvm;
    if (family == "ka2") return KvmHdmi;
    if (family == "qxb") return DdnsBox;
    // Reads the raw bytes, so it still matches when byte 24 is NUL and family is empty.
    if (record[record_field::Family + 1] == 0xF2 && record[record_field::Family + 2] == '_') return PowerStick;
    if (family == "rtz") return VpnRouter;
    return DdnsStick;
}

bool parseMacText(std::string_view text, MacAddress& mac) {
    // Exactly six two-digit groups separated by ':' or '-'.
    if (text.size() != 17) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < kMacSize; ++i) {
        const int hi = hex(text[i * 3]);
        const int lo = hex(text[i * 3 + 1]);
        if (hi < 0 || lo < 0) return false;
        if (i < kMacSize - 1 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-') return false;
        // Groups are stored as they are read ("a4" gives 10 * 16 + 4 = 164), so after a false
        // return mac may be partly overwritten.
        mac[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}
