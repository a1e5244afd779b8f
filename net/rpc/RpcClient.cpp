/*
 * Carries calls to named remote methods over one TCP connection and waits for each answer.
 * Connecting fetches the peer's service table first, because a call looks up its service and
 * method numbers there. A call is wrapped as JSON text inside a JSON envelope, form-coded and sent
 * as an HTTP message; a reply goes back through the same layers in reverse. Requests and replies
 * are paired only by their order on the connection, so one client handles one call at a time.
 */
#include "net/rpc/RpcClient.h"

#include "net/HttpParser.h"
#include "net/SocketWait.h"
#include "net/rpc/FormCodec.h"

#include <chrono>

namespace rpc {

namespace {

bool parseJson(const std::string& text, Json::Value& value) {
    Json::Reader reader;
    return reader.parse(text, value, true);
}

// The styled form contains line breaks and indentation. Form coding later turns them into escapes,
// so the HTTP body has no raw line break.
std::string styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

}  // namespace

int client::service_proxy::MethodId(const std::string& method) const {
    const auto it = methods_.find(method);
    return it == methods_.end() ? -1 : it->second;
}

// The pointer is borrowed from the table: it ends with the client, or when LoadServices replaces
// the service of that name.
const client::iservice_proxy* client::FindService(const std::string& name) const {
    const auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second.get();
}

void client::Call(const std::string& service, const std::string& method, const Json::Value& parameters,
                  Json::Value& result, int timeoutMs) {
    const iservice_proxy* proxy = FindService(service);
    if (!proxy) throw exception("get rpc service failed");
    Invoke(proxy, method, parameters, result, timeoutMs);
}

void client::Invoke(const iservice_proxy* proxy, const std::string& method, const Json::Value& parameters,
                    Json::Value& result, int timeoutMs) {
    if (!proxy) throw exception("invalid argument iservice_proxy*");
    const int action = proxy->MethodId(method);
    // Any negative number counts as a missing method, so a table entry with a negative id could
    // not be called either.
    if (action < 0) throw exception(proxy->ServiceName() + "have no methods: " + method + "\n");

    Json::Value payload(Json::objectValue);
    payload["action"] = action;
    payload["parameters"] = parameters;
    RpcMessage request;
    request.type = 0;
    request.channel = proxy->Id();
    // The payload goes in as text, so the envelope's body is a JSON string holding JSON, and the
    // receiver has to parse twice.
    request.body = styled(payload);
    WriteMessage(request, timeoutMs);

    // The next reply on the connection is the answer; its type and channel
    // are not checked.
    RpcMessage reply;
    ReadMessage(reply, timeoutMs);
    parseJson(reply.body, result);
}

void client::LoadServices(const std::string& json) {
    Json::Value root;
    if (!parseJson(json, root)) return;
    // A table object without "services" gives null here, and the loop adds nothing. Services from
    // an earlier load stay unless their name comes again.
    for (const Json::Value& service : root["services"]) {
        const int id = service["id"].asInt();
        std::string name = service["name"].asString();
        std::map<std::string, int> methods;
        for (const Json::Value& func : service["funcs"]) methods[func["name"].asString()] = func["id"].asInt();
        services_[name] = std::make_unique<service_proxy>(id, name, std::move(methods));
    }
}

rpcclient_default::~rpcclient_default() {
    Disconnect();
}

void rpcclient_default::Connect(const std::string& host, std::uint16_t port, int timeoutMs,
                                const std::string& /*profile*/) {
    stream_.reset(new quor::tcp_stream(kFamilyInet));
    // Only -2 and -1 throw here. A refused connection returns 0, because ConnectStream has closed
    // the stream and given it a fresh socket.
    const int rc = ConnectStream(stream_.get(), host.c_str(), port, timeoutMs);
    if (rc == -2) throw exception("[rpcclient]rpcclient_default::connect is timeout");
    if (rc == -1) throw exception("[rpcclient]rpcclient_default::connect is error");
    // A refused connection surfaces as the write failure of the next step.
    host_ = host;
    // WriteMessage puts host_ into the Host header, so it must be set before this first request.
    FetchServices(timeoutMs);
}

void rpcclient_default::FetchServices(int timeoutMs) {
    RpcMessage request;
    request.type = 0;
    request.channel = -1;
    WriteMessage(request, timeoutMs);
    RpcMessage reply;
    ReadMessage(reply, timeoutMs);
    // An empty reply body is not JSON and adds no services; connecting still succeeds, and a later
    // Call then throws for the unknown service.
    LoadServices(reply.body);
}

void rpcclient_default::Disconnect() {
    if (!stream_) return;
    // The owner is null when no socket could be opened, and then there is nothing to close.
    // Clearing stream_ afterwards makes a second Disconnect, such as the destructor's, do nothing.
    if (quor::istream* owner = stream_->Owner()) owner->Close(0);
    stream_.reset();
}

void rpcclient_default::WriteMessage(const RpcMessage& message, int /*timeoutMs*/) {
    Json::Value envelope(Json::objectValue);
    envelope["type"] = message.type;
    envelope["channel"] = message.channel;
    envelope["body"] = message.body;
    const std::string body = FormEncode(styled(envelope));

    std::string text;
    if (message.type == 1) {
        text = "HTTP/1.1 200 OK\r\nCache-Control: no-cache\r\nContent-Type: text/json\r\n";
    } else {
        text = "POST /rpccall HTTP/1.1\r\nHost: " + host_ + "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    }
    // The length counts the coded bytes, not the JSON: 10 bytes of which 4 are letters or digits
    // become 4 + 6 * 3 = 22.
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;

    if (!stream_) return;
    // A blocking send may take only part of the data; the rest is sent
    // rather than assumed sent.
    std::size_t sent = 0;
    while (sent < text.size()) {
        // If 300 of 500 bytes were taken, the next turn starts at offset 300 and offers 200.
        const long n = stream_->Write(text.data() + sent, text.size() - sent);
        if (n < 0) throw exception("[rpcclient] request write failed");
        if (n == 0) throw exception("[rpcclient] request write failed: peer close the connection");
        sent += static_cast<std::size_t>(n);
    }
}

void rpcclient_default::ReadMessage(RpcMessage& message, int timeoutMs) {
    if (!stream_) return;
    using clock = std::chrono::steady_clock;
    // The deadline is fixed once, before the first wait, so all reads share one budget. The steady
    // clock keeps it unaffected by changes to the system time.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);

    CRespondHandler handler;
    // The parser reports into the handler, which gathers the headers and body across reads; both
    // must therefore last for the whole loop.
    CHttpParser parser(&handler);
    char buffer[1024];
    std::size_t total = 0;
    int waitMs = timeoutMs;
    for (;;) {
        const int ready = WaitSocket(stream_->Handle(), waitMs);
        if (ready == 0) throw exception("[rpcclient]recv response timeout");
        if (ready < 0) throw exception("[rpcclient]recv response error");

        const long n = stream_->Read(buffer, sizeof buffer);
        if (n == 0) throw exception("[rpcclient]recv response timeout");  // closed before the reply was complete
        if (n < 0) throw exception("[rpcclient]recv response error");
        const char* taken = parser.Write(buffer, static_cast<std::size_t>(n));
        // Bytes after the end of the reply (none from a well-behaved peer)
        // do not count against the limit.
        total +=
            parser.State() >= kHttpComplete ? static_cast<std::size_t>(taken - buffer) : static_cast<std::size_t>(n);
        // This test comes before the completion test, so a reply that is complete but too large is
        // still refused. At the default limit of 1048576 bytes, 1024 full reads pass and one more
        // byte fails.
        if (parser.Failed() || total > maxReplyBytes_ || handler.HeaderCount() > kMaxReplyHeaders)
            throw exception("[rpcclient]recv response error");
        if (parser.State() >= kHttpComplete) break;

        // The rest of the reply waits under what is left of the time-out: a
        // peer that trickles bytes or stops half-way must not hold the
        // thread beyond it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        // Whole milliseconds are counted, so a remainder under one millisecond also ends the read.
        if (left <= 0) throw exception("[rpcclient]recv response timeout");
        // With a time-out of 30000 and 12000 used, the next wait gets 18000. What is left cannot
        // exceed timeoutMs, so it fits an int.
        waitMs = static_cast<int>(left);
    }
    // Reached only with a complete reply, so a time-out or read error leaves the message as the
    // caller passed it.
    DecodeEnvelope(handler.Body(), message);
}

void DecodeEnvelope(const std::string& body, RpcMessage& message) {
    const std::string decoded = FormDecode(body);
    // A broken escape also decodes to nothing, so Invoke and FetchServices then go on with the
    // default empty body.
    if (decoded.empty()) return;
    Json::Value envelope;
    if (!parseJson(decoded, envelope)) throw exception("serialize error");
    // A missing member reads as 0 or as an empty string. The fields are set in turn, so an
    // exception from a later one leaves the earlier ones already changed.
    message.type = envelope["type"].asInt();
    message.channel = envelope["channel"].asInt();
    message.body = envelope["body"].asString();
}

}  // namespace rpc
