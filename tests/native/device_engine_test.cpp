// The exchange engine over a fake wire: order, ids, cancellation and the
// typed outcomes.
#include "device/ExchangeEngine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A wire whose behaviour each test sets: it records what was sent, answers
// with `replies` datagrams whose byte 7 is `status`, or fails, and can hold
// an exchange until released or aborted.
struct FakeWire {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint8_t> sent;  // byte 0 of each request, in order
    int replies = 1;
    std::uint8_t status = 0;
    std::vector<int> lengths;  // bytes that arrive of each reply; a whole datagram past the list
    bool failSend = false;
    bool hold = false;  // exchanges wait for release or abort
    // Can be observed as true only when hold is set: otherwise the transport sets and clears it
    // without letting go of the lock.
    bool holding = false;
    // Describes the latest exchange to finish waiting, so a following exchange overwrites it.
    bool aborted = false;

    ExchangeTransport transport() {
        return [this](const std::string&, const std::uint8_t* request, int, int maxReplies, std::uint8_t* area,
                      const std::atomic<bool>& abort) {
            std::unique_lock<std::mutex> guard(lock);
            sent.push_back(request[0]);
            changed.notify_all();
            TransportResult r;
            if (failSend) {
                r.failure = "UDP port 6063 on 10.0.0.1 is in use by another program";
                r.portInUse = true;
                return r;
            }
            holding = true;
            changed.notify_all();
            while (hold && !abort.load()) changed.wait_for(guard, 5ms);
            holding = false;
            aborted = abort.load();
            changed.notify_all();
            r.count = std::min(replies, maxReplies);
            for (int i = 0; i < r.count; ++i) {
                std::uint8_t* slot = area + static_cast<std::size_t>(i) * kDatagramSize;
                slot[0] = request[0];
                slot[7] = status;
                const int length = i < static_cast<int>(lengths.size()) ? lengths[i] : static_cast<int>(kDatagramSize);
                std::memset(slot + length, 0, kDatagramSize - static_cast<std::size_t>(length));
                r.lengths.push_back(length);
            }
            return r;
        };
    }
    void waitHolding() {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, 5s, [&] { return holding; }));
    }
    void release() {
        std::lock_guard<std::mutex> guard(lock);
        hold = false;
        changed.notify_all();
    }
};

// Collects results in arrival order.
struct Collector : IExchangeReceiver {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<ExchangeResult> results;
    void OnExchangeDone(ExchangeResult&& r) override {
        std::lock_guard<std::mutex> guard(lock);
        results.push_back(std::move(r));
        arrived.notify_all();
    }
    // Returns true once at least n results have arrived, counting those that came before the call,
    // and false when the limit passes.
    bool waitFor(std::size_t n, std::chrono::milliseconds limit = 5s) {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, limit, [&] { return results.size() >= n; });
    }
    std::size_t size() {
        std::lock_guard<std::mutex> guard(lock);
        return results.size();
    }
};

// Sets just the command byte and the status flag; pauses, report delays and the remaining bytes
// keep their defaults.
ExchangeRequest requestOf(std::uint8_t command, bool statusReply = false) {
    ExchangeRequest r;
    r.datagram[0] = command;
    r.statusReply = statusReply;
    return r;
}

// Polls for about a second at most and returns either way, so callers check what they need
// afterwards.
void waitIdle(CExchangeEngine& engine) {
    for (int i = 0; i < 500 && engine.Pending() != 0; ++i) std::this_thread::sleep_for(2ms);
}

}  // namespace

TEST(ExchangeEngine, RunsRequestsOneAtATimeInTheOrderAskedAndAnswersEachUnderItsId) {
    FakeWire wire;
    // Set before the first Submit, so that the exchange cannot finish before the others are
    // queued.
    wire.hold = true;
    CExchangeEngine engine("10.0.0.1", wire.transport());
    Collector first, second;
    const RequestId a = engine.Submit(requestOf(3), &first);
    wire.waitHolding();
    const RequestId b = engine.Submit(requestOf(9), &second);
    const RequestId c = engine.Submit(requestOf(12), &first);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Gives an engine that wrongly ran requests side by side the time to send the second one.
    std::this_thread::sleep_for(30ms);
    {
        std::lock_guard<std::mutex> guard(wire.lock);
        EXPECT_EQ(wire.sent.size(), 1u) << "the second request waits for the first exchange";
    }
    wire.release();
    ASSERT_TRUE(first.waitFor(2));
    ASSERT_TRUE(second.waitFor(1));
    // The order is that of submission across both receivers: the request for second runs between
    // the two for first.
    EXPECT_EQ(wire.sent, (std::vector<std::uint8_t>{3, 9, 12}));
    EXPECT_EQ(first.results[0].id, a);
    EXPECT_EQ(first.results[1].id, c);
    EXPECT_EQ(second.results[0].id, b);
    EXPECT_EQ(first.results[0].reply(0)[0], 3) << "each result carries its own reply";
    EXPECT_EQ(second.results[0].reply(0)[0], 9);
}

