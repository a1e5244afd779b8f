// The provisioning list reader and stamper on any bytes: every unused entry found lies on one
// whole line after the header, and stamping it changes only that line's status, which then no
// longer counts as unused.
#include "device/ProvisionList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string stamp = "2026-12-15/21:30:05";
    std::uint64_t from = 0;
    fendrel::ProvisionEntry entry;
    while (fendrel::FindNextEntry(text, entry, from) == fendrel::ListRead::Found) {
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
        from = entry.lineEnd;
    }
    return 0;
}
