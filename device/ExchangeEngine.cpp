#include "device/ExchangeEngine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "runtime/CallbackBarrier.h"
#include "runtime/Secret.h"

namespace {
// Ids are unique across engines, so a client that used two adapters can
// tell its results apart.
std::atomic<RequestId> g_nextId{1};

// What a request whose transport threw ends as.
ExchangeResult NotSent(RequestId id) {
    ExchangeResult r;
    r.id = id;
    r.outcome = ExchangeOutcome::SendFailed;
    r.failure = "the request could not be sent";
    return r;
}
}  // namespace

ExchangeRequest::ExchangeRequest(ExchangeRequest&& other) noexcept : ExchangeRequest(std::as_const(other)) {
    other.wipe();
}

ExchangeRequest& ExchangeRequest::operator=(ExchangeRequest&& other) noexcept {
    if (this != &other) {
        *this = std::as_const(other);
        other.wipe();
    }
    return *this;
}

ExchangeRequest::~ExchangeRequest() {
    wipe();
}

void ExchangeRequest::wipe() noexcept {
    if (secret) sys::secureWipe(datagram.data(), kDatagramSize);
}

const std::uint8_t* ExchangeResult::reply(int i) const {
    if (i < 0 || i >= count) return nullptr;
    return replies.data() + static_cast<std::size_t>(i) * kDatagramSize;
}

std::size_t ExchangeResult::length(int i) const {
    if (i < 0 || i >= count || static_cast<std::size_t>(i) >= lengths.size()) return 0;
    return static_cast<std::size_t>(
        std::clamp(lengths[static_cast<std::size_t>(i)], 0, static_cast<int>(kDatagramSize)));
}

const std::uint8_t* ExchangeResult::replyHolding(std::size_t bytes, int i) const {
    return length(i) >= bytes ? reply(i) : nullptr;
}

void ExchangeResult::addReply(const std::uint8_t* bytes, std::size_t length) {
    length = std::min(length, kDatagramSize);
    replies.resize(static_cast<std::size_t>(count) * kDatagramSize);
    replies.insert(replies.end(), bytes, bytes + length);
    replies.resize(static_cast<std::size_t>(count + 1) * kDatagramSize, 0);
    lengths.resize(static_cast<std::size_t>(count));
    lengths.push_back(static_cast<int>(length));
    ++count;
}

std::uint8_t ExchangeResult::status() const {
    const std::uint8_t* r = replyHolding(kPayloadOffset + 1);
    return r ? r[kPayloadOffset] : 0xFF;
}

CExchangeEngine::CExchangeEngine(std::string localAddress, ExchangeTransport transport)
    : local_(std::move(localAddress)), transport_(std::move(transport)) {
    // Started in the body, when all members are constructed, because Work() uses them at once.
    worker_ = std::thread([this] { Work(); });
}

// Queued and held requests are dropped without a call to their receivers. The join waits for a
// running transport call to return, so destruction takes as long as the transport needs to react
// to abort_.
CExchangeEngine::~CExchangeEngine() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        queue_.clear();
        held_.clear();
        runningCancelled_ = true;
        abort_.store(true);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Returns 0 once the engine is stopping. The receiver is kept as a bare pointer and must live
// until its result is delivered or cancelled. The result can arrive before the caller has seen the
// id, since the worker may run as soon as the lock is released.
RequestId CExchangeEngine::Submit(const ExchangeRequest& request, IExchangeReceiver* receiver) {
    RequestId id = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stop_) return 0;
        id = g_nextId.fetch_add(1);
        queue_.push_back(Entry{id, receiver, request});
    }
    wake_.notify_all();
    return id;
}

// A request is in one of three places: queued, held or running. The first two are erased; a
// running one is only flagged, and Work() discards its result. This does not wait for the
// transport to finish.
void CExchangeEngine::Cancel(RequestId id) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; }),
                 queue_.end());
    held_.erase(std::remove_if(held_.begin(), held_.end(), [id](const Held& h) { return h.result.id == id; }),
                held_.end());
    // running_ is 0 while nothing runs, so an id of 0 must not count as a match.
    if (running_ == id && id != 0) {
        runningCancelled_ = true;
        abort_.store(true);
        wake_.notify_all();
    }
}

// Once this returns, the receiver gets no more calls for what it submitted earlier and may be
// destroyed.
void CExchangeEngine::CancelFor(IExchangeReceiver* receiver) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [receiver](const Entry& e) { return e.receiver == receiver; }),
                 queue_.end());
    held_.erase(std::remove_if(held_.begin(), held_.end(), [receiver](const Held& h) { return h.receiver == receiver; }),
                held_.end());
    if (running_ != 0 && runningReceiver_ == receiver) {
        runningCancelled_ = true;
        abort_.store(true);
        wake_.notify_all();
    }
}