TEST(ExchangeEngine, TypesTheOutcome) {
    // The status and statusReply columns work together: status 1 is a refusal when the request
    // expects a status in byte 7, and an ordinary answer when it does not.
    struct Case {
        const char* name;
        int replies;
        std::uint8_t status;
        bool statusReply;
        bool failSend;
        ExchangeOutcome expected;
    } cases[] = {
        {"answered", 1, 0, true, false, ExchangeOutcome::Answered},
        {"a refusing status", 1, 1, true, false, ExchangeOutcome::Refused},
        {"byte 7 is data, not a status", 1, 1, false, false, ExchangeOutcome::Answered},
        {"silence", 0, 0, true, false, ExchangeOutcome::NoAnswer},
        {"port held elsewhere", 1, 0, true, true, ExchangeOutcome::SendFailed},
    };
    for (const Case& c : cases) {
        FakeWire wire;
        wire.replies = c.replies;
        wire.status = c.status;
        wire.failSend = c.failSend;
        CExchangeEngine engine("10.0.0.1", wire.transport());
        // Submits and blocks for the result, for up to 5 seconds.
        const ExchangeResult r = exchangeAndWait(engine, requestOf(5, c.statusReply), 5s);
        EXPECT_EQ(r.outcome, c.expected) << c.name;
        EXPECT_EQ(r.count, c.failSend ? 0 : c.replies) << c.name;
        if (c.failSend) {
            EXPECT_TRUE(r.portInUse) << c.name;
            EXPECT_NE(r.failure.find("6063"), std::string::npos) << "the reason names the port: " << r.failure;
        }
    }
}

// A transport or a receiver that throws is logged; the request ends as not
// sent and the engine's thread goes on with the next one.
TEST(ExchangeEngine, AThrowingTransportOrReceiverIsLoggedAndTheEngineGoesOn) {
    testsupport::LogCapture log("EngineBarrier");
    ASSERT_TRUE(log.Opened());
    FakeWire wire;
    bool throwNext = true;
    const ExchangeTransport fake = wire.transport();
    CExchangeEngine engine("10.0.0.1", [&](const std::string& local, const std::uint8_t* request, int timeoutMs,
                                           int maxReplies, std::uint8_t* area, const std::atomic<bool>& abort) {
        if (std::exchange(throwNext, false)) throw std::runtime_error("wire torn out");
        return fake(local, request, timeoutMs, maxReplies, area, abort);
    });
    const ExchangeResult failed = exchangeAndWait(engine, requestOf(5, true), 5s);
    EXPECT_NE(failed.id, 0u);
    EXPECT_EQ(failed.outcome, ExchangeOutcome::SendFailed);
    EXPECT_FALSE(failed.failure.empty());
    EXPECT_TRUE(log.Holds("unexpected exception in the exchange engine's transport: wire torn out"));
    EXPECT_EQ(exchangeAndWait(engine, requestOf(5, true), 5s).outcome, ExchangeOutcome::Answered);

    struct Throwing : IExchangeReceiver {
        void OnExchangeDone(ExchangeResult&&) override { throw std::logic_error("receiver gone wrong"); }
    } throwing;
    engine.Submit(requestOf(6), &throwing);
    EXPECT_EQ(exchangeAndWait(engine, requestOf(7), 5s).outcome, ExchangeOutcome::Answered);
    EXPECT_TRUE(log.Holds("unexpected exception in a receiver of the exchange engine: receiver gone wrong"));
}

