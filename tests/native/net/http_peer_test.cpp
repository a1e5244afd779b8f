// The stream, the parser and the RPC client against python's http.server on
// 127.0.0.1 (started by http_peer.py, which passes the ports): real server
// heads, Content-Length and chunked bodies, keep-alive connections.
#include "net/HttpParser.h"
#include "net/SocketWait.h"
#include "net/TcpStream.h"
#include "net/rpc/RpcClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Checks the HTTP client code over live sockets, with the expected bodies computed on the spot.
// The fixture takes the server's ports from the environment and skips when there are none. Its
// helpers open a stream, send a GET and feed what arrives to a parser until the message is
// complete; the parser fills a handler, whose status, headers and body the tests compare. The last
// test goes through the RPC client instead. A port left at 0 means none was given.
struct Ports {
    std::uint16_t length = 0, chunked = 0;
};

// The variable holds two numbers parted by blanks: "8001 8002" gives length 8001 and chunked 8002.
// Unset, both stay 0.
Ports peerPorts() {
    Ports p;
    if (const char* text = std::getenv("FENDREL_HTTP_PEER_PORTS")) std::istringstream(text) >> p.length >> p.chunked;
    return p;
}

// The content depends on the position, so lost or swapped bytes show up: pattern(18) is
// "0123456789abcdef01".
std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back("0123456789abcdef"[i % 16]);
    return s;
}

class HttpPeer : public testing::Test {
protected:
    void SetUp() override {
        ports_ = peerPorts();
        if (ports_.length == 0) GTEST_SKIP() << "run through tests/native/net/http_peer.py";
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; the stream is
    // returned even when the connect failed.
    quor::ref_ptr<quor::tcp_stream> connect(std::uint16_t port) {
        quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
        EXPECT_EQ(ConnectStream(stream.get(), "127.0.0.1", port, 3000), 0);
        return stream;
    }

    // Sends a GET and reads one response with `parser` in reads of
    // `readSize` bytes; bytes after the end of the response are kept in
    // `rest_` (none from this server).
    void get(quor::tcp_stream& stream, CHttpParser& parser, const std::string& target, std::size_t readSize) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(stream.Write(request.data(), request.size()), static_cast<long>(request.size()));
        std::string buffer(readSize, '\0');
        for (;;) {
            // The 5 seconds apply to one wait, not to the whole reply.
            ASSERT_GT(WaitSocket(stream.Handle(), 5000), 0) << "no reply to " << target;
            const long n = stream.Read(buffer.data(), buffer.size());
            ASSERT_GT(n, 0) << "closed before the reply to " << target << " was complete";
            const char* taken = parser.Write(buffer.data(), static_cast<std::size_t>(n));
            ASSERT_FALSE(parser.Failed());
            // The parser's state ends the loop, not a closed connection, as the server keeps the
            // connection open for the next request.
            if (parser.State() >= kHttpComplete) {
                EXPECT_EQ(taken, buffer.data() + n) << "bytes after the reply";
                return;
            }
        }
    }

    Ports ports_;
};

TEST_F(HttpPeer, BodiesOfEverySizeAndFraming) {
    struct Case {
        bool chunked;
        std::size_t bytes, chunk, readSize;
    };
    // The sizes cross the borders of reads and chunks: 300000 bytes need at least 293 reads of
    // 1024, and 5000 bytes in chunks of 7 make 714 full chunks and one of 2.
    const Case cases[] = {
        {false, 0, 0, 1024},      {false, 1, 0, 1024},     {false, 5000, 0, 1024},
        {false, 300000, 0, 1024}, {false, 777, 0, 1},      // the head and body a byte at a time
        {true, 0, 4096, 1024},    {true, 5, 5, 1024},      {true, 5000, 7, 1024},
        {true, 300000, 4096, 1024}, {true, 300, 16, 1},    {true, 100000, 65536, 65536},
    };
    for (const Case& c : cases) {
        // Gives "/bytes/5000/7" for a chunked case and "/bytes/5000" for one with a length.
        const std::string target = "/bytes/" + std::to_string(c.bytes) + (c.chunked ? "/" + std::to_string(c.chunk) : "");
        SCOPED_TRACE((c.chunked ? "chunked " : "length ") + target + " read " + std::to_string(c.readSize));
        auto stream = connect(c.chunked ? ports_.chunked : ports_.length);
        CRespondHandler handler;
        CHttpParser parser(&handler);
        get(*stream, parser, target, c.readSize);
        EXPECT_EQ(handler.StatusCode(), 200);
        EXPECT_EQ(handler.Version(), "HTTP/1.1");
        EXPECT_EQ(handler.Reason(), "OK");
        ASSERT_NE(handler.Header("Server"), nullptr);
        EXPECT_EQ(handler.Header(c.chunked ? "Transfer-Encoding" : "Content-Length") != nullptr, true);
        EXPECT_EQ(handler.BodyLength(), c.bytes);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of up to 300000
        // bytes.
        EXPECT_TRUE(handler.Body() == pattern(c.bytes));
    }
}

TEST_F(HttpPeer, KeepAliveConnectionCarriesOneMessageAfterAnother) {
    for (const std::uint16_t port : {ports_.length, ports_.chunked}) {
        SCOPED_TRACE(port);
        auto stream = connect(port);
        CRespondHandler handler;
        CHttpParser parser(&handler);
        get(*stream, parser, "/bytes/100/30", 512);
        get(*stream, parser, "/bytes/40/30", 512);  // the same parser takes the next message
        // The handler keeps collecting across messages.
        EXPECT_EQ(handler.Body(), pattern(100) + pattern(40));

        CRespondHandler missing;
        // A fresh handler starts with an empty body, while the parser and the connection carry on
        // with their third message.
        parser.SetHandler(&missing);
        get(*stream, parser, "/nothing", 512);
        EXPECT_EQ(missing.StatusCode(), 404);
        EXPECT_EQ(missing.Reason(), "Not");  // "Not Found": the first word only
    }
}

TEST_F(HttpPeer, RpcClientCallsThroughBothFramings) {
    for (const std::uint16_t port : {ports_.length, ports_.chunked}) {
        SCOPED_TRACE(port);
        rpc::rpcclient_default client;
        client.Connect("127.0.0.1", port, 3000, "default");
        ASSERT_NE(client.FindService("stick_service"), nullptr);
        // The id comes from the table loaded by Connect; the reply's "action" below must show the
        // same 2.
        EXPECT_EQ(client.FindService("stick_service")->MethodId("basic_diagnosis"), 2);
        Json::Value result;
        client.Call("stick_service", "basic_diagnosis", Json::Value(), result, 5000);
        EXPECT_EQ(result["data"], Json::Value("[]"));
        EXPECT_EQ(result["action"], Json::Value(2));  // the request carried the method id
    }
}

}  // namespace
