#include <winsock2.h>
// after winsock2.h
#include <iphlpapi.h>

#include <vector>

#include "device/Adapters.h"

namespace fendrel {

std::optional<std::vector<RawAdapter>> QuerySystemAdapters() {
    // Room for one adapter record first; when the system says it needs
    // more, once more with the size it asked for.
    ULONG size = sizeof(IP_ADAPTER_INFO);
    std::vector<unsigned char> buffer(size, 0);
    DWORD rc = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (rc == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        rc = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (rc != ERROR_SUCCESS) return std::nullopt;

    std::vector<RawAdapter> adapters;
    for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a != nullptr; a = a->Next) {
        RawAdapter raw;
        raw.name = a->AdapterName;
        raw.description = a->Description;
        const UINT length =
            a->AddressLength < MAX_ADAPTER_ADDRESS_LENGTH ? a->AddressLength : MAX_ADAPTER_ADDRESS_LENGTH;
        raw.hardwareAddress.assign(a->Address, a->Address + length);
        for (IP_ADDR_STRING* ip = &a->IpAddressList; ip != nullptr; ip = ip->Next) {
            raw.ipv4.emplace_back(ip->IpAddress.String);
        }
        adapters.push_back(std::move(raw));
    }
    return adapters;
}

}  // namespace fendrel
