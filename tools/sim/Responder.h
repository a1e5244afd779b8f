// What the fleet does with one received datagram: which appliances answer,
// how their state changes, and the bytes of each reply. Pure: no sockets and
// no clock; the transport sends the replies after their delays.
#pragma once

#include "tools/sim/Fleet.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fendrel::sim {

struct Reply {
    std::size_t appliance = 0;        // index in the fleet
    std::vector<std::uint8_t> bytes;  // 1331 bytes unless the appliance truncates or pads
    double delayMs = 0;
    bool stray = false;  // sent by a machine that is not an appliance, from a port of its own
};

struct RequestOutcome {
    int command = -1;  // -1: too short to carry a command and MAC
    Mac target{};
    std::vector<Reply> replies;
    Json::Value fields;              // decoded parameters of set commands; null otherwise
    std::vector<std::size_t> stray;  // nonzero request bytes outside the command's parameters
};

// Handles one request as the fleet would: picks the answering appliances,
// applies set commands to their state and builds the replies, in fleet order.
RequestOutcome handleRequest(Fleet& fleet, std::span<const std::uint8_t> request);

// The discovery reply (device record) of an appliance in its current state.
Datagram discoveryReply(const Appliance& appliance);

// The decoded parameters of a request, as logged (null for commands
// without parameters).
Json::Value decodeRequestFields(const Datagram& request);

// Offsets of nonzero request bytes that the command does not define.
std::vector<std::size_t> strayRequestBytes(const Datagram& request);

// Text of a byte field that may hold any bytes, made safe for JSON: valid
// UTF-8 is kept, every other byte becomes U+FFFD. `exact` tells whether
// nothing was replaced.
std::string printableText(std::span<const std::uint8_t> bytes, bool* exact = nullptr);

}  // namespace fendrel::sim
