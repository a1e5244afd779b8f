// The one owner of the appliance port on an adapter. Every exchange of the
// program goes through the engine of its adapter: one at a time, in the
// order asked, each under an id. The result comes back to whoever asked,
// with that id, as a typed outcome. A caller can cancel what it asked: a
// queued request never runs, a running one is aborted and its result is
// dropped, and once Cancel returns nothing of it is delivered any more.
//
//     RequestId id = engine.Submit(ops::NetworkTest(record), &receiver);
//     ...receiver.OnExchangeDone(result) on the engine's thread, result.id == id
//     engine.CancelFor(&receiver);   // the window is closing
//
// The port is bound for each exchange only, so another program may use it
// in between; when it holds the port the outcome says so.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/UdpExchange.h"

using RequestId = std::uint64_t;

// What goes on the wire, and how it is waited for.
struct ExchangeRequest {
    DeviceRecord datagram{};
    int timeoutMs = 2000;    // silence that ends the exchange
    int maxReplies = 1;
    std::uint32_t waitBeforeMs = 0;   // a pause before the request is sent (restart polls)
    std::uint32_t reportAfterMs = 0;  // an answer is reported this much later (a reset's reboot); the port is free meanwhile
    bool statusReply = false;         // reply byte 7 is a status: non-zero is a refusal
    std::size_t replyBytes = 0;       // what the reader reads: a shorter reply is no answer
    // The datagram carries a secret (a WiFi password). Each copy of such a
    // request zeroes its datagram when it is destroyed or moved from, and the
    // engine zeroes its own copy once the exchange has run or was cancelled.
    bool secret = false;

    ExchangeRequest() = default;
    ExchangeRequest(const ExchangeRequest&) = default;
    ExchangeRequest& operator=(const ExchangeRequest&) = default;
    ExchangeRequest(ExchangeRequest&& other) noexcept;
    ExchangeRequest& operator=(ExchangeRequest&& other) noexcept;
    ~ExchangeRequest();
    // Zeroes the datagram of a secret request; a plain one is left alone.
    void wipe() noexcept;
};

enum class ExchangeOutcome {
    Answered,    // replies arrived (and a status reply said yes)
    Refused,     // the appliance answered with a refusing status
    NoAnswer,    // nothing answered within the time-out, or no reply held the bytes read
    SendFailed,  // the request could not be sent: `failure` says why
};

struct ExchangeResult {
    RequestId id = 0;
    ExchangeOutcome outcome = ExchangeOutcome::NoAnswer;
    int count = 0;                      // replies
    std::vector<std::uint8_t> replies;  // count x 1331 bytes, in arrival order; zero past what arrived
    std::vector<int> lengths;           // bytes that arrived of each reply
    std::string failure;                // SendFailed: why, for people
    bool portInUse = false;             // SendFailed because another program holds the port
    int beyond = 0;                     // replies that arrived past the request's maxReplies (not kept)

    bool answered() const { return outcome == ExchangeOutcome::Answered || outcome == ExchangeOutcome::Refused; }
    // Reply i (a datagram), or null past the last.
    const std::uint8_t* reply(int i = 0) const;
    // Bytes that arrived of reply i; 0 past the last.
    std::size_t length(int i = 0) const;
    // Reply i when at least its first `bytes` bytes arrived, else null: a
    // reader takes nothing from bytes that never came.
    const std::uint8_t* replyHolding(std::size_t bytes, int i = 0) const;
    // Appends a reply of `length` bytes (at most 1331).
    void addReply(const std::uint8_t* bytes, std::size_t length);
    // Byte 7 of the first reply (a status reply's status); 0xFF without one,
    // or when the reply ended before it.
    std::uint8_t status() const;
};

// Whoever asked. Called on the engine's thread with the engine's lock held:
// it must hand the result over (queue it, post a message, signal) and return,
// and must not call the engine.
class IExchangeReceiver {
public:
    virtual ~IExchangeReceiver() = default;
    virtual void OnExchangeDone(ExchangeResult&& result) = 0;
};

