// The provisioning list reader and stamper on any bytes: every unused entry found lies on one
// whole line after the header, and stamping it changes only that line's status, which then no
// longer counts as unused; a reservation succeeds once. A list without repeats never holds two
// unused entries of one MAC or one SN, letter case aside; every repeat names two lines of it.
#include "device/ProvisionList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string stamp = "2026-12-15/21:30:05";
    std::uint64_t from = 0;
    fendrel::ProvisionEntry entry;
    const auto repeats = fendrel::FindRepeats(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const fendrel::ListRepeat& r : repeats)
        require(r.firstLine >= 2 && r.firstLine < r.line && r.line <= lines && !r.value.empty() &&
                r.value.size() <= 19);
    std::set<std::string> macs, sns;
    while (fendrel::FindNextEntry(text, entry, from) == fendrel::ListRead::Found) {
        if (repeats.empty()) require(macs.insert(lower(entry.mac)).second && sns.insert(lower(entry.sn)).second);
        require(entry.lineStart > 0 && entry.lineStart >= from && entry.lineStart < entry.lineEnd);
        require(entry.lineEnd <= text.size() && text[entry.lineStart - 1] == '\n');
        require(text.find('\n', entry.lineStart) >= entry.lineEnd - 1);
        require(entry.mac.size() <= 19 && entry.sn.size() <= 19 && !entry.mac.empty() && !entry.sn.empty());
        require(text.compare(entry.lineStart, entry.mac.size() + entry.sn.size() + 2,
                             entry.mac + "," + entry.sn + "@") == 0);

        std::string stamped = text;
        require(fendrel::StampEntry(stamped, entry, stamp));
        require(stamped.size() == text.size());
        require(stamped.compare(0, entry.lineStart, text, 0, entry.lineStart) == 0);
        require(stamped.compare(entry.lineEnd, std::string::npos, text, entry.lineEnd) == 0);
        require(stamped.find(stamp, entry.lineStart) < entry.lineEnd);
        fendrel::ProvisionEntry again;
        const auto next = fendrel::FindNextEntry(stamped, again, entry.lineStart);
        require(next == fendrel::ListRead::None || again.lineStart >= entry.lineEnd);
        // A second stamp on the same entry is refused.
        require(!fendrel::StampEntry(stamped, entry, stamp));
        // A reservation goes in once: the second finds the line taken.
        std::string reserved = text;
        require(fendrel::ReserveInText(reserved, entry, stamp) && !fendrel::ReserveInText(reserved, entry, stamp));
        from = entry.lineEnd;
    }
    return 0;
}
