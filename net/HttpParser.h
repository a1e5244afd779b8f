// An incremental HTTP/1.1 message parser. It is fed raw bytes in pieces of
// any size and reports the start line, the headers and the body to a
// handler. Bodies are delimited by Content-Length or chunked coding; reading
// until the connection closes is not supported.
#pragma once

#include "net/CopParser.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class IHttpHandler {
public:
    virtual ~IHttpHandler() = default;
    // `end` receives where the handler stopped; false stops the message.
    virtual bool OnStartLine(const char* text, std::size_t length, const char*& end) = 0;
    virtual bool OnHeader(const std::string& name, const std::string& value) = 0;
    virtual void OnHeadersComplete() = 0;
    virtual bool OnBody(const char* data, std::size_t length, const char*& end) = 0;
};

class IHttpParser {
public:
    virtual ~IHttpParser() = default;
    // Returns the position after the last byte taken.
    virtual const char* Write(const char* data, std::size_t length) = 0;
    // Returns the previous handler.
    virtual IHttpHandler* SetHandler(IHttpHandler* handler) = 0;
    virtual int State() const = 0;
};

// Message states.
inline constexpr int kHttpIdle = 0;
inline constexpr int kHttpStartLine = 1;
inline constexpr int kHttpHeaders = 2;
inline constexpr int kHttpBody = 3;
inline constexpr int kHttpLastChunk = 4;
inline constexpr int kHttpComplete = 5;  // 6 counts as complete too

class CHttpParser : public CCOPParser_T<1>, public IHttpParser {
public:
    // The handler is not owned and may be null (then nothing is taken).
    explicit CHttpParser(IHttpHandler* handler = nullptr) : handler_(handler) {}

    const KeyEntry* KeyTable() const override;
    bool OnKey(int index, const char* value, std::size_t length) override;
    // After a complete message (State() >= 5) the next Write starts the next
    // message with the same handler. Bytes after the end of a message in the
    // same call are not taken: the returned position points at them.
    const char* Write(const char* data, std::size_t length) override;
    // Lines are split as the template splits them; every line goes to the
    // parser's own line handling (OnLine cannot be replaced further down).
    // Like Write, both take nothing without a handler or after a failure.
    const char* Feed(const char* data, std::size_t length) override;
    bool OnLine(const std::string& line) final;
    // Back to the initial state, the partial line and a failure included;
    // the handler stays.
    virtual void Reset();

    IHttpHandler* SetHandler(IHttpHandler* handler) override;
    int State() const override { return state_; }

    // True once the message proved malformed: the handler refused the start
    // line, or a Content-Length or chunk size could not be read. A failed
    // parser takes nothing more until Reset.
    bool Failed() const { return failed_; }

private:
    static constexpr int kNoContentLength = 0x7FFFFFFF;

    bool OnContentLength(const char* value, std::size_t length);
    bool OnTransferEncoding(const char* value, std::size_t length);
    void ResetMessage();
    void Fail();
    bool TakeLine(std::string_view line);
    bool ReadChunkSize(std::string_view line);
    // The key dispatch of a header line whose key is already known.
    bool DispatchKey(std::string_view key, std::string_view line, std::size_t separator);
    const char* Body(const char* pos, const char* end);
    const char* ChunkedBody(const char* pos, const char* end);
    const char* FinishChunked(const char* pos, const char* end);

    int state_ = kHttpIdle;
    IHttpHandler* handler_;
    bool chunked_ = false;
    bool startLineSeen_ = false;
    bool headersComplete_ = false;
    int contentLength_ = kNoContentLength;
    int chunkSize_ = -1;  // -1 while a chunk-size line is expected
    int received_ = 0;    // body bytes of the current chunk or body so far
    bool lastChunk_ = false;
    bool chunkDataEnded_ = false;  // a chunk's data is in; its line end is due
    bool failed_ = false;
};

// Collects headers and body.
class CHttpHandler : public IHttpHandler {
public:
    bool OnStartLine(const char* text, std::size_t length, const char*& end) override = 0;
    bool OnHeader(const std::string& name, const std::string& value) override;
    void OnHeadersComplete() override {}
    bool OnBody(const char* data, std::size_t length, const char*& end) override;

    // The n-th value (from 0) stored under exactly `name` (case-sensitive),
    // or null.
    const std::string* Header(const std::string& name, std::size_t n = 0) const;
    const std::string& Body() const { return body_; }
    virtual std::string Version() const = 0;
    std::size_t BodyLength() const { return body_.size(); }
    std::size_t HeaderCount() const { return headers_.size(); }

protected:
    // Ordered by byte value; equal names keep their arrival order.
    std::multimap<std::string, std::string> headers_;
    std::string body_;
};

// Handles responses: "HTTP/1.1 404 Not Found" gives version "HTTP/1.1",
// status 404 and reason "Not" (the first word only). The reason may be
// missing ("HTTP/1.1 200", "HTTP/1.1 200 "): it is then empty. A start line
// of fewer than two words is refused.
class CRespondHandler : public CHttpHandler {
public:
    bool OnStartLine(const char* text, std::size_t length, const char*& end) override;
    std::string Version() const override { return version_; }
    int StatusCode() const { return status_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string version_;
    std::string reason_;
    int status_ = 0;
};
