// The appliance side of the RPC diagnosis service: reading HTTP requests,
// envelopes, what an appliance answers, and the reply bytes of each
// behaviour as a client reads them back.
#include "tools/sim/Rpc.h"

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace fendrel::sim;

// A parse failure is recorded with EXPECT, so the test goes on with whatever value was read; the
// message carries the offending text because the caller's line is not shown.
Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    Json::Value v;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors << "\n" << text;
    return v;
}

// Takes the entries as comma-separated JSON objects without the outer brackets, which are added
// here. A refused fleet marks the test as failed and comes back empty, so a caller that indexes
// into the result has to allow for that.
Fleet fleetOf(const std::string& entries) {
    std::string error;
    auto fleet = parseFleet(parseJson("[" + entries + "]"), error);
    EXPECT_TRUE(fleet) << error;
    return fleet ? *fleet : Fleet{};
}

// The rpc argument is spliced in as raw JSON, so a string value needs its own quotes. An empty
// argument leaves the "rpc" key out altogether, which gives an appliance with default behaviour.
// If the entry is refused, a default Appliance is returned and the failure is already recorded.
Appliance applianceWith(const std::string& rpc,
                        const std::string& diagnosis = R"([{"cause":"默认网关不可达","link":"1"}])") {
    auto fleet = fleetOf(R"({"name":"s","type":"DdnsStick","mac":"02:00:00:00:00:01","ip":"10.77.10.21",
        "version":"V3.2.1","diagnosis":)" +
                         diagnosis + (rpc.empty() ? "" : R"(,"rpc":)" + rpc) + "}");
    return fleet.empty() ? Appliance{} : fleet[0];
}

// The request the diagnosis client sends: its indented envelope, form-encoded.
HttpRequest post(const Json::Value& envelope, const std::string& host = "10.77.10.21") {
    Json::StreamWriterBuilder w;
    w["indentation"] = "   ";
    HttpRequest r{"POST", "/rpccall", "HTTP/1.1", {{"Host", host}}, formEncode(Json::writeString(w, envelope) + "\n")};
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // The length is taken from the encoded body, so it counts escapes as sent: a newline is three
    // bytes, %0A. It has to come after the body is set.
    r.headers.emplace_back("Content-Length", std::to_string(r.body.size()));
    return r;
}

// Channel -1 with an empty body asks for the service table rather than for a call on one of the
// services.
HttpRequest tableRequest() {
    Json::Value e;
    e["type"] = 0;
    e["channel"] = -1;
    e["body"] = "";
    return post(e);
}

// The payload is JSON written to text and stored as a string in the envelope, which is itself
// written as JSON and form-encoded. Reading it back takes the same steps in reverse order.
HttpRequest callRequest(int channel, int action) {
    Json::Value payload;
    payload["action"] = action;
    // A default Json::Value is null, so the key is sent with the value null instead of being left
    // out.
    payload["parameters"] = Json::Value();
    Json::StreamWriterBuilder w;
    Json::Value e;
    e["type"] = 0;
    e["channel"] = channel;
    e["body"] = Json::writeString(w, payload);
    return post(e);
}

// What a client makes of the bytes: head, de-chunked body, and whether the
// message was complete.
struct ClientView {
    std::string head;
    std::string body;
    bool complete = false;
};

// Never fails the test for a cut message: it returns what had arrived by then with complete left
// false, so that tests of early closes can look at the remains. Without a blank line there is no
// head, and the view stays empty.
ClientView readBack(const std::string& wire) {
    ClientView v;
    const auto end = wire.find("\r\n\r\n");
    if (end == std::string::npos) return v;
    // Keeps the line end of the last header but not the blank line, so a search for a header
    // followed by \r\n also matches when that header is the last one.
    v.head = wire.substr(0, end + 2);
    std::string rest = wire.substr(end + 4);
    if (v.head.find("Transfer-Encoding: chunked\r\n") != std::string::npos) {
        for (;;) {
            const auto line = rest.find("\r\n");
            // The stream ended before a full chunk size line; the chunks read so far stay in the
            // body.
            if (line == std::string::npos) return v;
            const auto size = std::stoul(rest.substr(0, line), nullptr, 16);
            // A whole chunk takes the size line, its line end, the data and another line end. With
            // "10\r\n" and five data bytes, the size is 16 and 2 + 2 + 16 + 2 = 22 bytes are
            // needed but 9 are there, so the five bytes are kept and the message counts as
            // incomplete.
            if (rest.size() < line + 2 + size + 2) {
                v.body += rest.substr(line + 2, size);
                return v;
            }
            v.body += rest.substr(line + 2, size);
            rest.erase(0, line + 2 + size + 2);
            if (size == 0) {
                // The closing "0\r\n\r\n" has just been erased, so anything left over is surplus
                // after the end of the message and makes it not complete.
                v.complete = rest.empty();
                return v;
            }
        }
    }
    const auto cl = v.head.find("Content-Length: ");
    // "Content-Length: " is 16 characters long, and stoul stops at the carriage return after the
    // digits. A head without the header counts as length 0, so the message is then complete just
    // when nothing follows the head.
    const auto length = cl == std::string::npos ? 0 : std::stoul(v.head.substr(cl + 16));
    v.body = rest.substr(0, length);
    v.complete = rest.size() == length;
    return v;
}

