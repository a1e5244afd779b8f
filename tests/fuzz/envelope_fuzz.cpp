// The reply side of a call: a reply body as received goes through the
// envelope decoding, then the envelope's body is parsed as the call's result.
// Only the fixed "serialize error" or JsonCpp's own exceptions may come out.
#include "net/rpc/RpcClient.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    rpc::RpcMessage message;
    message.type = 7;
    message.channel = 8;
    message.body = "untouched";
    try {
        rpc::DecodeEnvelope(body, message);
        Json::Value result;
        Json::Reader reader;
        reader.parse(message.body, result, true);
    } catch (const rpc::exception& e) {
        if (std::strcmp(e.what(), "serialize error") != 0) std::abort();
    } catch (const Json::Exception&) {
    }
    return 0;
}
