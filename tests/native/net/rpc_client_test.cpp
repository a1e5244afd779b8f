// The RPC client against scripted appliances on 127.0.0.1: the wire format
// of requests, the service table, calls, and every failure a peer can cause.
#include "net/rpc/FormCodec.h"
#include "net/rpc/RpcClient.h"
#include "tests/native/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using nettest::envelopeReply;
using nettest::Peer;

// Drives the form codec and the RPC client through their public calls and compares exact bytes,
// ids and error texts. In most client tests an `Appliance` runs a script on a loopback server:
// Connect sends the service-table request and loads the reply, then Call looks up the service and
// method ids in that table and sends a second request. A script therefore has to answer the table
// before it can answer a call. Failures arrive as rpc::exception, and their messages are compared
// word for word. This table gives the ids the tests expect later, service 3 and method 7.
const char* const kServiceTable =
    R"({"services":[{"id":3,"name":"stick_service","funcs":[{"id":1,"name":"ping"},{"id":7,"name":"basic_diagnosis"}]}]})";
// The value of "data" is a string that itself holds JSON, not a nested array, so the client must
// hand it over as text.
const char* const kDiagnosis = R"({"data":"[{\"cause\":\"DNS 不通\",\"link\":\"3\"}]"})";

// Works on bytes, not characters: the lone byte E4 becomes %E4 in upper-case hex, and even "_" is
// escaped.
TEST(FormCodec, EncodeKeepsOnlyLettersAndDigits) {
    EXPECT_EQ(FormEncode("aZ09"), "aZ09");
    EXPECT_EQ(FormEncode(" _\xE4+%"), "%20%5F%E4%2B%25");
    // The explicit length keeps the NUL in the string; a plain literal would end before it.
    EXPECT_EQ(FormEncode(std::string("\0\n", 2)), "%00%0A");
    EXPECT_EQ(FormEncode(""), "");
}

// A bad escape discards the whole result, including what was decoded before it: "ab%" gives "",
// not "ab". An escape takes two characters and reads them as a signed hex number, so "%-1" is -1,
// whose low byte is FF.
TEST(FormCodec, DecodeTable) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a+b", "a b"},     {"%20%5f%E4", " _\xE4"},
        {"%41BC", "ABC"},   {"%4", ""},   // cut short: nothing at all
        {"ab%", ""},        {"%G1", ""},  // no number in the escape
        {"%1Gx", "\x01x"},                // reading stops at the first non-hex character; both are consumed
        {"% 5x", "\x05x"},                // leading blank skipped
        {"%-1", "\xFF"},                  // the low byte of the number
        {"plain", "plain"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormDecode(c.in), c.out) << c.in;
    // The round trip holds for all 256 byte values because a blank is encoded as %20 and "+" as
    // %2B; a bare "+" would come back as a blank.
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
        return s;
    }();
    EXPECT_EQ(FormDecode(FormEncode(all)), all);
}

TEST(LoadServices, LaterEntriesReplaceEarlierOnes) {
    rpc::rpcclient_default client;
    client.LoadServices(R"({"services":[
        {"id":1,"name":"a","funcs":[{"id":1,"name":"f"},{"id":2,"name":"f"}]},
        {"id":2,"name":"a","funcs":[{"id":5,"name":"g"},{"id":6,"name":"g"}]},
        {"id":9,"name":"b"}]})");
    // Three entries make two services, since the second "a" takes the place of the first.
    ASSERT_EQ(client.ServiceCount(), 2u);
    const auto* a = client.FindService("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Id(), 2);
    EXPECT_EQ(a->MethodId("g"), 6);
    // The replaced service's methods are gone, not merged: "f" was listed under the first "a"
    // alone.
    EXPECT_EQ(a->MethodId("f"), -1);
    EXPECT_EQ(client.FindService("b")->MethodId("x"), -1);

    // Text that does not parse is ignored without an exception and leaves the table empty.
    rpc::rpcclient_default other;
    other.LoadServices("not json {");
    other.LoadServices("");
    EXPECT_EQ(other.ServiceCount(), 0u);
}

// An appliance that answers the service-table request and then each call
// with the given replies, recording the requests.
nettest::LoopbackServer::Script appliance(nettest::LoopbackServer*& self, std::vector<std::string> replies) {
    // The replies are copied because the script outlives this call. `self` is held by reference
    // because it is still null here and gets its value later.
    return [&self, replies](Peer& peer) {
        for (const auto& reply : replies) {
            const std::string request = peer.readRequest();
            // An empty request ends the script, so the remaining replies are not sent.
            if (request.empty()) return;
            self->record(request);
            peer.send(reply);
        }
        peer.holdOpen();
    };
}