// Drops the delays and the piece boundaries, leaving the byte stream a client would receive.
std::string joined(const ReplyPlan& plan) {
    std::string all;
    for (const auto& p : plan.pieces) all += p.bytes;
    return all;
}

// The call result inside a reply body: form-decoded envelope, then its body.
Json::Value resultOf(const std::string& wireBody, Envelope* envelope = nullptr) {
    // Two layers are undone here: decodeEnvelope handles the form encoding and the outer JSON,
    // then the body string is parsed as JSON of its own. The envelope is copied out before the
    // inner parse, so the caller has its type and channel even if the body turns out not to be
    // JSON.
    std::string error;
    auto e = decodeEnvelope(wireBody, error);
    EXPECT_TRUE(e) << error;
    if (!e) return {};
    if (envelope) *envelope = *e;
    return parseJson(e->body);
}

// ---- HTTP requests ----

TEST(RpcRequests, ARequestReadsTheSameInOnePieceOrByteByByte) {
    // The length 5 covers a, b and the three raw bytes of %20, so the first body ends before the
    // c. The reader hands the body over still encoded; decoding is a later step.
    const std::string wire =
        "POST /rpccall HTTP/1.1\r\nHost: 10.77.10.21\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 5\r\n\r\nab%20c"
        "POST /rpccall HTTP/1.1\nHost: x\n\n";  // a second one, with bare LF lines and no body
    // The whole wire in one feed makes both requests available at once, single bytes split each
    // line end, and 7 gives cuts that do not follow the line structure. next() is called until it
    // is empty after each feed, since one feed may finish several requests.
    for (std::size_t piece : {wire.size(), std::size_t{1}, std::size_t{7}}) {
        HttpRequestReader reader;
        std::vector<HttpRequest> got;
        for (std::size_t pos = 0; pos < wire.size(); pos += piece) {
            reader.feed(std::string_view(wire).substr(pos, piece));
            while (auto r = reader.next()) got.push_back(*r);
        }
        ASSERT_EQ(got.size(), 2u) << "piece " << piece;
        EXPECT_EQ(got[0].method, "POST");
        EXPECT_EQ(got[0].target, "/rpccall");
        EXPECT_EQ(got[0].body, "ab%20");
        // Looked up here in lower case and below as "Host": header names match without regard to
        // case.
        EXPECT_EQ(got[0].header("host"), "10.77.10.21");
        EXPECT_EQ(got[1].header("Host"), "x");
        EXPECT_EQ(got[1].body, "");
        // The 'c' after the first body is the start of nothing yet.
        EXPECT_FALSE(reader.error()) << "piece " << piece;
    }
}

TEST(RpcRequests, BrokenOrOversizedRequestsEndWithTheirStatus) {
    struct Case {
        std::string wire;
        int status;
    };
    // The lengths refused with 413 are one too large for a 64-bit integer and one a single byte
    // above 1 MiB (1048576 + 1). No body follows either of them, so the refusal has to come from
    // the header alone. Likewise the last head must be refused by its size, because the blank line
    // that would end it never arrives.
    const Case cases[] = {
        {"POST /rpccall\r\n\r\n", 400},
        {"POST /rpccall HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        {"POST /rpccall HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 400},
        {"POST /rpccall HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", 400},
        {"POST /rpccall HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"POST /rpccall HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413},
        {"POST /rpccall HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"POST /rpccall HTTP/1.1\r\nX: " + std::string(20000, 'a'), 431},  // a head that never ends
    };
    for (const auto& c : cases) {
        HttpRequestReader reader;
        reader.feed(c.wire);
        EXPECT_FALSE(reader.next());
        ASSERT_TRUE(reader.error()) << c.wire.substr(0, 60);
        EXPECT_EQ(reader.error()->status, c.status) << c.wire.substr(0, 60);
        // This request is well formed by itself. After a broken one the reader can't know where
        // the next message starts, so the error has to be final.
        reader.feed("GET / HTTP/1.1\r\n\r\n");
        EXPECT_FALSE(reader.next()) << "a failed reader takes nothing more";
    }
}

TEST(RpcRequests, AnIncompleteBodyWaitsForTheRest) {
    HttpRequestReader reader;
    reader.feed("POST /rpccall HTTP/1.1\r\nContent-Length: 4\r\n\r\nab");
    // No request and no error together mean that more bytes are needed: two of the four announced
    // have arrived.
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.error());
    reader.feed("cd");
    auto r = reader.next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "abcd");
}