// A reply is an answer only when the bytes its reader reads arrived: an
// empty datagram or a cut one reads as silence, never as status 0.
TEST(ExchangeEngine, AReplyTooShortForWhatIsReadIsNoAnswer) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
        bool statusReply;
        std::size_t replyBytes;
        ExchangeOutcome expected;
    } cases[] = {
        {"an empty datagram to a write", {0}, true, 0, ExchangeOutcome::NoAnswer},
        {"seven bytes: no status byte", {7}, true, 8, ExchangeOutcome::NoAnswer},
        {"the status byte arrived", {8}, true, 8, ExchangeOutcome::Answered},
        {"a network test cut before its third byte", {9}, false, 10, ExchangeOutcome::NoAnswer},
        {"a cut discovery record, then a whole one", {30, 1331}, false, kDatagramSize, ExchangeOutcome::Answered},
        {"only cut discovery records", {30, 200}, false, kDatagramSize, ExchangeOutcome::NoAnswer},
    };
    for (const Case& c : cases) {
        FakeWire wire;
        wire.replies = static_cast<int>(c.lengths.size());
        wire.lengths = c.lengths;
        CExchangeEngine engine("10.0.0.1", wire.transport());
        ExchangeRequest request = requestOf(5, c.statusReply);
        request.replyBytes = c.replyBytes;
        request.maxReplies = 5;
        const ExchangeResult r = exchangeAndWait(engine, request, 5s);
        EXPECT_EQ(r.outcome, c.expected) << c.name;
        ASSERT_EQ(r.count, wire.replies) << c.name;
        for (int i = 0; i < r.count; ++i) EXPECT_EQ(r.length(i), static_cast<std::size_t>(c.lengths[i])) << c.name;
        EXPECT_EQ(r.status(), c.lengths[0] > 7 ? 0 : 0xFF) << c.name << ": a status that never came";
    }
}

// Replies are broadcast: what another PC's exchange draws from another
// appliance reaches this one's socket too.
TEST(Transport, AReplyNamingAnotherApplianceIsNoAnswer) {
    const MacAddress target{0x02, 0x7a, 0x21, 0x00, 0x30, 0x01}, other{0x02, 0x7a, 0x21, 0x00, 0x30, 0x02},
        written{0x02, 0x7a, 0x21, 0x00, 0x30, 0x99}, stranger{0x02, 0x7b, 0x31, 0x00, 0x10, 0x01}, zero{},
        every{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* name;
        std::uint8_t command;
        MacAddress requested, named;
        std::size_t length;
        bool answers;
    } cases[] = {
        {"its own appliance", CmdSetNetwork, target, target, kDatagramSize, true},
        {"another appliance", CmdSetNetwork, target, other, kDatagramSize, false},
        {"a MAC field left zero", CmdSetMode, target, zero, kDatagramSize, true},
        {"a discovery takes everyone", CmdDiscover, every, other, kDatagramSize, true},
        {"a write echoing the MAC it addressed", CmdWriteSnMac, target, target, kDatagramSize, true},
        {"a write echoing the MAC it wrote", CmdWriteSnMac, target, written, kDatagramSize, true},
        {"another command's new MAC is no echo", CmdSetWifi, target, written, kDatagramSize, false},
        {"another appliance, cut after its MAC", CmdSetWifi, target, other, 7, false},
        {"a MAC cut short, as far as it came another one", CmdSetWifi, target, stranger, 4, false},
        {"a MAC cut short, as far as it came this one", CmdSetWifi, target, other, 4, true},
        {"an empty datagram names nobody", CmdSetWifi, target, other, 0, true},
    };
    for (const Case& c : cases) {
        std::uint8_t request[kDatagramSize] = {}, reply[kDatagramSize] = {};
        request[0] = reply[0] = c.command;
        std::memcpy(request + 1, c.requested.data(), kMacSize);
        std::memcpy(request + kPayloadOffset, written.data(), kMacSize);  // a write's new MAC
        std::memcpy(reply + 1, c.named.data(), kMacSize);
        EXPECT_EQ(answersTarget(request, reply, c.length), c.answers) << c.name;
    }
}

TEST(ExchangeEngine, ACancelledRequestIsNeverSentNorReported) {
    FakeWire wire;
    wire.hold = true;
    CExchangeEngine engine("10.0.0.1", wire.transport());
    Collector first, closing;
    engine.Submit(requestOf(1), &first);
    // Command 1 must be on the wire before the next two are submitted, so that both are still
    // queued when they are cancelled.
    wire.waitHolding();
    engine.Submit(requestOf(11), &closing);
    const RequestId single = engine.Submit(requestOf(13), &first);
    // Covers both ways to cancel: CancelFor drops what is queued for one receiver, Cancel drops a
    // single id. Command 1 shares its receiver with the cancelled 13 and must still be delivered.
    engine.CancelFor(&closing);
    engine.Cancel(single);
    wire.release();
    ASSERT_TRUE(first.waitFor(1));
    waitIdle(engine);
    // Allows time for a stray send or report to show up before the counts are checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(wire.sent, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(closing.size(), 0u);
    EXPECT_EQ(first.size(), 1u);
}

