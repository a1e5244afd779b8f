// Whether another host answers at an address of the local link, before an
// address is given to an appliance. The probe asks ARP, the one question
// every IPv4 host on the link answers whatever its firewall: Windows through
// SendARP; elsewhere (and under Wine, whose SendARP is not implemented) by
// sending each address one UDP datagram, which makes the system resolve it,
// and reading the system's neighbour table (/proc/net/arp, GetIpNetTable).
// No privilege is needed.
//
// Limits: only addresses on the adapter's own link can be asked; an address
// the system reaches through a router is never resolved and reads as free.
// A neighbour entry the system still holds for a host that left within the
// last minute counts as answering (a refusal too many, never one too few).
#pragma once

#include <string>
#include <vector>

namespace fendrel {

struct HostProbe {
    std::vector<std::string> answering;  // the addresses another host answered at
    std::string method;                  // how it asked, for the log and the docs' readers
};

// Asks for every address at once and waits up to `waitMs` for the answers.
// `localAddress` is the adapter's address ("0.0.0.0": the system's choice).
HostProbe ProbeHosts(const std::vector<std::string>& addresses, const std::string& localAddress, int waitMs = 1000);

// The addresses that /proc/net/arp's text lists as resolved (flag 0x2).
std::vector<std::string> ResolvedInArpTable(const std::string& procNetArp);

}  // namespace fendrel
