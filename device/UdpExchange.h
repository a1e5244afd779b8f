// One broadcast exchange: send a request datagram to every appliance on the
// LAN behind the local address, and collect the replies until the line has
// been silent for the time-out or enough replies have arrived.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint16_t kLocalPort = 6063;     // bound on the chosen adapter
inline constexpr std::uint16_t kAppliancePort = 6064;  // where requests are broadcast
// A discovery lists this many replies at most (the reply area is allocated
// once per adapter, 5.4 MB); what arrives beyond is counted, not kept.
inline constexpr int kMaxDiscoveryReplies = 4096;

// Receives the set-up failure messages ("Error: bind\n" and the like).
// The default writes them to standard output.
using ExchangeMessageSink = void (*)(const char* message);
void setExchangeMessageSink(ExchangeMessageSink sink);

// How an exchange on the wire went.
struct TransportResult {
    int count = -1;            // replies received; -1 when the request was not sent
    std::vector<int> lengths;  // bytes received of each reply (a longer datagram counts as a slot's 1331)
    std::string failure;       // why it was not sent (for people)
    bool portInUse = false;    // the local port is held by another program
    int beyond = 0;            // replies of a broadcast exchange that arrived past `maxReplies`
};

// Sends the 1331-byte `request` to 255.255.255.255:6064 from
// `localAddress`:6063 and receives up to `maxReplies` datagrams into
// `replyArea` (maxReplies x 1331 bytes, slot i at i x 1331), ending when the
// line has been silent for `timeoutMs` after the request or the last reply.
// Setting `abort` ends the wait early (within about 100 ms) with what has
// arrived. A datagram shorter than a slot leaves the rest of that slot
// untouched; `lengths` says how much of each slot arrived. Replies that
// answer another request (answersRequest, answersTarget) are dropped. An
// exchange of several replies (a discovery) listens on past `maxReplies`
// until the silence and counts the replies it had no slot for in `beyond`;
// one of a single reply ends at it.
TransportResult udpTransport(const std::string& localAddress, const std::uint8_t* request, int timeoutMs,
                             int maxReplies, std::uint8_t* replyArea, const std::atomic<bool>& abort);

// Whether a reply whose byte 0 is `replyCommand` can answer a request of
// `requestCommand`. Replies are not read at byte 0, and one that holds no
// command of the protocol there answers; but one naming another command is
// the late answer to an earlier exchange (one cancelled, or timed out, whose
// appliance answered after all), and is no reply to this one. The two WiFi
// scans count as one command.
bool answersRequest(std::uint8_t requestCommand, std::uint8_t replyCommand);

// Whether a reply of `length` bytes can come from the appliance that the
// 1331-byte `request` is for. Replies are broadcast: another PC's exchange
// with another appliance reaches this socket too. A reply whose MAC field
// (bytes 1-6, as far as it arrived) names another appliance is not this
// exchange's answer; one that leaves the field zero is (a firmware that does
// not echo it). A request to every appliance (MAC FF x 6) takes any reply. A
// MAC and SN write is answered under the MAC it addressed or the one it
// writes, whichever the box echoes.
bool answersTarget(const std::uint8_t* request, const std::uint8_t* reply, std::size_t length);