// ---- Envelopes and form encoding ----

TEST(RpcEnvelopes, FormEncodingTable) {
    EXPECT_EQ(formEncode("aZ09"), "aZ09");
    // Encoding writes a space as %20, not as a plus, and uses upper-case hex; it works on bytes,
    // so \xE4 is escaped although it is not valid UTF-8 here. Decoding is more lenient and takes a
    // plus as a space and hex digits in either case.
    EXPECT_EQ(formEncode(" _+\xE4\n"), "%20%5F%2B%E4%0A");
    EXPECT_EQ(formDecode("a+b%20c%e4%E4"), "a b c\xE4\xE4");
    EXPECT_EQ(formDecode(""), "");
    // A broken escape gives no value at all, unlike the empty input above, which decodes to an
    // empty string. The cases are an escape cut after the percent sign, one cut after a digit, and
    // ones with characters that are not hex.
    for (const char* broken : {"%", "%2", "ab%zz", "%g0"}) EXPECT_FALSE(formDecode(broken)) << broken;
    // Built in a loop because the text contains a zero byte, at which a plain string literal
    // passed as a C string would end.
    const std::string all = [] {
        std::string s;
        for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
        return s;
    }();
    EXPECT_EQ(formDecode(formEncode(all)), all);
}

TEST(RpcEnvelopes, DecodesTheClientsEnvelopeAndRefusesOthers) {
    std::string error;
    auto e = decodeEnvelope(formEncode("{\n   \"body\" : \"\",\n   \"channel\" : -1,\n   \"type\" : 0\n}\n"), error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->channel, -1);
    EXPECT_EQ(e->body, "");

    // In turn: a body that is not a string, a missing channel, an array instead of an object, text
    // that is not JSON, and an escape cut short, which already fails at form decoding.
    for (const std::string& bad :
         {formEncode("{\"type\":0,\"channel\":-1,\"body\":5}"), formEncode("{\"type\":0,\"body\":\"\"}"),
          formEncode("[1,2]"), formEncode("not json"), std::string("%7B%2")}) {
        // Cleared each round so that the message of the previous case can't satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(decodeEnvelope(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// ---- What an appliance answers ----

TEST(RpcAnswers, ServiceTableThenDiagnosisAsTheClientReadsThem) {
    const auto a = applianceWith("");
    auto table = answerRpc(a, tableRequest());
    Envelope e;
    auto services = resultOf(table.body, &e);
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.channel, -1);
    // The ids are looked up by name in the table, as a client has to do, and -1 stands for not
    // found. The assertions after the loop stop the test in that case, before a call is made with
    // an id that does not exist.
    int channel = -1, action = -1;
    for (const auto& s : services["services"]) {
        if (s["name"] != "stick_service") continue;
        channel = s["id"].asInt();
        for (const auto& f : s["funcs"])
            if (f["name"] == "basic_diagnosis") action = f["id"].asInt();
    }
    ASSERT_GE(channel, 0);
    ASSERT_GE(action, 0);
    EXPECT_EQ(table.log["rpc"], "services");

    auto call = answerRpc(a, callRequest(channel, action));
    auto result = resultOf(call.body, &e);
    EXPECT_EQ(e.type, 1);
    // The reply repeats the channel of the call, as the table reply repeated -1; type 1 marks both
    // as replies, where the requests carry 0.
    EXPECT_EQ(e.channel, channel);
    // "data" is the findings as a JSON text, read by the dialog in a second step.
    ASSERT_TRUE(result["data"].isString());
    auto findings = parseJson(result["data"].asString());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0]["cause"], "默认网关不可达");
    EXPECT_EQ(findings[0]["link"], "1");

    EXPECT_EQ(call.log["rpc"], "basic_diagnosis");
    EXPECT_EQ(call.log["service"], "stick_service");
    EXPECT_EQ(call.log["channel"], channel);
    EXPECT_EQ(call.log["action"], action);
    EXPECT_TRUE(call.log["parameters"].isNull());
    EXPECT_EQ(call.log["host"], "10.77.10.21");
    EXPECT_EQ(call.log["reply"], "answer");

    // The first service's method 1 is another method: ids matter.
    EXPECT_EQ(resultOf(answerRpc(a, callRequest(1, 1)).body)["data"], "V3.2.1");
    // An id missing from the table still gets a well-formed envelope; the failure shows as an
    // "error" string in the result.
    auto unknown = answerRpc(a, callRequest(channel, 77));
    EXPECT_TRUE(resultOf(unknown.body)["error"].isString());
    EXPECT_EQ(unknown.log["reply"], "unknown");
}

