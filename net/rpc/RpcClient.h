// A synchronous RPC client for the service host of an appliance: HTTP/1.1
// POSTs to "/rpccall" carrying a form-encoded JSON envelope, one TCP
// connection per client. On connecting it loads the peer's table of services
// and methods; a call then addresses a method by the numbers in that table.
// Every failure is thrown as rpc::exception (JsonCpp's own exceptions pass
// through unchanged).
#pragma once

#include "net/Reference.h"
#include "net/TcpStream.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace rpc {

class exception : public std::exception {
public:
    explicit exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The unit that travels in both directions.
struct RpcMessage {
    int type = 0;      // 0 request, 1 response
    int channel = 0;   // service id; -1 asks for the service table
    std::string body;  // JSON text, may be empty
};

class client {
public:
    class iservice_proxy {
    public:
        virtual ~iservice_proxy() = default;
        virtual int Id() const = 0;
        virtual std::string ServiceName() const = 0;
        // -1 when the service has no such method.
        virtual int MethodId(const std::string& method) const = 0;
    };

    class service_proxy : public iservice_proxy {
    public:
        service_proxy(int id, std::string name, std::map<std::string, int> methods)
            : id_(id), name_(std::move(name)), methods_(std::move(methods)) {}
        int Id() const override { return id_; }
        std::string ServiceName() const override { return name_; }
        int MethodId(const std::string& method) const override;

    private:
        int id_;
        std::string name_;
        std::map<std::string, int> methods_;
    };

    client() = default;
    client(const client&) = delete;
    client& operator=(const client&) = delete;
    virtual ~client() = default;

    virtual void WriteMessage(const RpcMessage& message, int timeoutMs) = 0;
    virtual void ReadMessage(RpcMessage& message, int timeoutMs) = 0;
    virtual std::string Name() const { return {}; }

    // One call of `method` of `service`; the reply's body parsed into
    // `result` (left as the JSON reader leaves it when the body is not JSON).
    void Call(const std::string& service, const std::string& method, const Json::Value& parameters, Json::Value& result,
              int timeoutMs);
    void Invoke(const iservice_proxy* proxy, const std::string& method, const Json::Value& parameters,
                Json::Value& result, int timeoutMs);
    // Adds the services of a service table text; text that is not JSON adds
    // none. A later service or method of the same name replaces the earlier.
    void LoadServices(const std::string& json);

    const iservice_proxy* FindService(const std::string& name) const;
    std::size_t ServiceCount() const { return services_.size(); }

private:
    std::map<std::string, std::unique_ptr<iservice_proxy>> services_;
};

// Takes the envelope from a reply body as received: form-decodes it, and
// when that gives any text, parses it and sets type, channel and body. A
// body that decodes to nothing leaves `message` unchanged. Throws "serialize
// error" when the decoded text is not JSON; JsonCpp's exceptions (a member
// of the wrong type) pass through.
void DecodeEnvelope(const std::string& body, RpcMessage& message);

// Limits on reading one reply. The peer is an appliance on the LAN, not a
// trusted party: a reply must finish within the read's time-out and stay
// within a size, or the reading thread could wait or grow without end.
inline constexpr std::size_t kDefaultMaxReplyBytes = 1u << 20;  // head and body as received
inline constexpr std::size_t kMaxReplyHeaders = 256;

class rpcclient_default : public client {
public:
    rpcclient_default() = default;
    ~rpcclient_default() override;

    // Connects and loads the service table; the profile name is not used.
    void Connect(const std::string& host, std::uint16_t port, int timeoutMs, const std::string& profile);
    void FetchServices(int timeoutMs);
    void Disconnect();

    // Sends one envelope as an HTTP message (a request unless type is 1).
    // The time-out is not used. Without a connection nothing is sent.
    void WriteMessage(const RpcMessage& message, int timeoutMs) override;
    // Reads one HTTP reply and takes the envelope from its body. The whole
    // reply must arrive within `timeoutMs` and hold at most MaxReplyBytes()
    // bytes. A body that decodes to nothing leaves `message` unchanged.
    // Without a connection `message` is left unchanged.
    void ReadMessage(RpcMessage& message, int timeoutMs) override;
    std::string Name() const override { return {}; }

    void SetMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    std::size_t MaxReplyBytes() const { return maxReplyBytes_; }

private:
    quor::ref_ptr<quor::tcp_stream> stream_;
    std::string host_;
    std::size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
};

}  // namespace rpc
