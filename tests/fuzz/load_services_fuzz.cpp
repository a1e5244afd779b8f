// LoadServices on arbitrary service tables, as a peer may send them. A
// table that is not JSON adds nothing; a member of the wrong type raises
// JsonCpp's own exception, which the caller treats as a failed call.
#include "net/rpc/RpcClient.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class TableOnly : public rpc::client {
public:
    void WriteMessage(const rpc::RpcMessage&, int) override {}
    void ReadMessage(rpc::RpcMessage&, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TableOnly client;
    try {
        client.LoadServices(text);
    } catch (const Json::Exception&) {
        return 0;
    }
    const rpc::client::iservice_proxy* proxy = client.FindService("stick_service");
    if (proxy && proxy->ServiceName() != "stick_service") std::abort();
    if (proxy) (void)proxy->MethodId("basic_diagnosis");
    // Loading the same table again replaces every entry with an equal one.
    const std::size_t count = client.ServiceCount();
    client.LoadServices(text);
    if (client.ServiceCount() != count) std::abort();
    return 0;
}