TEST(RpcAnswers, FleetEntryReplacesFindingsResultAndTable) {
    // A diagnosis for the service alone, longer than a datagram holds.
    std::string many = "[";
    for (int i = 0; i < 60; ++i)
        many += std::string(i ? "," : "") + R"({"cause":"第)" + std::to_string(i) + R"(项","link":"2"})";
    many += "]";
    auto a = applianceWith(R"({"diagnosis":)" + many + "}");
    // Channel 2 and action 1 are where the built-in table puts basic_diagnosis. The tests from
    // here on use these numbers directly, so a change to the built-in ids breaks them. All 60
    // findings must come back, with nothing cut off.
    EXPECT_EQ(parseJson(resultOf(answerRpc(a, callRequest(2, 1)).body)["data"].asString()).size(), 60u);

    a = applianceWith(R"({"result":{"data":null}})");
    auto r = resultOf(answerRpc(a, callRequest(2, 1)).body);
    // isMember is needed because reading a missing key also gives null; here the key has to be
    // present and hold null, unlike with the no_data fault.
    EXPECT_TRUE(r.isMember("data") && r["data"].isNull());

    // A replaced table moves the ids: the call is resolved through it.
    a = applianceWith(
        R"({"services":{"services":[{"id":9,"name":"stick_service","funcs":[{"id":4,"name":"basic_diagnosis"}]}]}})");
    EXPECT_EQ(resultOf(answerRpc(a, tableRequest()).body)["services"][0]["id"], 9);
    EXPECT_TRUE(resultOf(answerRpc(a, callRequest(9, 4)).body)["data"].isString());
    // The built-in ids no longer resolve once the table is replaced.
    EXPECT_EQ(answerRpc(a, callRequest(2, 1)).log["reply"], "unknown");

    // Any JSON goes as a table; one that is not an object lists nothing.
    a = applianceWith(R"({"services":[1,2]})");
    EXPECT_EQ(resultOf(answerRpc(a, tableRequest()).body), parseJson("[1,2]"));
    EXPECT_EQ(answerRpc(a, callRequest(2, 1)).log["reply"], "unknown");
}

TEST(RpcAnswers, ContentFaultsHitTheExchangeTheyAreSetFor) {
    // Without "fault_on" this fault leaves the table exchange alone and applies to the call, so a
    // client gets far enough to meet it.
    auto noData = applianceWith(R"({"fault":"no_data"})");
    EXPECT_TRUE(resultOf(answerRpc(noData, tableRequest()).body).isMember("services"));
    auto r = resultOf(answerRpc(noData, callRequest(2, 1)).body);
    EXPECT_TRUE(r.isObject());
    EXPECT_FALSE(r.isMember("data"));
    EXPECT_EQ(answerRpc(noData, callRequest(2, 1)).log["reply"], "no_data");

    std::string error;
    auto invalid = applianceWith(R"({"fault":"invalid_json","fault_on":"all"})");
    for (const auto& req : {tableRequest(), callRequest(2, 1)}) {
        auto answer = answerRpc(invalid, req);
        // The form encoding is still intact; what is broken is the JSON inside it, which is why
        // decodeEnvelope fails below although formDecode succeeds.
        auto text = formDecode(answer.body);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->empty());  // an empty text would not count as a failure
        EXPECT_FALSE(decodeEnvelope(answer.body, error));
        EXPECT_EQ(answer.log["reply"], "invalid_json");
    }

    auto silentTable = applianceWith(R"({"fault":"silent","fault_on":"services"})");
    EXPECT_TRUE(answerRpc(silentTable, tableRequest()).silent);
    EXPECT_FALSE(answerRpc(silentTable, callRequest(2, 1)).silent);
}

