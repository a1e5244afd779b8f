// Whether another host answers at an address of the local link, before an
// address is given to an appliance. The probe asks ARP, the one question
// every IPv4 host on the link answers whatever its firewall: Windows through
// SendARP; elsewhere (and under Wine, whose SendARP is not implemented) by
// sending each address one UDP datagram, which makes the system resolve it,
// and reading the system's neighbour table (/proc/net/arp, GetIpNetTable).
// No privilege is needed.
//
// An address is free, answering, or not asked: when the probe could not ask
// (no socket, a datagram the system would not send, a neighbour table it
// would not give, a SendARP that failed) the address is listed in
// `unprobed` with the reason, never as free.
//
// Limits: only addresses on the adapter's own link can be asked; an address
// the system reaches through a router is never resolved and reads as free.
// A neighbour entry the system still holds for a host that left within the
// last minute counts as answering (a refusal too many, never one too few).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fendrel {

struct HostProbe {
    std::vector<std::string> answering;  // the addresses another host answered at
    std::vector<std::string> unprobed;   // the addresses that could not be asked: neither free nor taken
    std::string failure;                 // why they could not (the first reason); empty when all were asked
    std::string method;                  // how it asked, for the log and the docs' readers
};

// Asks for every address at once and waits up to `waitMs` for the answers.
// `localAddress` is the adapter's address ("0.0.0.0": the system's choice).
HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs = 1000);

// The neighbour-table probe with the system's two parts given, so that each
// platform (and a test) brings its own: `send` makes the system resolve an
// address (returns empty, or why it could not); `resolved` reads the
// addresses the table holds resolved (nothing, with the reason in `why`,
// when the table cannot be read). The table is read until every asked
// address answered or `waitMs` passed.
struct NeighbourTable {
    std::function<std::string(const std::string& address)> send;
    std::function<std::optional<std::vector<std::string>>(std::string& why)> resolved;
};
HostProbe ProbeByNeighbourTable(const std::vector<std::string>& addresses, int waitMs, const NeighbourTable& system);

// The addresses that /proc/net/arp's text lists as resolved (flag 0x2);
// nothing when the text is not that table (its header is missing).
std::optional<std::vector<std::string>> ResolvedInArpTable(const std::string& procNetArp);

// What one SendARP result says of its address.
enum class ArpAnswer {
    Answered,  // NO_ERROR
    Silent,    // nobody answered (ERROR_BAD_NET_NAME; ERROR_GEN_FAILURE on older systems)
    Failed     // the question could not be asked: any other code
};
ArpAnswer SendArpAnswer(unsigned long code);

}  // namespace fendrel
