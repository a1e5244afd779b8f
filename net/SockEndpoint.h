// Where a connect goes: a resolved address and a port.
#pragma once

#include <array>
#include <cstdint>

// Address family codes of the networking layer. They carry the numbers that
// WinSock uses; the socket shim maps them to the platform's own values.
inline constexpr int kFamilyUnresolved = 0;  // also "any family" when opening a socket
inline constexpr int kFamilyInet = 2;
inline constexpr int kFamilyInet6 = 23;

struct SockEndpoint {
    int family = kFamilyUnresolved;
    std::array<std::uint8_t, 16> address{};  // network order; IPv4 uses the first four
    std::uint16_t port = 0;                  // host order
    std::uint32_t scopeId = 0;               // IPv6 only

    SockEndpoint() = default;
    // Resolves `host` (see ResolveHost); on failure the endpoint stays
    // unresolved, and a connect to it fails at once.
    SockEndpoint(const char* host, std::uint16_t hostPort, int preferredFamily = kFamilyUnresolved);

    bool resolved() const { return family == kFamilyInet || family == kFamilyInet6; }
};

// Resolves a host name or address literal. Of the answers only IPv4 and IPv6
// ones count, in the resolver's order: the first IPv6 answer wins, else the
// first IPv4 one. With `preferredFamily` set, an answer of that family wins
// instead (a socket of one family cannot connect to the other). When the
// resolver fails, an IPv4-only lookup is tried. Fills family and address of
// `endpoint` and leaves its port alone.
bool ResolveHost(const char* host, SockEndpoint& endpoint, int preferredFamily = kFamilyUnresolved);
