/*
 * Waits for a socket within a time limit and builds a timed connect on that wait. The connect runs
 * in non-blocking mode, and blocking mode is restored before success is reported. Results are 0
 * for connected, -2 for a timeout, -3 for a connect that fails at once and -1 for other errors.
 */
#include "net/SocketWait.h"

#include "net/NetLog.h"

int WaitSocketWith(SelectFunction select, netsys::socket_t socket, int timeoutMs, int kind) {
    int remaining = timeoutMs > 0 ? timeoutMs : 0;
    // Waits in slices of at most a second: 2500 ms becomes 1000, 1000 and 500. A ready or failed
    // slice ends the wait early.
    while (remaining > 1000) {
        remaining -= 1000;
        const int rc = select(socket, kind, 1000);
        if (rc != 0) return rc;
    }
    return select(socket, kind, remaining);
}

int WaitSocket(netsys::socket_t socket, int timeoutMs, int kind) {
    return WaitSocketWith(&netsys::selectOnce, socket, timeoutMs, kind);
}

int ConnectWithTimeout(netsys::socket_t socket, const SockEndpoint& endpoint, int timeoutMs) {
    if (!netsys::setBlocking(socket, false)) {
        NetLog(kNetLogError, "[libsocket] set socket no block mode failed. code->%d \r\n", netsys::lastError());
        return -1;
    }
    switch (netsys::startConnect(socket, endpoint)) {
        case netsys::ConnectStart::Connected:
            break;
        case netsys::ConnectStart::Failed:
            return -3;
        case netsys::ConnectStart::InProgress: {
            const int ready = WaitSocket(socket, timeoutMs, kWaitWritable);
            if (ready == 0) return -2;
            if (ready < 0) return -1;
            // Writable only means the attempt has ended; the pending error tells whether it
            // succeeded.
            int error = 0;
            if (!netsys::pendingError(socket, error) || error != 0) {
                // Keep the cause for the caller, who closes with it.
                if (error != 0) netsys::setLastError(error);
                return -1;
            }
            break;
        }
    }
    if (!netsys::setBlocking(socket, true)) {
        NetLog(kNetLogError, "[libsocket] restore socket to blocking mode failed. code->%d", netsys::lastError());
        return -1;
    }
    return 0;
}
