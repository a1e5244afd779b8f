// How each device command goes on the wire: its time-out, reply count,
// payload bytes and the end of the reply's fields read, and the request
// datagram built from a record. The operations (device/ops) build their
// requests from these; the exchange engine sends them.
#pragma once

#include "device/DevicePayloads.h"
#include "device/DeviceRecord.h"
#include "device/UdpExchange.h"

#include <cstddef>

inline constexpr std::size_t kDiscoveryAreaSize = kMaxDiscoveryReplies * kDatagramSize;  // 133,100 bytes

// How each command is exchanged.
struct CommandExchange {
    DeviceCommand command;
    int timeoutMs;
    int maxReplies;
    // Request payload copied from the record: bytes [payloadBegin, payloadEnd).
    std::size_t payloadBegin, payloadEnd;
    // The reply's fields read end before this byte: a shorter reply holds
    // no answer (1331 for a discovery record, 8 for a status at byte 7).
    std::size_t replyEnd;
};
const CommandExchange& commandExchange(DeviceCommand command);

// The request datagram for a command, addressed by the record's MAC (the
// discovery by FF x 6), with the command's payload bytes from the record.
// Every other byte is zero.
DeviceRecord buildRequest(DeviceCommand command, const DeviceRecord& record);