// `self` must stay declared before `server`, so that it is initialised before the script that
// refers to it is handed over. The script uses it only after a request has come in, and a client
// gets the port from the finished object. The script refers to this very member, so an Appliance
// must stay where it was built.
struct Appliance {
    nettest::LoopbackServer* self = nullptr;
    nettest::LoopbackServer server;
    explicit Appliance(std::vector<std::string> replies) : server(appliance(self, std::move(replies))) {
        self = &server;
    }
    // For peers whose behaviour a plain list of replies cannot express.
    explicit Appliance(nettest::LoopbackServer::Script script) : server(std::move(script)) { self = &server; }
};

TEST(RpcClient, ServiceTableRequestOnTheWire) {
    Appliance a({envelopeReply(kServiceTable)});
    rpc::rpcclient_default client;
    client.Connect("127.0.0.1", a.server.port(), 2000, "default");
    ASSERT_EQ(a.server.requests().size(), 1u);
    const std::string request = a.server.requests()[0];

    // The envelope is indented JSON with its keys in alphabetical order and a final newline. No
    // service is known yet, so the channel is -1 and the body is empty.
    const std::string body = FormEncode("{\n   \"body\" : \"\",\n   \"channel\" : -1,\n   \"type\" : 0\n}\n");
    // The whole request is compared, so the order and spelling of the headers count too.
    // Content-Length is the size after form encoding.
    EXPECT_EQ(request,
              "POST /rpccall HTTP/1.1\r\nHost: 127.0.0.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(request.find('+'), std::string::npos);
    EXPECT_NE(request.find("%20%20%20%22body%22%20%3A%20%22%22%2C%0A"), std::string::npos);
    ASSERT_NE(client.FindService("stick_service"), nullptr);
    EXPECT_EQ(client.FindService("stick_service")->MethodId("basic_diagnosis"), 7);
}

TEST(RpcClient, DiagnosisCallReturnsTheReplyBody) {
    Appliance a({envelopeReply(kServiceTable), envelopeReply(kDiagnosis, 3)});
    rpc::rpcclient_default client;
    client.Connect("127.0.0.1", a.server.port(), 2000, "default");
    Json::Value result;
    client.Call("stick_service", "basic_diagnosis", Json::Value(), result, 2000);
    EXPECT_EQ(result["data"].asString(), "[{\"cause\":\"DNS 不通\",\"link\":\"3\"}]");

    ASSERT_EQ(a.server.requests().size(), 2u);
    Json::Value envelope, payload;
    // The envelope's body is JSON text inside JSON, so it takes a second parse to reach the
    // payload.
    ASSERT_TRUE(Json::Reader().parse(nettest::requestEnvelope(a.server.requests()[1]), envelope));
    EXPECT_EQ(envelope["type"].asInt(), 0);
    // The channel is the service id and the payload's action the method id, both from the table: 3
    // and 7.
    EXPECT_EQ(envelope["channel"].asInt(), 3);
    ASSERT_TRUE(Json::Reader().parse(envelope["body"].asString(), payload));
    EXPECT_EQ(payload["action"].asInt(), 7);
    EXPECT_TRUE(payload["parameters"].isNull());
}

TEST(RpcClient, ChunkedAndSlowButCompleteRepliesWork) {
    const std::string table = envelopeReply(kServiceTable);
    // Takes the form-encoded body out of the ready-made reply, to send the same bytes again under
    // chunked framing.
    const std::string body = table.substr(table.find("\r\n\r\n") + 4);
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + [&] {
        std::string out;
        for (std::size_t at = 0; at < body.size(); at += 100) {
            const std::string piece = body.substr(at, 100);
            char size[16];
            // Chunk sizes are written in hex: a full piece of 100 bytes is announced as "64".
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            out += size + piece + "\r\n";
        }
        return out + "0\r\n\r\n";
    }();
    // The script refers to `chunked`, which is declared before the appliance and so outlives it.
    Appliance a([&](Peer& peer) {
        if (peer.readRequest().empty()) return;
        // The head is 17 + 28 + 2 = 47 bytes, so these 60 also cover the first size line and nine
        // bytes of its chunk.
        peer.sendSlowly(chunked.substr(0, 60), 5ms);  // the head trickles in
        peer.send(chunked.substr(60));
        peer.holdOpen();
    });
    rpc::rpcclient_default client;
    client.Connect("127.0.0.1", a.server.port(), 5000, "default");
    EXPECT_NE(client.FindService("stick_service"), nullptr);
}

// A reply at the size limit is read; one byte more is refused.
TEST(RpcClient, ReplySizeIsBounded) {
    const std::string reply = envelopeReply(kServiceTable);
    // The limit counts the whole reply, head included, as `reply` holds both.
    for (const std::size_t limit : {reply.size(), reply.size() - 1}) {
        SCOPED_TRACE(limit);
        Appliance a({reply});
        rpc::rpcclient_default client;
        // Has to come before Connect, which already reads the first reply.
        client.SetMaxReplyBytes(limit);
        if (limit == reply.size()) {
            client.Connect("127.0.0.1", a.server.port(), 2000, "default");
            EXPECT_EQ(client.ServiceCount(), 1u);
        } else {
            try {
                client.Connect("127.0.0.1", a.server.port(), 2000, "default");
                ADD_FAILURE() << "no exception";
            } catch (const rpc::exception& e) {
                EXPECT_STREQ(e.what(), "[rpcclient]recv response error");
            }
        }
    }
}

TEST(RpcClient, ReplyBodyThatDecodesToNothingLeavesTheEnvelope) {
    // Empty body, and a body whose escape is cut short: no services, no error.
    for (const std::string& body : {std::string(), std::string("%7B%2")}) {
        // "%7B%2" starts with a valid escape, but the cut one after it empties the whole result,
        // as in the decode table. A body that decodes to text which is not JSON fails instead; see
        // "invalid_json_envelope" below.
        Appliance a({nettest::rawReply(body), envelopeReply(kDiagnosis)});
        rpc::rpcclient_default client;
        client.Connect("127.0.0.1", a.server.port(), 2000, "default");
        EXPECT_EQ(client.ServiceCount(), 0u);
    }
}

// Peer behaviours that fail the connect or a call, with the message each
// must produce. `call` false: the failure happens inside Connect.
struct FailureCase {
    const char* name;
    std::function<void(Peer&)> peer;
    bool call;
    const char* message;
    // Used for Connect and for Call alike. It stands last so that a case can leave it out.
    int timeoutMs = 2000;
};

// Sends nothing if no request came, and leaves the peer to the rest of the script.
void answerTable(Peer& peer) {
    if (!peer.readRequest().empty()) peer.send(envelopeReply(kServiceTable));
}

TEST(RpcClient, PeerMisbehaviourGivesTheFixedMessages) {
    // Announces 100000000 bytes, far more than the trickling peer delivers in its time, so its
    // reply stays incomplete.
    const std::string endless = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n";
    const FailureCase cases[] = {
        {"never_answers", [](Peer& p) { p.readRequest(), p.holdOpen(); }, false, "[rpcclient]recv response timeout",
         500},
        {"closes_after_request", [](Peer& p) { p.readRequest(); }, false, "[rpcclient]recv response timeout"},
        {"closes_mid_reply", [](Peer& p) { p.readRequest(), p.send(envelopeReply(kServiceTable).substr(0, 70)); },
         false, "[rpcclient]recv response timeout"},
        {"stops_mid_reply",
         [](Peer& p) {
             // The first 70 bytes are an incomplete reply. With the connection held open the
             // client has to wait out its time; the case before closes instead and gives the same
             // message.
             p.readRequest(), p.send(envelopeReply(kServiceTable).substr(0, 70));
             p.holdOpen();
         },
         false, "[rpcclient]recv response timeout", 800},
        {"trickles_forever",
         [&](Peer& p) {
             p.readRequest();
             p.send(endless);
             // Bytes keep coming here, so a time-out that started afresh with each read would not
             // end the wait; the 800 ms have to cover the whole reply.
             while (p.sendSlowly("aaaaaaaaaa", 50ms)) {
             }
         },
         false, "[rpcclient]recv response timeout", 800},
        {"floods",
         [&](Peer& p) {
             // Data comes quickly here, so the limit on the reply's size must stop the client
             // before its 10 seconds are over: the message is the error, not the time-out.
             p.readRequest();
             const std::string block(64 * 1024, 'a');
             bool ok = p.send(endless);
             while (ok) ok = p.send(block);
         },
         false, "[rpcclient]recv response error", 10000},
        {"bad_chunk",
         [](Peer& p) {
             // "xyz" is no hex number, so the parser fails on the first size line, and the open
             // connection shows that the client does not wait for more.
             p.readRequest(), p.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n"), p.holdOpen();
         },
         false, "[rpcclient]recv response error"},
        {"invalid_json_envelope", [](Peer& p) { p.readRequest(), p.send(nettest::rawReply("%7Bnot%20json")); }, false,
         "serialize error"},
        {"call_never_answered", [](Peer& p) { answerTable(p), p.readRequest(), p.holdOpen(); }, true,
         "[rpcclient]recv response timeout", 500},
        {"call_closed", [](Peer& p) { answerTable(p), p.readRequest(); }, true, "[rpcclient]recv response timeout"},
        {"call_reply_not_json", [](Peer& p) { answerTable(p), p.readRequest(), p.send(nettest::rawReply("%5B%5B")); },
         true, "serialize error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Appliance a(c.peer);
        rpc::rpcclient_default client;
        // Taken before Connect, so the bound below covers both steps.
        const auto start = std::chrono::steady_clock::now();
        try {
            client.Connect("127.0.0.1", a.server.port(), c.timeoutMs, "default");
            if (c.call) {
                Json::Value result;
                client.Call("stick_service", "basic_diagnosis", Json::Value(), result, c.timeoutMs);
            }
            ADD_FAILURE() << "no exception";
        } catch (const rpc::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Nothing waits beyond its time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.timeoutMs * 2 + 1000));
    }
}

TEST(RpcClient, ConnectFailures) {
    rpc::rpcclient_default client;
    // Both calls use the same client, so a failed Connect must leave it fit for another.
    const auto expectMessage = [&](const char* host, std::uint16_t port, int timeoutMs, const char* message) {
        try {
            client.Connect(host, port, timeoutMs, "default");
            ADD_FAILURE() << "no exception for " << message;
        } catch (const rpc::exception& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    // An empty host fails as an error, with a message of its own, not as a time-out.
    expectMessage("", 16062, 500, "[rpcclient]rpcclient_default::connect is error");
    // Refused: the connect step passes, the service-table request cannot go out.
    expectMessage("127.0.0.1", nettest::closedLoopbackPort(), 2000, "[rpcclient] request write failed");
}

TEST(RpcClient, UnansweredConnectTimesOut) {
    // A listener with a full queue leaves further connects unanswered.
    std::uint16_t port = 0;
    // Port 0 lets the system choose a free one. Nothing accepts from this listener, so connections
    // stay in its queue.
    netsys::unique_socket listener(nettest::listenLoopback(0, port));
    // Keeps the earlier clients alive, so that their connections are not given up while the queue
    // has to stay full.
    std::vector<std::unique_ptr<rpc::rpcclient_default>> fillers;
    bool timedOut = false;
    // How many connections fit in the queue is up to the system, so the loop tries until one goes
    // unanswered, 16 at most.
    for (int i = 0; i < 16 && !timedOut; ++i) {
        auto client = std::make_unique<rpc::rpcclient_default>();
        try {
            client->Connect("127.0.0.1", port, 400, "default");
        } catch (const rpc::exception& e) {
            // A queued connection gets no reply; an unanswered one times out.
            timedOut = std::string(e.what()) == "[rpcclient]rpcclient_default::connect is timeout";
        }
        fillers.push_back(std::move(client));
    }
    EXPECT_TRUE(timedOut);
}

TEST(RpcClient, UnknownServiceOrMethodFailsBeforeSending) {
    // A second reply is ready, so a call sent by mistake would be answered and show up as a
    // missing exception.
    Appliance a({envelopeReply(kServiceTable), envelopeReply(kDiagnosis)});
    rpc::rpcclient_default client;
    client.Connect("127.0.0.1", a.server.port(), 2000, "default");
    Json::Value result;
    const auto expectMessage = [&](const std::function<void()>& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no exception for " << message;
        } catch (const rpc::exception& e) {
            EXPECT_EQ(e.what(), message);
        }
    };
    expectMessage([&] { client.Call("nope", "basic_diagnosis", Json::Value(), result, 500); },
                  "get rpc service failed");
    // The service name runs straight into the wording, and the text ends in a newline.
    expectMessage([&] { client.Call("stick_service", "reboot", Json::Value(), result, 500); },
                  "stick_servicehave no methods: reboot\n");
    expectMessage([&] { client.Invoke(nullptr, "ping", Json::Value(), result, 500); },
                  "invalid argument iservice_proxy*");
    // Gives a request sent by mistake time to arrive and be recorded; counting at once could miss
    // it.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(a.server.requests().size(), 1u);  // only the service table was asked for
}

TEST(RpcClient, ReplyWithoutDataIsNotAnRpcFailure) {
    // Whether "data" is present is the caller's judgement.
    Appliance a({envelopeReply(kServiceTable), envelopeReply(R"({"other":1})")});
    rpc::rpcclient_default client;
    client.Connect("127.0.0.1", a.server.port(), 2000, "default");
    Json::Value result;
    client.Call("stick_service", "basic_diagnosis", Json::Value(), result, 2000);
    // On a non-const value jsoncpp's [] adds a missing member as null, so this check holds for an
    // absent "data" as well as for a null one.
    EXPECT_TRUE(result["data"].isNull());
    EXPECT_EQ(result["other"].asInt(), 1);
}

TEST(RpcClient, WithoutConnectionMessagesAreNoOps) {
    rpc::rpcclient_default client;
    // Filled with values that a read would overwrite, so the checks below show that ReadMessage
    // left them alone.
    rpc::RpcMessage message{1, 5, "keep"};
    client.WriteMessage(message, 100);
    client.ReadMessage(message, 100);
    EXPECT_EQ(message.channel, 5);
    EXPECT_EQ(message.body, "keep");
    // Must also return quietly when there was no Connect before it.
    client.Disconnect();
}

}  // namespace
