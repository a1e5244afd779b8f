#include "net/TcpStream.h"

#include "net/SockEndpoint.h"
#include "net/SocketWait.h"

namespace quor {

tcp_stream::tcp_stream(int family) : family_(family), socket_(netsys::openStream(family)) {
    if (socket_.valid()) owner_ = this;
}

long tcp_stream::Read(void* buffer, std::size_t size) {
    return netsys::receiveBytes(socket_.get(), buffer, size);
}

long tcp_stream::Write(const void* data, std::size_t length) {
    return netsys::sendBytes(socket_.get(), data, length);
}

int tcp_stream::NotifyOpened() {
    return events_ ? events_->OnOpened(*this) : 0;
}

int tcp_stream::Close(int code) {
    const int result = events_ ? events_->OnClosed(*this, code) : 0;
    // The replacement keeps the stream's own family: a socket of no family
    // cannot be opened everywhere, and this one must be able to connect again.
    socket_.reset(netsys::openStream(family_));
    owner_ = socket_.valid() ? this : nullptr;
    return result;
}

}  // namespace quor

int ConnectStream(quor::istream* stream, const char* host, std::uint16_t port, int timeoutMs) {
    if (!stream || !host || !*host) return -1;
    const SockEndpoint endpoint(host, port, stream->AddressFamily());
    const int rc = ConnectWithTimeout(stream->Handle(), endpoint, timeoutMs);
    switch (rc) {
        case 0:
            return stream->NotifyOpened();
        case -1:
            stream->Close(netsys::lastError());
            return 0;
        default:
            return rc;
    }
}