TEST(RpcAnswers, RequestsThatAreNotCallsAreRefused) {
    const auto a = applianceWith("");
    auto get = answerRpc(a, HttpRequest{"GET", "/", "HTTP/1.1", {}, ""});
    EXPECT_EQ(get.status, 404);
    EXPECT_EQ(get.log["http"], "GET /");
    EXPECT_TRUE(get.close);
    // Decodes to "{not", so the form encoding is fine and the JSON is what gets the request
    // refused.
    HttpRequest junk{"POST", "/rpccall", "HTTP/1.1", {}, "%7Bnot"};
    auto bad = answerRpc(a, junk);
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.log["reply"], "bad_request");
    EXPECT_TRUE(bad.log["rpc"].isNull());
    // Refusals go through the same planning as answers: an empty body is announced with length 0,
    // and the close flag appears both as a header and in the plan.
    auto plan = planReply(bad, a.rpc);
    EXPECT_EQ(joined(plan), "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(plan.closeAfter);
}

// ---- Reply bytes per behaviour ----

TEST(RpcReplies, PlainReplyIsTheAppliancesHeadAndALengthDelimitedBody) {
    const auto a = applianceWith("");
    const auto answer = answerRpc(a, callRequest(2, 1));
    const auto plan = planReply(answer, a.rpc);
    ASSERT_EQ(plan.pieces.size(), 1u);
    EXPECT_EQ(plan.pieces[0].delayMs, 0);
    EXPECT_FALSE(plan.closeAfter) << "the connection stays open for the next call";
    // Compared byte for byte, so the order and spelling of the headers count too. The length is
    // that of the form-encoded body.
    EXPECT_EQ(plan.pieces[0].bytes,
              "HTTP/1.1 200 OK\r\nCache-Control: no-cache\r\nContent-Type: text/json\r\n"
              "Content-Length: " +
                  std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body);
    // Only letters, digits and escapes: nothing a form decoder could misread.
    EXPECT_EQ(answer.body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
              std::string::npos);
}

