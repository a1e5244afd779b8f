/*
 * Picks the one address a connect will use, ranking the resolver's answers by family.
 */
#include "net/SockEndpoint.h"

#include "net/SocketApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

SockEndpoint::SockEndpoint(const char* host, std::uint16_t hostPort, int preferredFamily) : port(hostPort) {
    // The result is dropped here; a failure shows in resolved().
    ResolveHost(host, *this, preferredFamily);
}

bool ResolveHost(const char* host, SockEndpoint& endpoint, int preferredFamily) {
    if (!host || !*host) return false;
    std::vector<netsys::ResolvedAddress> answers;
    // Only a resolver error leads to the IPv4 lookup; an answer list without a usable family
    // returns false further down.
    if (netsys::lookupHost(host, answers) != 0) {
        std::uint8_t v4[4];
        if (!netsys::lookupHostIPv4(host, v4)) return false;
        endpoint.family = kFamilyInet;
        endpoint.address = {};
        std::memcpy(endpoint.address.data(), v4, 4);
        endpoint.scopeId = 0;
        return true;
    }
    const auto ofFamily = [&](int family) {
        return std::find_if(answers.begin(), answers.end(),
                            [family](const netsys::ResolvedAddress& a) { return a.family == family; });
    };
    auto chosen = answers.end();
    if (preferredFamily == kFamilyInet || preferredFamily == kFamilyInet6) chosen = ofFamily(preferredFamily);
    // end() means nothing matched yet, so preferring IPv4 when only IPv6 answers exist still
    // yields IPv6.
    if (chosen == answers.end()) chosen = ofFamily(kFamilyInet6);
    if (chosen == answers.end()) chosen = ofFamily(kFamilyInet);
    if (chosen == answers.end()) return false;
    endpoint.family = chosen->family;
    // Copies all 16 bytes; for IPv4 the last twelve are zero, so nothing of an earlier address
    // remains.
    std::memcpy(endpoint.address.data(), chosen->bytes, sizeof chosen->bytes);
    endpoint.scopeId = chosen->family == kFamilyInet6 ? chosen->scopeId : 0;
    return true;
}