TEST(ExchangeEngine, CancellingTheRunningExchangeAbortsItDropsItsResultAndFreesTheWire) {
    FakeWire wire;
    wire.hold = true;  // a 20 s diagnosis, say
    CExchangeEngine engine("10.0.0.1", wire.transport());
    Collector closing, next;
    engine.Submit(requestOf(2), &closing);
    wire.waitHolding();
    const auto started = std::chrono::steady_clock::now();
    engine.CancelFor(&closing);
    engine.Submit(requestOf(1), &next);
    {
        std::lock_guard<std::mutex> guard(wire.lock);
        wire.hold = false;  // the next exchange runs freely
    }
    ASSERT_TRUE(next.waitFor(1));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    // The next exchange may already have overwritten aborted with false; in that case two entries
    // in sent show that the first one ended and gave up the wire.
    EXPECT_TRUE(wire.aborted || wire.sent.size() == 2);
    EXPECT_EQ(closing.size(), 0u) << "nothing of a cancelled request is delivered";
    EXPECT_EQ(next.results[0].outcome, ExchangeOutcome::Answered);
}

TEST(ExchangeEngine, PausesAndLateReportsDoNotOutliveACancel) {
    FakeWire wire;
    CExchangeEngine engine("10.0.0.1", wire.transport());
    Collector closing, next;
    ExchangeRequest poll = requestOf(6);
    // A minute's pause before sending, far beyond what the test waits, so the cancel falls inside
    // the pause.
    poll.waitBeforeMs = 60000;
    engine.Submit(poll, &closing);
    std::this_thread::sleep_for(20ms);
    engine.CancelFor(&closing);
    ExchangeRequest reset = requestOf(4);
    // Here the request goes out at once and its result is held back, so the cancel has to reach a
    // report that is waiting for its time.
    reset.reportAfterMs = 60000;
    engine.Submit(reset, &closing);
    // Waits until the reset has been sent; cancelled earlier, it would be dropped from the queue
    // and the held report would not be tested.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> guard(wire.lock);
            if (wire.sent.size() == 1) break;
        }
        std::this_thread::sleep_for(2ms);
    }
    engine.CancelFor(&closing);
    engine.Submit(requestOf(1), &next);
    ASSERT_TRUE(next.waitFor(1, 2s)) << "neither the pause nor the held report blocks the wire";
    EXPECT_EQ(wire.sent, (std::vector<std::uint8_t>{4, 1})) << "the cancelled poll was never sent";
    EXPECT_EQ(engine.Pending(), 0u);
    EXPECT_EQ(closing.size(), 0u);

    // Uncancelled, a late report comes after its time.
    ExchangeRequest quick = requestOf(4);
    quick.reportAfterMs = 80;
    const auto asked = std::chrono::steady_clock::now();
    engine.Submit(quick, &next);
    // Two results, because next already holds the one for command 1.
    ASSERT_TRUE(next.waitFor(2));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 80ms);
}

TEST(ExchangeClient, KeepsResultsForItsOwnerAndForgetsThemOnCancel) {
    FakeWire wire;
    CExchangeEngine engine("10.0.0.1", wire.transport());
    // The callback may run on another thread than the test's, so the list of ids is guarded.
    std::mutex lock;
    std::vector<RequestId> notified;
    CExchangeClient client([&](RequestId id) {
        std::lock_guard<std::mutex> guard(lock);
        notified.push_back(id);
    });
    const RequestId id = client.Submit(requestOf(9), engine);
    EXPECT_TRUE(client.Waiting(id));
    waitIdle(engine);
    ExchangeResult r;
    // An id that was never handed out yields nothing and leaves the stored result in place for the
    // next call.
    EXPECT_FALSE(client.Take(id + 1000, r));
    ASSERT_TRUE(client.Take(id, r));
    EXPECT_EQ(r.id, id);
    EXPECT_FALSE(client.Take(id, r)) << "a result is taken once";
    EXPECT_FALSE(client.Waiting(id));
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(notified, std::vector<RequestId>{id});
    }

    // A result that arrived but was not taken is gone after a cancel.
    const RequestId late = client.Submit(requestOf(9), engine);
    // Lets the result arrive first, so the cancel has to discard a stored result and not just a
    // queued request.
    waitIdle(engine);
    client.CancelAll();
    EXPECT_FALSE(client.Take(late, r));
    EXPECT_FALSE(client.Waiting(late));
}