TEST(RpcReplies, EachBehaviourKeepsOrCutsTheSameMessage) {
    const auto plain = applianceWith("");
    // The body of an appliance without special behaviour is the reference: chunking, delays and
    // pieces may change how it travels but not what arrives.
    const auto body = answerRpc(plain, callRequest(2, 1)).body;
    struct Case {
        const char* rpc;
        std::size_t pieces;  // 0: more than one
        // The delay expected before each piece after the first; the first one waits for the
        // top-level delay_ms instead.
        double laterDelayMs;
        bool complete, closes;
    };
    // Chunks shape the message itself, while pieces only divide the finished bytes for sending.
    // That is why chunking alone still gives one piece, and why the two can be combined.
    const Case cases[] = {
        {R"({"chunked":16})", 1, 0, true, false},
        {R"({"chunked":true,"delay_ms":250})", 1, 0, true, false},
        {R"({"pieces":{"bytes":1,"delay_ms":3}})", 0, 3, true, false},
        {R"({"pieces":{"bytes":50,"delay_ms":2},"chunked":7})", 0, 2, true, false},
        {R"({"fault":"close_early"})", 1, 0, false, true},
        {R"({"fault":"close_early","close_after":30})", 1, 0, false, true},
        {R"({"fault":"close_early","chunked":16,"pieces":{"bytes":9}})", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        const auto a = applianceWith(c.rpc);
        const auto plan = planReply(answerRpc(a, callRequest(2, 1)), a.rpc);
        const auto wire = joined(plan);
        const auto view = readBack(wire);
        SCOPED_TRACE(c.rpc);
        if (c.pieces)
            EXPECT_EQ(plan.pieces.size(), c.pieces);
        else
            EXPECT_GT(plan.pieces.size(), 1u);
        EXPECT_EQ(plan.pieces[0].delayMs, a.rpc.delayMs);
        for (std::size_t i = 1; i < plan.pieces.size(); ++i) EXPECT_EQ(plan.pieces[i].delayMs, c.laterDelayMs);
        if (a.rpc.pieceBytes) {
            // The last piece is left out because it holds the remainder and may be shorter.
            for (std::size_t i = 0; i + 1 < plan.pieces.size(); ++i)
                EXPECT_EQ(plan.pieces[i].bytes.size(), a.rpc.pieceBytes);
        }
        EXPECT_EQ(view.complete, c.complete);
        EXPECT_EQ(plan.closeAfter, c.closes);
        if (c.complete) {
            EXPECT_EQ(view.body, body);
        } else if (a.rpc.closeAfter) {
            // The limit counts from the first byte of the head, not of the body. With 30, the
            // status line takes 17 bytes and "Cache-Control" the other 13, so the client never
            // sees a complete head.
            EXPECT_EQ(wire.size(), a.rpc.closeAfter);
        } else {
            // Cut in the body, after a complete head: the client sees a reply
            // begin and then the end of the stream.
            EXPECT_FALSE(view.head.empty());
            EXPECT_LT(view.body.size(), body.size());
        }
        if (a.rpc.chunkBytes) {
            // A chunked reply must not carry a length as well, and this holds for the reply that
            // is cut short too.
            EXPECT_NE(view.head.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
            EXPECT_EQ(view.head.find("Content-Length"), std::string::npos);
        }
    }
}

TEST(RpcReplies, ASilentApplianceSendsNothingAndKeepsTheConnection) {
    const auto a = applianceWith(R"({"fault":"silent"})");
    const auto plan = planReply(answerRpc(a, callRequest(2, 1)), a.rpc);
    EXPECT_TRUE(plan.pieces.empty());
    // With no bytes and no close, a client has nothing but its own timeout to end the wait.
    EXPECT_FALSE(plan.closeAfter);
}

// ---- Fleet keys and addresses ----

TEST(RpcFleet, AddressesOncePerUnicastAddressClonesIncluded) {
    // Three clones means three appliances in all, a, a-1 and a-2, on consecutive addresses from
    // 10.77.10.21. The last four entries give no address: one is empty, one is all zeros, one is
    // the broadcast address and one has an octet above 255.
    auto fleet = fleetOf(R"(
        {"name":"a","type":"DdnsStick","mac":"02:00:00:00:00:01","ip":"10.77.10.21","clones":3},
        {"name":"b","type":"DdnsStick","mac":"02:00:00:00:01:01","ip":"10.77.10.22","rpc":{"refuse":true}},
        {"name":"c","type":"Kvm","mac":"02:00:00:00:02:01","ip":"192.168.1.88"},
        {"name":"d","type":"Kvm","mac":"02:00:00:00:03:01","ip":""},
        {"name":"e","type":"Kvm","mac":"02:00:00:00:04:01","ip":"0.0.0.0"},
        {"name":"f","type":"Kvm","mac":"02:00:00:00:05:01","ip":"255.255.255.255"},
        {"name":"g","type":"Kvm","mac":"02:00:00:00:06:01","ip":"10.77.300.1"})");
    std::vector<std::string> addresses;
    std::vector<std::string> owners;
    for (const auto& e : rpcAddresses(fleet)) {
        addresses.push_back(e.address);
        // Each result refers to its appliance by index, so it is valid only for the fleet it was
        // made from, in the same order.
        owners.push_back(fleet[e.appliance].name);
    }
    // a-1's address is b's too: the first in fleet order owns it.
    EXPECT_EQ(addresses, (std::vector<std::string>{"10.77.10.21", "10.77.10.22", "10.77.10.23", "192.168.1.88"}));
    EXPECT_EQ(owners, (std::vector<std::string>{"a", "a-1", "a-2", "c"}));
}

TEST(RpcFleet, MistakesInTheRpcKeyAreRefused) {
    // Covers unknown values, zero and negative numbers, wrong types, unknown keys at both levels,
    // and an "rpc" value that is not an object. A misspelt key is refused rather than ignored, so
    // it can't silently leave an appliance with default behaviour.
    const char* bad[] = {
        R"({"fault":"sulk"})",       R"({"fault_on":"both"})",   R"({"chunked":0})",
        R"({"pieces":{"bytes":0}})", R"({"pieces":{"size":3}})", R"({"refuse":"yes"})",
        R"({"delay_ms":-1})",        R"({"colour":1})",          R"("refuse")",
    };
    for (const char* rpc : bad) {
        std::string error;
        auto fleet = parseFleet(
            parseJson(R"([{"name":"s","type":"DdnsStick","mac":"02:00:00:00:00:01","rpc":)" + std::string(rpc) + "}]"),
            error);
        EXPECT_FALSE(fleet) << rpc;
        // The message has to name the key, so that the mistake can be found in a larger fleet
        // file.
        EXPECT_NE(error.find("rpc"), std::string::npos) << error;
    }
}

}  // namespace
