// Readiness waits and a connect with a time limit, on a raw socket.
#pragma once

#include "net/SockEndpoint.h"
#include "net/SocketApi.h"

inline constexpr int kWaitReadable = 0;
inline constexpr int kWaitWritable = 1;
inline constexpr int kWaitException = 2;

// Waits until the socket is ready for `kind`. No single wait blocks longer
// than one second, so a wait is a chain of one-second slices plus the rest;
// the total equals `timeoutMs` (a negative time counts as 0). Returns what
// the last slice returned: > 0 ready, 0 timed out, -1 error.
int WaitSocket(netsys::socket_t socket, int timeoutMs, int kind);
inline int WaitSocket(netsys::socket_t socket, int timeoutMs) {
    return WaitSocket(socket, timeoutMs, kWaitReadable);
}

// The slicing with the single wait supplied by the caller (tests count the
// slices with it).
using SelectFunction = int (*)(netsys::socket_t socket, int kind, int timeoutMs);
int WaitSocketWith(SelectFunction select, netsys::socket_t socket, int timeoutMs, int kind);

// Connects within `timeoutMs`: 0 connected (the socket is blocking again);
// -1 error (mode change failed, wait failed, or the connection failed with a
// pending error); -2 timed out; -3 connect failed at once (an unresolved
// endpoint included). After -1 from the wait, or -2, the socket is left
// non-blocking.
int ConnectWithTimeout(netsys::socket_t socket, const SockEndpoint& endpoint, int timeoutMs);
