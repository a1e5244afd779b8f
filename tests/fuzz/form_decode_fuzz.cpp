// FormDecode on arbitrary bodies, and the round trip through FormEncode.
#include "net/rpc/FormCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Decoding never lengthens its input.
    if (FormDecode(text).size() > size) std::abort();
    const std::string encoded = FormEncode(text);
    if (encoded.find('+') != std::string::npos) std::abort();
    if (FormDecode(encoded) != text) std::abort();
    return 0;
}
