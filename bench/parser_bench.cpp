// Throughput of the HTTP parser side by side with the Node.js http-parser
// (Debian's libhttp-parser-dev) on the replies the RPC client reads. Both
// collect the same things: status, every header into a multimap, the body
// into a string. Run with scripts/bench; figures in docs/benchmarks.md.
#include "net/HttpParser.h"

#include <benchmark/benchmark.h>
#include <http_parser.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// (a) A typical RPC reply: about 200 bytes of head and a 2 KiB body.
std::string rpcReply() {
    std::string body;
    while (body.size() < 2048) body += "%7B%0A%20%20%20%22body%22%20%3A%20%22%7B%5Cn%20%20%20%5C%22data";
    body.resize(2048);
    std::string head =
        "HTTP/1.1 200 OK\r\n"
        "Server: appliance-rpc/3.2\r\n"
        "Date: Tue, 15 Dec 2026 08:30:00 GMT\r\n"
        "Cache-Control: no-cache\r\n"
        "Content-Type: text/json\r\n"
        "Connection: keep-alive\r\n"
        "X-Request-Id: 0f3a9c2e7b\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    return head + body;
}

// (b) A 1 MiB body in 4 KiB chunks.
std::string chunkedReply() {
    std::string text =
        "HTTP/1.1 200 OK\r\nServer: appliance-rpc/3.2\r\nContent-Type: application/octet-stream\r\n"
        "Transfer-Encoding: chunked\r\n\r\n";
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 256; ++i) text += "1000\r\n" + chunk + "\r\n";
    text += "0\r\n\r\n";
    return text;
}

const std::string& input(int which) {
    static const std::string a = rpcReply(), b = chunkedReply();
    return which == 1 ? b : a;
}

void check(bool ok) {
    if (!ok) std::abort();  // a benchmark of a parser that gets it wrong means nothing
}

// Keeps only the count of body bytes, so that a large body measures the
// parser rather than the allocator.
class CountingHandler : public CRespondHandler {
public:
    bool OnBody(const char* data, std::size_t length, const char*& end) override {
        bytes_ += length;
        end = data + length;
        return true;
    }
    std::size_t BodyLength() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

// Ours: fed in pieces of `step` bytes (0: all at once).
template <class Handler>
void RunOurs(benchmark::State& state, int which, std::size_t step) {
    const std::string& text = input(which);
    for (auto _ : state) {
        Handler handler;
        CHttpParser parser(&handler);
        if (step == 0) {
            parser.Write(text.data(), text.size());
        } else {
            for (std::size_t i = 0; i < text.size(); i += step)
                parser.Write(text.data() + i, std::min(step, text.size() - i));
        }
        check(parser.State() >= kHttpComplete && handler.StatusCode() == 200);
        benchmark::DoNotOptimize(handler.BodyLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Ours(benchmark::State& state, int which, std::size_t step, bool keepBody = true) {
    if (keepBody)
        RunOurs<CRespondHandler>(state, which, step);
    else
        RunOurs<CountingHandler>(state, which, step);
}

struct Collected {
    std::multimap<std::string, std::string> headers;
    std::string field, value, body;
    std::size_t bodyBytes = 0;
    bool inValue = false, complete = false, keepBody = true;

    void flushHeader() {
        if (inValue) headers.emplace(std::move(field), std::move(value));
        field.clear();
        value.clear();
        inValue = false;
    }
};

http_parser_settings baselineSettings() {
    http_parser_settings s;
    http_parser_settings_init(&s);
    s.on_header_field = [](http_parser* p, const char* at, std::size_t n) {
        auto* c = static_cast<Collected*>(p->data);
        if (c->inValue) c->flushHeader();
        c->field.append(at, n);
        return 0;
    };
    s.on_header_value = [](http_parser* p, const char* at, std::size_t n) {
        auto* c = static_cast<Collected*>(p->data);
        c->inValue = true;
        c->value.append(at, n);
        return 0;
    };
    s.on_headers_complete = [](http_parser* p) {
        static_cast<Collected*>(p->data)->flushHeader();
        return 0;
    };
    s.on_body = [](http_parser* p, const char* at, std::size_t n) {
        auto* c = static_cast<Collected*>(p->data);
        c->bodyBytes += n;
        if (c->keepBody) c->body.append(at, n);
        return 0;
    };
    s.on_message_complete = [](http_parser* p) {
        static_cast<Collected*>(p->data)->complete = true;
        return 0;
    };
    return s;
}

void HttpParserBaseline(benchmark::State& state, int which, std::size_t step, bool keepBody = true) {
    const std::string& text = input(which);
    const http_parser_settings settings = baselineSettings();
    for (auto _ : state) {
        Collected collected;
        collected.keepBody = keepBody;
        http_parser parser;
        http_parser_init(&parser, HTTP_RESPONSE);
        parser.data = &collected;
        if (step == 0) {
            http_parser_execute(&parser, &settings, text.data(), text.size());
        } else {
            for (std::size_t i = 0; i < text.size(); i += step)
                http_parser_execute(&parser, &settings, text.data() + i, std::min(step, text.size() - i));
        }
        check(collected.complete && parser.status_code == 200);
        benchmark::DoNotOptimize(collected.bodyBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Headers and body collected, as the RPC client does.
BENCHMARK_CAPTURE(Ours, a_rpc_reply, 0, 0);
BENCHMARK_CAPTURE(HttpParserBaseline, a_rpc_reply, 0, 0);
BENCHMARK_CAPTURE(Ours, b_chunked_1MiB, 1, 0);
BENCHMARK_CAPTURE(HttpParserBaseline, b_chunked_1MiB, 1, 0);
BENCHMARK_CAPTURE(Ours, c_rpc_reply_bytewise, 0, 1);
BENCHMARK_CAPTURE(HttpParserBaseline, c_rpc_reply_bytewise, 0, 1);
// (b) with the body counted, not kept.
BENCHMARK_CAPTURE(Ours, b_chunked_1MiB_body_counted, 1, 0, false);
BENCHMARK_CAPTURE(HttpParserBaseline, b_chunked_1MiB_body_counted, 1, 0, false);

}  // namespace

BENCHMARK_MAIN();