std::size_t CExchangeEngine::Pending() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size() + held_.size() + (running_ != 0 ? 1 : 0);
}

void CExchangeEngine::DeliverDue(Clock::time_point now) {
    // Called with the lock held.
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->due <= now) {
            IExchangeReceiver* receiver = it->receiver;
            ExchangeResult result = std::move(it->result);
            it = held_.erase(it);
            fendrel::CallbackBarrier("a receiver of the exchange engine",
                                     [&] { receiver->OnExchangeDone(std::move(result)); });
        } else {
            ++it;
        }
    }
}

void CExchangeEngine::Work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        DeliverDue(Clock::now());
        if (stop_) return;
        if (queue_.empty()) {
            if (held_.empty()) {
                wake_.wait(guard);
            } else {
                Clock::time_point next = held_.front().due;
                for (const Held& h : held_) next = std::min(next, h.due);
                wake_.wait_until(guard, next);
            }
            continue;
        }
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        running_ = entry.id;
        runningReceiver_ = entry.receiver;
        runningCancelled_ = false;
        abort_.store(false);

        // The pause before a poll: the port is not held, a cancel ends it.
        if (entry.request.waitBeforeMs != 0) {
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(entry.request.waitBeforeMs);
            while (!runningCancelled_ && !stop_ && Clock::now() < until) {
                wake_.wait_until(guard, until);
                DeliverDue(Clock::now());
            }
        }
        ExchangeResult result;
        if (!runningCancelled_ && !stop_) {
            guard.unlock();
            result = fendrel::CallbackBarrier<ExchangeResult>("the exchange engine's transport", NotSent(entry.id),
                                                              [&] { return Exchange(entry); });
            guard.lock();
        }
        // A secret goes with its exchange, sent or cancelled.
        entry.request.wipe();
        const bool dropped = runningCancelled_ || stop_;
        running_ = 0;
        runningReceiver_ = nullptr;
        if (dropped) continue;
        if (entry.request.reportAfterMs != 0 && result.answered()) {
            held_.push_back(Held{Clock::now() + std::chrono::milliseconds(entry.request.reportAfterMs), entry.receiver,
                                 std::move(result)});
            continue;
        }
        fendrel::CallbackBarrier("a receiver of the exchange engine",
                                 [&] { entry.receiver->OnExchangeDone(std::move(result)); });
    }
}

ExchangeResult CExchangeEngine::Exchange(const Entry& entry) {
    const ExchangeRequest& r = entry.request;
    const int slots = std::max(1, r.maxReplies);
    const std::size_t bytes = static_cast<std::size_t>(slots) * kDatagramSize;
    if (area_.size() < bytes) area_.resize(bytes);
    std::fill(area_.begin(), area_.begin() + static_cast<std::ptrdiff_t>(bytes), std::uint8_t{0});
    const TransportResult sent = transport_(local_, r.datagram.data(), r.timeoutMs, slots, area_.data(), abort_);

    ExchangeResult result;
    result.id = entry.id;
    if (sent.count < 0) {
        result.outcome = ExchangeOutcome::SendFailed;
        result.failure = sent.failure.empty() ? "the request could not be sent" : sent.failure;
        result.portInUse = sent.portInUse;
        return result;
    }
    result.count = std::min(sent.count, slots);
    result.beyond = sent.beyond + (sent.count - result.count);
    result.replies.assign(area_.begin(), area_.begin() + static_cast<std::ptrdiff_t>(result.count) * kDatagramSize);
    // A reply whose length the wire did not say arrived empty.
    result.lengths = sent.lengths;
    result.lengths.resize(static_cast<std::size_t>(result.count), 0);
    // A status is byte 7: a status reply that ends before it holds none.
    const std::size_t needed = std::max(r.replyBytes, r.statusReply ? kPayloadOffset + 1 : std::size_t{0});
    bool readable = false;
    for (int i = 0; i < result.count && !readable; ++i) readable = result.length(i) >= needed;
    if (result.count == 0 || !readable)
        result.outcome = ExchangeOutcome::NoAnswer;
    else if (r.statusReply && result.status() != 0)
        result.outcome = ExchangeOutcome::Refused;
    else
        result.outcome = ExchangeOutcome::Answered;
    return result;
}

CExchangeEngine& exchangeEngineFor(const std::string& localAddress) {
    // Kept until the process ends: a running exchange may outlive every
    // window, and joining threads while the process exits is not safe.
    static std::mutex lock;
    static auto* engines = new std::map<std::string, std::unique_ptr<CExchangeEngine>>;
    std::lock_guard<std::mutex> guard(lock);
    // The first call for an address inserts an empty slot, filled on the next line. Callers with
    // the same address share one engine, so their exchanges run in turn.
    auto& slot = (*engines)[localAddress];
    if (!slot) slot = std::make_unique<CExchangeEngine>(localAddress);
    return *slot;
}

