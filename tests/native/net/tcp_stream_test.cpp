// Reference counting, readiness waits, connects with time-outs and the TCP
// stream, against peers on 127.0.0.1.
#include "net/SockEndpoint.h"
#include "net/SocketWait.h"
#include "net/TcpStream.h"
#include "tests/native/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Works on the steady clock, so a change of the system time cannot bend a measurement. The cast
// cuts off fractions: 279.9 ms counts as 279.
long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Counts its destructions; optionally revives itself while being destroyed,
// as a destructor that hands `this` to a holder would.
class Counted : public CReference {
public:
    Counted(int& destroyed, bool revive) : destroyed_(destroyed), revive_(revive) {}
    ~Counted() override {
        // Counted before the revival below, so a second run of the destructor, set off when the
        // holder drops its reference, would show up as 2.
        ++destroyed_;
        if (revive_) quor::ref_ptr<Counted> again(this);  // takes and drops a reference
    }

private:
    int& destroyed_;
    bool revive_;
};

TEST(Reference, LastDropDestroysExactlyOnce) {
    for (const bool revive : {false, true}) {
        SCOPED_TRACE(revive);
        int destroyed = 0;
        auto* object = new Counted(destroyed, revive);
        // A new object starts at 0: whoever creates it has no share in it until a reference is
        // taken.
        EXPECT_EQ(object->ReferenceCount(), 0);
        EXPECT_EQ(object->AddReference(), 1);
        EXPECT_EQ(object->AddReference(), 2);
        EXPECT_EQ(object->DropReference(), 1);
        EXPECT_EQ(destroyed, 0);
        // With revive set, the destructor takes the count up from 0 and back to 0 while it runs.
        // That second return to 0 must not delete the object again.
        EXPECT_EQ(object->DropReference(), 0);
        EXPECT_EQ(destroyed, 1);
    }
}

// With one reference held, dropping first would take the count from 1 to 0 and delete the very
// object about to be stored.
TEST(Reference, HolderReferencesTheNewObjectBeforeDroppingTheOld) {
    int destroyed = 0;
    quor::ref_ptr<Counted> a(new Counted(destroyed, false));
    a = a;  // self-assignment must not destroy
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a->ReferenceCount(), 1);
    quor::ref_ptr<Counted> b = a;
    EXPECT_EQ(a->ReferenceCount(), 2);
    // The first object lives on through b. Replacing it there drops the last reference, so the
    // total reaches 1, while the second object waits for the final reset.
    a.reset();
    b.reset(new Counted(destroyed, false));
    EXPECT_EQ(destroyed, 1);
    b.reset();
    EXPECT_EQ(destroyed, 2);
}

// The waits each slice asks for, and what the fake select answers.
std::vector<int> g_slices;
// Counted from 1, because recordingSelect records a slice before it compares. At -1 no slice
// matches and the wait runs to its end.
int g_readyAtSlice = -1;
int g_answer = 1;

// Answers 0, meaning not ready, for the slices before and after the chosen one. It returns at
// once, so the table below costs no real time.
int recordingSelect(netsys::socket_t, int, int timeoutMs) {
    g_slices.push_back(timeoutMs);
    return static_cast<int>(g_slices.size()) == g_readyAtSlice ? g_answer : 0;
}

