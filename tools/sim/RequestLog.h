// The request log: one JSON object per line for every datagram the fleet
// receives, so that tests can check what the host side actually sent.
#pragma once

#include "tools/sim/Responder.h"

#include <json/value.h>

#include <cstddef>
#include <span>
#include <string>

namespace fendrel::sim {

struct RequestMeta {
    long long timeMs = 0;    // since the fleet started
    std::string sender;      // "address:port"
    std::string interface;   // name of the interface the request came in on
    std::size_t length = 0;  // bytes received
    // The request's bytes; logged as "hex" up to the last non-zero byte, so
    // tests can compare exactly what two senders sent.
    std::span<const std::uint8_t> bytes;
};

Json::Value requestLogEntry(const RequestMeta& meta, const RequestOutcome& outcome, const Fleet& fleet);

// Compact one-line JSON, without the line end.
std::string requestLogLine(const Json::Value& entry);

}  // namespace fendrel::sim