// ---- CExchangeClient ---------------------------------------------------------

CExchangeClient::CExchangeClient(std::function<void(RequestId)> notify) : notify_(std::move(notify)) {}

CExchangeClient::~CExchangeClient() { CancelAll(); }

void CExchangeClient::SetNotify(std::function<void(RequestId)> notify) {
    std::lock_guard<std::mutex> guard(lock_);
    notify_ = std::move(notify);
}

RequestId CExchangeClient::Submit(const ExchangeRequest& request, const std::string& localAddress) {
    return Submit(request, exchangeEngineFor(localAddress));
}

RequestId CExchangeClient::Submit(const ExchangeRequest& request, CExchangeEngine& engine) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Noted before the submit, so that CancelAll reaches this engine. The pointer is kept for
        // the client's lifetime, so the engine must outlive the client.
        if (std::find(engines_.begin(), engines_.end(), &engine) == engines_.end()) engines_.push_back(&engine);
    }
    const RequestId id = engine.Submit(request, this);
    if (id == 0) return 0;
    std::lock_guard<std::mutex> guard(lock_);
    asked_.emplace_back(id, &engine);
    return id;
}

// Runs on the worker with the engine's lock held. The callback is copied and called without the
// client's lock, so it may call Take, but not Submit or Cancel on the same engine. A callback just
// replaced through SetNotify may still run once.
void CExchangeClient::OnExchangeDone(ExchangeResult&& result) {
    std::function<void(RequestId)> notify;
    const RequestId id = result.id;
    {
        std::lock_guard<std::mutex> guard(lock_);
        arrived_.push_back(std::move(result));
        notify = notify_;
    }
    if (notify) notify(id);
}

// Hands out a result once; a second call returns false. Waiting stays true until this point, not
// just until arrival.
bool CExchangeClient::Take(RequestId id, ExchangeResult& result) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = std::find_if(arrived_.begin(), arrived_.end(), [id](const ExchangeResult& r) { return r.id == id; });
    if (it == arrived_.end()) return false;
    result = std::move(*it);
    arrived_.erase(it);
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [id](const auto& a) { return a.first == id; }),
                 asked_.end());
    return true;
}

void CExchangeClient::Cancel(RequestId id) {
    CExchangeEngine* engine = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& a : asked_)
            if (a.first == id) engine = a.second;
    }
    // The engine is asked without this client's lock: it delivers under its
    // own lock, into this client.
    if (engine) engine->Cancel(id);
    // A delivery may have slipped in before the engine's cancel, so arrived_ is purged afterwards.
    std::lock_guard<std::mutex> guard(lock_);
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [id](const auto& a) { return a.first == id; }),
                 asked_.end());
    arrived_.erase(std::remove_if(arrived_.begin(), arrived_.end(), [id](const ExchangeResult& r) { return r.id == id; }),
                   arrived_.end());
}

void CExchangeClient::CancelAll() {
    std::vector<CExchangeEngine*> engines;
    {
        std::lock_guard<std::mutex> guard(lock_);
        engines = engines_;
    }
    for (CExchangeEngine* e : engines) e->CancelFor(this);
    std::lock_guard<std::mutex> guard(lock_);
    asked_.clear();
    arrived_.clear();
}

bool CExchangeClient::Waiting(RequestId id) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& a : asked_)
        if (a.first == id) return true;
    return false;
}

// ---- waiting on the calling thread ---------------------------------------------

namespace {
struct Waiter : IExchangeReceiver {
    std::mutex lock;
    std::condition_variable done;
    bool arrived = false;
    ExchangeResult result;
    void OnExchangeDone(ExchangeResult&& r) override {
        std::lock_guard<std::mutex> guard(lock);
        result = std::move(r);
        arrived = true;
        done.notify_all();
    }
};
}  // namespace

ExchangeResult exchangeAndWait(CExchangeEngine& engine, const ExchangeRequest& request,
                               std::chrono::milliseconds limit) {
    Waiter waiter;
    const RequestId id = engine.Submit(request, &waiter);
    ExchangeResult failed;
    failed.outcome = ExchangeOutcome::SendFailed;
    if (id == 0) {
        failed.failure = "the exchange engine has stopped";
        return failed;
    }
    // The result may already be there; the predicate then ends the wait at once.
    std::unique_lock<std::mutex> guard(waiter.lock);
    if (!waiter.done.wait_for(guard, limit, [&] { return waiter.arrived; })) {
        // The worker takes the engine's lock and then the waiter's, so holding this one while
        // calling Cancel could deadlock. After Cancel no delivery can reach the waiter on this
        // stack.
        guard.unlock();
        engine.Cancel(id);
        failed.id = id;
        failed.failure = "the exchange did not end in time";
        return failed;
    }
    return std::move(waiter.result);
}