TEST(WaitSocket, WaitsInOneSecondSlices) {
    struct Case {
        int timeoutMs, readyAtSlice, answer;
        std::vector<int> slices;
        int result;
    };
    // Full seconds come first and the rest last: 2500 gives 1000, 1000, 500, and 2000 has no empty
    // slice after it. Zero and negative times still ask once, with a wait of 0.
    const Case cases[] = {
        {2500, -1, 0, {1000, 1000, 500}, 0},
        {2000, -1, 0, {1000, 1000}, 0},
        {1000, -1, 0, {1000}, 0},
        {1001, -1, 0, {1000, 1}, 0},
        {0, -1, 0, {0}, 0},
        {-7, -1, 0, {0}, 0},
        {3500, 2, 1, {1000, 1000}, 1},  // ready in the second slice: no more waiting
        {3500, 1, -1, {1000}, -1},      // an error ends the wait too
        {1500, 2, 1, {1000, 500}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        // The fake's state is global, so slices left from the case before would shift the count
        // that g_readyAtSlice is compared with.
        g_slices.clear();
        g_readyAtSlice = c.readyAtSlice;
        g_answer = c.answer;
        EXPECT_EQ(WaitSocketWith(&recordingSelect, 0, c.timeoutMs, kWaitReadable), c.result);
        EXPECT_EQ(g_slices, c.slices);
    }
}

TEST(WaitSocket, RealWaitEndsWhenDataArrivesOrTimeRunsOut) {
    nettest::LoopbackServer server([](nettest::Peer& peer) {
        std::this_thread::sleep_for(1300ms);  // into the second slice
        peer.send("x");
        peer.holdOpen();
    });
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    ASSERT_EQ(ConnectStream(stream.get(), "127.0.0.1", server.port(), 2000), 0);

    auto start = Clock::now();
    EXPECT_EQ(WaitSocket(stream->Handle(), 300), 0);
    // The bound lies 20 ms under the time asked for, to allow for coarse timers.
    EXPECT_GE(msSince(start), 280);

    start = Clock::now();
    EXPECT_GT(WaitSocket(stream->Handle(), 5000), 0);
    // Staying well under 5000 ms shows that the arriving byte ended the wait and not the time-out.
    EXPECT_LT(msSince(start), 4000);
}

TEST(ResolveHost, LiteralsAndLocalhost) {
    SockEndpoint v4("127.0.0.1", 80);
    EXPECT_EQ(v4.family, kFamilyInet);
    EXPECT_EQ(v4.port, 80);
    // Address bytes are in network order: 127 is at index 0 and the final 1 at index 3, or at
    // index 15 for ::1.
    EXPECT_EQ(v4.address[0], 127);
    EXPECT_EQ(v4.address[3], 1);

    SockEndpoint v6("::1", 80);
    if (v6.resolved()) {  // an IPv6 literal needs an IPv6 stack
        EXPECT_EQ(v6.family, kFamilyInet6);
        EXPECT_EQ(v6.address[15], 1);
    }

    // A stream of one family connects only to that family.
    SockEndpoint local("localhost", 80, kFamilyInet);
    ASSERT_TRUE(local.resolved());
    EXPECT_EQ(local.family, kFamilyInet);
    EXPECT_EQ(local.address[0], 127);

    SockEndpoint none("", 80);
    EXPECT_FALSE(none.resolved());
    EXPECT_FALSE(ResolveHost(nullptr, none));
}

TEST(ConnectWithTimeout, ConnectedSocketIsBlockingAgain) {
    nettest::LoopbackServer server([](nettest::Peer& peer) {
        // The delay makes sure that no data is there yet when the client starts to read.
        std::this_thread::sleep_for(300ms);
        peer.send("late");
        peer.holdOpen();
    });
    netsys::unique_socket s(netsys::openStream(kFamilyInet));
    ASSERT_EQ(ConnectWithTimeout(s.get(), SockEndpoint("127.0.0.1", server.port()), 2000), 0);
    char buffer[8];
    // Blocking: the read waits for the late bytes instead of failing at once.
    EXPECT_EQ(netsys::receiveBytes(s.get(), buffer, sizeof buffer), 4);
}

TEST(ConnectWithTimeout, UnresolvedEndpointFailsAtOnce) {
    netsys::unique_socket s(netsys::openStream(kFamilyInet));
    // An endpoint without an address has its own result, -3, distinct from the -2 of a time-out.
    EXPECT_EQ(ConnectWithTimeout(s.get(), SockEndpoint(), 2000), -3);
}

// A listener whose queue is full lets new connection attempts go
// unanswered, which is how a connect that never completes looks on
// loopback.
class FullBacklog {
public:
    FullBacklog() {
        listener_.reset(nettest::listenLoopback(0, port_));
        // Connects until one attempt times out, which marks the queue as full. At 300 ms for an
        // unanswered attempt and 16 tries at most, construction stays short.
        for (int i = 0; i < 16 && !saturated_; ++i) {
            netsys::unique_socket s(netsys::openStream(kFamilyInet));
            const int rc = ConnectWithTimeout(s.get(), SockEndpoint("127.0.0.1", port_), 300);
            saturated_ = rc == -2;
            // Connected sockets are kept open, so the connections that fill the queue last as long
            // as this object.
            if (rc == 0) fillers_.push_back(std::move(s));
        }
    }
    bool saturated() const { return saturated_; }
    std::uint16_t port() const { return port_; }

private:
    // Declared before fillers_, so it is destroyed after them.
    netsys::unique_socket listener_;
    std::uint16_t port_ = 0;
    std::vector<netsys::unique_socket> fillers_;
    // Recorded for the test to assert on, since a fatal gtest assertion cannot be used in a
    // constructor.
    bool saturated_ = false;
};

TEST(ConnectWithTimeout, UnansweredConnectTimesOut) {
    FullBacklog backlog;
    ASSERT_TRUE(backlog.saturated());
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    const auto start = Clock::now();
    EXPECT_EQ(ConnectStream(stream.get(), "127.0.0.1", backlog.port(), 1200), -2);
    EXPECT_GE(msSince(start), 1150);
}

TEST(ConnectStream, RefusedConnectLeavesAFreshSocketThatCannotWrite) {
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    EXPECT_EQ(stream->Owner(), stream.get());
    // A refused connect returns 0 just as a completed one does, so the result does not tell them
    // apart. The failing write below does.
    EXPECT_EQ(ConnectStream(stream.get(), "127.0.0.1", nettest::closedLoopbackPort(), 2000), 0);
    EXPECT_NE(stream->Handle(), netsys::kInvalidSocket);
    EXPECT_EQ(stream->Owner(), stream.get());
    EXPECT_LT(stream->Write("x", 1), 0);

    // The stream stays usable for another connect.
    nettest::LoopbackServer server([](nettest::Peer& peer) { peer.send("ok"); });
    ASSERT_EQ(ConnectStream(stream.get(), "127.0.0.1", server.port(), 2000), 0);
    char buffer[4];
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 2);
}