// The wire under an engine: udpTransport, or a fake in tests.
using ExchangeTransport = std::function<TransportResult(const std::string& localAddress, const std::uint8_t* request,
                                                        int timeoutMs, int maxReplies, std::uint8_t* replyArea,
                                                        const std::atomic<bool>& abort)>;

class CExchangeEngine {
public:
    explicit CExchangeEngine(std::string localAddress, ExchangeTransport transport = udpTransport);
    // Cancels everything and waits for the running exchange to stop.
    ~CExchangeEngine();
    CExchangeEngine(const CExchangeEngine&) = delete;
    CExchangeEngine& operator=(const CExchangeEngine&) = delete;

    // Queues a request; its result goes to `receiver`. Ids are never 0 and
    // never reused by an engine.
    RequestId Submit(const ExchangeRequest& request, IExchangeReceiver* receiver);
    // After these return, nothing more of what they name is delivered.
    void Cancel(RequestId id);
    void CancelFor(IExchangeReceiver* receiver);

    const std::string& LocalAddress() const { return local_; }
    // Requests queued, running or waiting to be reported.
    std::size_t Pending() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        RequestId id = 0;
        IExchangeReceiver* receiver = nullptr;
        ExchangeRequest request;
    };
    struct Held {
        Clock::time_point due;
        IExchangeReceiver* receiver = nullptr;
        ExchangeResult result;
    };

    void Work();
    ExchangeResult Exchange(const Entry& entry);
    void DeliverDue(Clock::time_point now);

    const std::string local_;
    const ExchangeTransport transport_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    std::vector<Held> held_;
    RequestId running_ = 0;
    IExchangeReceiver* runningReceiver_ = nullptr;
    bool runningCancelled_ = false;
    std::atomic<bool> abort_{false};
    // The replies are received here (on the worker only): grown to the
    // largest request's slots once and kept, so that a discovery of
    // thousands of replies allocates nothing the next time.
    std::vector<std::uint8_t> area_;
    bool stop_ = false;
    std::thread worker_;
};

// The engine of an adapter, made on first use and kept for the process's
// life (its thread ends with the process).
CExchangeEngine& exchangeEngineFor(const std::string& localAddress);

// A receiver that keeps results until their owner takes them: a window's
// requests. `notify` is called (on the engine's thread) for each result
// that arrives; a window posts itself a message there and takes the result
// on its own thread. Destroying the client cancels what it asked.
class CExchangeClient : public IExchangeReceiver {
public:
    explicit CExchangeClient(std::function<void(RequestId)> notify = {});
    ~CExchangeClient() override;
    CExchangeClient(const CExchangeClient&) = delete;
    CExchangeClient& operator=(const CExchangeClient&) = delete;

    void SetNotify(std::function<void(RequestId)> notify);
    // Sends through the engine of `localAddress`.
    RequestId Submit(const ExchangeRequest& request, const std::string& localAddress);
    RequestId Submit(const ExchangeRequest& request, CExchangeEngine& engine);
    // The result of `id`, once, when it has arrived and was not cancelled.
    bool Take(RequestId id, ExchangeResult& result);
    // Cancels everything asked, queued results too.
    void CancelAll();
    void Cancel(RequestId id);
    // Whether a request is outstanding (asked, not yet taken nor cancelled).
    bool Waiting(RequestId id) const;

    void OnExchangeDone(ExchangeResult&& result) override;

private:
    mutable std::mutex lock_;
    std::function<void(RequestId)> notify_;
    std::vector<CExchangeEngine*> engines_;
    std::vector<std::pair<RequestId, CExchangeEngine*>> asked_;
    std::vector<ExchangeResult> arrived_;
};

// Waits for one request on the calling thread: the command-line front end.
// Nothing of it outlives the call: a time-out cancels the request.
ExchangeResult exchangeAndWait(CExchangeEngine& engine, const ExchangeRequest& request,
                               std::chrono::milliseconds limit = std::chrono::minutes(5));
