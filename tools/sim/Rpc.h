// The appliance side of the RPC diagnosis service: HTTP requests in, the
// form-encoded JSON envelopes they carry, what an appliance answers and how
// the reply bytes go out (whole, chunked, slowly or cut short). Pure: no
// sockets and no clock; RpcServer moves the bytes.
#pragma once

#include "tools/sim/Fleet.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::sim {

inline constexpr std::uint16_t kRpcPort = 16062;

struct HttpRequest {
    std::string method, target, version;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;

    // First value of a header, name compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// Collects the bytes of a connection and cuts complete requests out of them.
// A peer is not trusted: the head and the body have a size cap, and a request
// that breaks the rules ends the connection with an error status.
class HttpRequestReader {
public:
    struct Limits {
        std::size_t headBytes = 16 * 1024;
        std::size_t bodyBytes = 1024 * 1024;
    };
    struct Error {
        int status;  // 400, 413, 431 or 501
        std::string reason;
    };

    HttpRequestReader() = default;
    explicit HttpRequestReader(Limits limits) : limits_(limits) {}

    void feed(std::string_view bytes) { buffer_.append(bytes); }
    std::size_t buffered() const { return buffer_.size(); }

    // The next complete request, if the buffer holds one. After an error the
    // reader stays failed (error() tells why) and takes nothing more.
    std::optional<HttpRequest> next();
    const std::optional<Error>& error() const { return error_; }

private:
    std::optional<HttpRequest> fail(int status, std::string reason);

    Limits limits_;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes already searched for the end of the head
    std::optional<Error> error_;
};

// Form encoding of envelope texts: letters and digits as they are, every
// other byte as %XX with upper-case hex digits.
std::string formEncode(std::string_view text);
// '+' is a space, %XX a byte; a broken escape gives nothing.
std::optional<std::string> formDecode(std::string_view text);

struct Envelope {
    int type = 0;     // 0 request, 1 response
    int channel = 0;  // service id; -1 asks for the service table
    std::string body;
};

// Reads a form-encoded envelope; nothing (with `error`) when it is not one.
std::optional<Envelope> decodeEnvelope(std::string_view formBody, std::string& error);
// The envelope as the appliances write it: indented JSON, form-encoded.
std::string encodeEnvelope(const Envelope& envelope);

// The service table an appliance publishes unless its fleet entry replaces it.
Json::Value defaultServiceTable();

// What an appliance makes of one request: the reply it means to send and the
// fields of its request log line.
struct RpcAnswer {
    int status = 200;
    std::string reason = "OK";
    std::string body;         // the reply body as it goes on the wire
    bool close = false;       // close after the reply (bad requests)
    bool silent = false;      // no reply at all
    bool closeEarly = false;  // cut the reply short and close
    Json::Value log{Json::objectValue};
};

RpcAnswer answerRpc(const Appliance& appliance, const HttpRequest& request);
// The answer to a request that could not be read.
RpcAnswer answerBadRequest(int status, const std::string& reason);

// The bytes of a reply in the order and at the pace they are sent.
struct ReplyPiece {
    std::string bytes;
    double delayMs = 0;  // pause before this piece
};
struct ReplyPlan {
    std::vector<ReplyPiece> pieces;
    bool closeAfter = false;  // close once the last piece is out
};

// Builds the HTTP response of an answer and cuts it into pieces according to
// the appliance's behaviour (chunked body, slow pieces, early close, delay).
ReplyPlan planReply(const RpcAnswer& answer, const RpcBehaviour& behaviour);

// The IPv4 address each appliance's service listens at, in fleet order,
// once per address: the first appliance with an address owns it. Entries
// without a usable unicast address are left out.
struct RpcAddress {
    std::string address;
    std::size_t appliance = 0;  // index in the fleet
};
std::vector<RpcAddress> rpcAddresses(const Fleet& fleet);

}  // namespace fendrel::sim