TEST(ConnectStream, EmptyHostLeavesTheSocketAlone) {
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    // Compared at the end: rejected arguments must return -1 before the existing socket is
    // replaced.
    const netsys::socket_t before = stream->Handle();
    EXPECT_EQ(ConnectStream(stream.get(), "", 80, 100), -1);
    EXPECT_EQ(ConnectStream(stream.get(), nullptr, 80, 100), -1);
    EXPECT_EQ(ConnectStream(nullptr, "127.0.0.1", 80, 100), -1);
    EXPECT_EQ(stream->Handle(), before);
}

TEST(ConnectStream, EventSinkHearsOpenAndClose) {
    // Declared before the stream, so it outlives it; the stream is given a bare pointer to it. The
    // odd values 7 and 9 show that the sink's answers come back as the results of ConnectStream
    // and Close.
    struct Sink : quor::istream_events {
        int opened = 0, closedWith = -1;
        int OnOpened(quor::istream&) override { return ++opened, 7; }
        int OnClosed(quor::istream&, int code) override { return closedWith = code, 9; }
    } sink;
    nettest::LoopbackServer server([](nettest::Peer& peer) { peer.holdOpen(); });
    quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
    stream->SetEventSink(&sink);
    EXPECT_EQ(ConnectStream(stream.get(), "127.0.0.1", server.port(), 2000), 7);
    EXPECT_EQ(stream->Close(5), 9);
    EXPECT_EQ(sink.closedWith, 5);
}

TEST(TcpStream, DroppingTheLastReferenceClosesTheConnection) {
    // Written on the server's side and polled here, hence atomic.
    std::atomic<bool> sawEnd{false};
    {
        nettest::LoopbackServer server([&](nettest::Peer& peer) {
            peer.holdOpen();  // returns when the client's end closes
            // holdOpen may also return because the server is shutting down; stopping() tells that
            // apart from a real close by the client.
            sawEnd = !peer.stopping();
        });
        {
            quor::ref_ptr<quor::tcp_stream> stream(new quor::tcp_stream(kFamilyInet));
            ASSERT_EQ(ConnectStream(stream.get(), "127.0.0.1", server.port(), 2000), 0);
            EXPECT_EQ(stream->Write("hi", 2), 2);
        }
        // Gives the peer up to 100 times 20 ms, about 2 seconds, to notice the close while the
        // server still exists. Leaving the block at once could stop the server first and leave
        // sawEnd false.
        for (int i = 0; i < 100 && !sawEnd; ++i) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(sawEnd);
}

}  // namespace
