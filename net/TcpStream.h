// A blocking byte stream over one TCP socket, counted by reference.
#pragma once

#include "net/Reference.h"
#include "net/SocketApi.h"

#include <cstddef>
#include <cstdint>

namespace quor {

class istream;

// Receives a stream's open and close notifications. Not owned by the stream.
class istream_events {
public:
    virtual ~istream_events() = default;
    virtual int OnOpened(istream& stream) = 0;
    virtual int OnClosed(istream& stream, int code) = 0;
};

class istream : public CReference, public virtual IReference {
public:
    int AddReference() override { return CReference::AddReference(); }
    int DropReference() override { return CReference::DropReference(); }

    // One receive / one send; the socket call's result unchanged (negative on
    // error, 0 from Read when the peer has closed).
    virtual long Read(void* buffer, std::size_t size) = 0;
    virtual long Write(const void* data, std::size_t length) = 0;
    virtual netsys::socket_t Handle() const = 0;
    virtual int NotifyOpened() { return context_; }
    virtual int Close(int /*code*/) { return context_; }
    virtual bool QueryFlag(int /*flag*/) const { return false; }
    virtual int Context() const { return context_; }
    // The family a connect should resolve to (kFamilyUnresolved: any).
    virtual int AddressFamily() const { return 0; }

    // The stream that holds the socket (a TCP stream is its own owner).
    istream* Owner() const { return owner_; }
    void SetEventSink(istream_events* sink) { events_ = sink; }

protected:
    istream() = default;

    istream* owner_ = nullptr;
    istream_events* events_ = nullptr;
    int context_ = 0;
};

class tcp_stream : public istream {
public:
    // Opens an unconnected socket of the family (a code of SockEndpoint.h)
    // at once; there is no separate open step.
    explicit tcp_stream(int family);

    long Read(void* buffer, std::size_t size) override;
    long Write(const void* data, std::size_t length) override;
    netsys::socket_t Handle() const override { return socket_.get(); }
    int NotifyOpened() override;
    // Tells the sink, closes the socket and puts a fresh unconnected one of
    // the same family in its place, so the stream can connect again.
    int Close(int code) override;
    int AddressFamily() const override { return family_; }

private:
    int family_;
    netsys::unique_socket socket_;
};

}  // namespace quor

// Resolves `host`, connects the stream's socket within `timeoutMs` and maps
// the result: the stream's NotifyOpened (0 without a sink) when connected;
// -1 for a missing stream or an empty host (the socket is not touched); -2
// timed out; -3 connect failed at once (unresolvable host included). A
// connection that failed after starting (refused, say) closes the stream
// and returns 0: the stream then holds a fresh unconnected socket, and the
// first Write on it fails.
int ConnectStream(quor::istream* stream, const char* host, std::uint16_t port, int timeoutMs);
