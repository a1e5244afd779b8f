#include "runtime/Secret.h"

#include "runtime/Utf8Text.h"

#include <atomic>
#include <istream>

namespace sys {

void secureWipe(void* data, std::size_t size) noexcept {
    // Stores through a volatile pointer are observable behaviour: the
    // optimiser keeps them even when the buffer is freed right after.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

Secret utf8OfWide(std::wstring_view text) {
    Secret out;
    // Four bytes at most per unit: the storage never grows, so no copy is
    // left in a block given back on the way.
    out.reserve(text.size() * 4 + 1);
    appendUtf8OfWide(out, text);
    return out;
}

bool readSecretLine(std::istream& in, Secret& line) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    line.clear();
    char c = 0;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    c = 0;
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.view().substr(0, kBom.size()) == kBom) line.eraseFront(kBom.size());
    return true;
}

}  // namespace sys
