// The RPC client and the stream against the stand-in fleet of
// tests/fleets/rpc.json: one appliance per behaviour of the diagnosis
// service at 10.77.16.N, reached over the simulated LAN. Runs only inside
// the namespaces of scripts/netns-run; the time-out cases also need the
// unanswered address that tests/native/net/with-unanswered-address sets up.
#include "net/TcpStream.h"
#include "net/rpc/RpcClient.h"
#include "tests/support/NetnsGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kRpcPort = 16062;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string appliance(int n) {
    return "10.77.16." + std::to_string(n);
}

// An address on the LAN whose frames go out and reach nobody.
std::string unansweredAddress() {
    const char* a = std::getenv("FENDREL_UNANSWERED_ADDR");
    return a ? a : "";
}

class RpcFleet : public testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::insidePrivateNetwork()) GTEST_SKIP() << "needs the namespaces of scripts/netns-run";
    }
};

struct Outcome {
    std::string error;  // empty when the call succeeded
    Json::Value result;
    long long ms = 0;
};

// What the diagnosis does: connect (loading the service table), one call of
// basic_diagnosis, disconnect.
Outcome diagnose(const std::string& host, int connectMs, int callMs,
                 std::size_t maxReply = rpc::kDefaultMaxReplyBytes) {
    Outcome out;
    const auto start = Clock::now();
    rpc::rpcclient_default client;
    client.SetMaxReplyBytes(maxReply);
    try {
        client.Connect(host, kRpcPort, connectMs, "default");
        client.Call("stick_service", "basic_diagnosis", Json::Value(), out.result, callMs);
    } catch (const rpc::exception& e) {
        out.error = e.what();
    }
    out.ms = msSince(start);
    return out;
}

Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, v)) << text;
    return v;
}

TEST_F(RpcFleet, RepliesReachTheCallerWhateverTheirFraming) {
    // Two findings, in plain, chunked and slow replies alike.
    const Outcome ok = diagnose(appliance(1), 5000, 10000);
    ASSERT_EQ(ok.error, "");
    const Json::Value findings = parse(ok.result["data"].asString());
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0]["cause"].asString(), "域名解析服务器无响应，请检查DNS设置");
    EXPECT_EQ(findings[0]["link"].asString(), "3");
    EXPECT_EQ(findings[1]["cause"].asString(), "无法连接互联网");

    for (const int n : {2, 7, 8}) {  // no findings; 16-byte chunks; 7-byte pieces 5 ms apart
        SCOPED_TRACE(appliance(n));
        const Outcome o = diagnose(appliance(n), 5000, 10000);
        ASSERT_EQ(o.error, "");
        EXPECT_EQ(o.result["data"], Json::Value("[]"));
    }
}

TEST_F(RpcFleet, ResultShapesAreTheCallersBusiness) {
    // The client hands over whatever result the service sent.
    const Outcome noData = diagnose(appliance(10), 5000, 10000);
    ASSERT_EQ(noData.error, "");
    EXPECT_FALSE(noData.result.isMember("data"));
    EXPECT_EQ(noData.result["code"], Json::Value(0));

    const Outcome nullData = diagnose(appliance(11), 5000, 10000);
    ASSERT_EQ(nullData.error, "");
    EXPECT_TRUE(nullData.result.isMember("data"));
    EXPECT_TRUE(nullData.result["data"].isNull());

    const Outcome text = diagnose(appliance(12), 5000, 10000);
    ASSERT_EQ(text.error, "");
    EXPECT_EQ(text.result["data"], Json::Value("diagnosis module busy"));
}

TEST_F(RpcFleet, EachPeerFailureGivesItsFixedMessage) {
    const std::string unanswered = unansweredAddress();
    ASSERT_FALSE(unanswered.empty()) << "run under tests/native/net/with-unanswered-address";
    struct Case {
        std::string host;
        int connectMs, callMs;
        std::size_t maxReply;
        const char* message;
        long long minMs, maxMs;  // elapsed bounds of the whole diagnosis
    };
    const std::size_t any = rpc::kDefaultMaxReplyBytes;
    const Case cases[] = {
        // Nothing answers the connect: the connect's own time-out.
        {unanswered, 1200, 10000, any, "[rpcclient]rpcclient_default::connect is timeout", 1150, 4000},
        {"", 1000, 1000, any, "[rpcclient]rpcclient_default::connect is error", 0, 1000},
        // Refused: the stream comes back unconnected and the table request cannot go out.
        {appliance(3), 5000, 10000, any, "[rpcclient] request write failed", 0, 4000},
        // Silent on the call: the call's time-out; silent on the table: the connect's.
        {appliance(4), 5000, 1200, any, "[rpcclient]recv response timeout", 1150, 4500},
        {appliance(5), 1200, 10000, any, "[rpcclient]recv response timeout", 1150, 4500},
        // Closed half-way through the body: reported at once, not after the time-out.
        {appliance(6), 5000, 10000, any, "[rpcclient]recv response timeout", 0, 4000},
        {appliance(9), 5000, 10000, any, "serialize error", 0, 4000},
        {appliance(13), 5000, 10000, any, "get rpc service failed", 0, 4000},
        {appliance(14), 5000, 10000, any, "stick_servicehave no methods: basic_diagnosis\n", 0, 4000},
        // A reply larger than the client takes, plain and chunked.
        {appliance(1), 5000, 10000, 200, "[rpcclient]recv response error", 0, 4000},
        {appliance(7), 5000, 10000, 200, "[rpcclient]recv response error", 0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " " + c.message);
        const Outcome o = diagnose(c.host, c.connectMs, c.callMs, c.maxReply);
        EXPECT_EQ(o.error, c.message);
        EXPECT_GE(o.ms, c.minMs);
        EXPECT_LT(o.ms, c.maxMs);
    }
}

TEST_F(RpcFleet, ConnectThatNeverCompletesTimesOut) {
    const std::string unanswered = unansweredAddress();
    ASSERT_FALSE(unanswered.empty()) << "run under tests/native/net/with-unanswered-address";
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    const auto start = Clock::now();
    EXPECT_EQ(ConnectStream(stream.get(), unanswered.c_str(), kRpcPort, 1500), -2);
    EXPECT_GE(msSince(start), 1450);
    EXPECT_LT(msSince(start), 4000);
}

}  // namespace
