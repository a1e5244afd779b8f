// The machine's network adapters, as the adapter popup and `fendrelctl adapters`
// list them and as the start-up discovery picks its local address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fendrel {

struct AdapterInfo {
    std::string name;  // the adapter's system name
    std::string description;
    std::string mac;   // "00-1a-2b-..." lower case
    std::string ipv4;  // the adapter's last IPv4 address
};

// One adapter as the system reports it, before it is judged.
struct RawAdapter {
    std::string name;
    std::string description;
    std::vector<std::uint8_t> hardwareAddress;
    std::vector<std::string> ipv4;  // in the system's order
};

// Each byte as two lower-case hex digits, joined by "-".
std::string MacText(const std::vector<std::uint8_t>& address);

// The listed adapters: each keeps its last IPv4 address; adapters whose
// address is "0.0.0.0" are left out. Writes the enumeration's log lines
// unless `log` is false.
std::vector<AdapterInfo> BuildAdapterList(const std::vector<RawAdapter>& raw, bool log = true);

// Every IPv4 address of every adapter, "0.0.0.0" left out: the addresses
// this PC answers at, which no appliance may be given.
std::vector<std::string> LocalAddresses(const std::vector<RawAdapter>& raw);

// Asks the system (GetAdaptersInfo on Windows, getifaddrs elsewhere);
// nothing when the system call fails.
std::optional<std::vector<RawAdapter>> QuerySystemAdapters();

// The local address the start-up discovery binds to: the first adapter's
// IPv4 text, or "0.0.0.0" when there is none or it is empty.
std::string StartupAddress(const std::vector<AdapterInfo>& adapters);

}  // namespace fendrel
