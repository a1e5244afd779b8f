// Typed signals for the UI toolkit: a control owns one signal per event, a
// receiver (anything deriving from has_slots) connects member functions to it.
// Single-threaded: signals are connected and emitted on the UI thread only.
//
// Lifetime rules:
//  - destroying a signal disconnects it from every receiver;
//  - destroying a receiver drops every connection to it from every signal;
//  - copy-constructing a receiver gives the copy the same connections.
//
// Emission may be re-entered, and a receiver may disconnect itself or others,
// destroy itself, connect new receivers or even destroy the signal while it is
// being emitted: connections are only marked dead during an emission and
// unlinked once the outermost emission has finished.
#pragma once

#include <list>
#include <memory>
#include <set>
#include <type_traits>

namespace sigslot {

// Lock policy for signals used on one thread: locking does nothing.
class single_threaded {
public:
    virtual ~single_threaded() = default;
    virtual void Lock() {}
    virtual void Unlock() {}
};

// Holds a policy lock for one scope.
template <class mt_policy>
class lock_block {
public:
    explicit lock_block(mt_policy* m) : m_(m) { m_->Lock(); }
    ~lock_block() { m_->Unlock(); }
    lock_block(const lock_block&) = delete;
    lock_block& operator=(const lock_block&) = delete;

private:
    mt_policy* m_;
};

class has_slots_interface;

// What a receiver may ask of a signal.
class _signal_base_interface {
public:
    // Deletes every connection to `receiver`, without calling it back.
    virtual void DropReceiver(has_slots_interface* receiver) = 0;
    // Appends, for every connection to `oldReceiver`, a copy bound to `newReceiver`.
    virtual void CopyReceiver(const has_slots_interface* oldReceiver, has_slots_interface* newReceiver) = 0;

protected:
    ~_signal_base_interface() = default;
};

// What a signal may ask of a receiver.
class has_slots_interface {
public:
    virtual void AddSender(_signal_base_interface* sender) = 0;
    virtual void RemoveSender(_signal_base_interface* sender) = 0;
    virtual ~has_slots_interface() = default;
    virtual void DisconnectAll() = 0;
};

// Base of every receiver. Keeps the signals it is connected to, so that its
// destruction can remove its connections from them.
template <class mt_policy = single_threaded>
class has_slots : public has_slots_interface, public mt_policy {
public:
    has_slots() = default;

    // The copy listens to everything the original listens to.
    has_slots(const has_slots& other) : has_slots_interface(), mt_policy() {
        lock_block<mt_policy> lock(this);
        for (_signal_base_interface* sender : other.senders_) {
            sender->CopyReceiver(&other, this);
            senders_.insert(sender);
        }
    }
    has_slots& operator=(const has_slots&) = delete;

    ~has_slots() override { DisconnectAll(); }

    void AddSender(_signal_base_interface* sender) override {
        lock_block<mt_policy> lock(this);
        senders_.insert(sender);
    }

    void RemoveSender(_signal_base_interface* sender) override {
        lock_block<mt_policy> lock(this);
        senders_.erase(sender);
    }

    void DisconnectAll() override {
        lock_block<mt_policy> lock(this);
        // Swap first: a signal never calls back while dropping, but an empty set
        // keeps this safe even if one did.
        std::set<_signal_base_interface*> senders;
        senders.swap(senders_);
        for (_signal_base_interface* sender : senders) sender->DropReceiver(this);
    }

private:
    std::set<_signal_base_interface*> senders_;  // ordered by address, no duplicates
};

template <class mt_policy = single_threaded>
class _signal_base : public _signal_base_interface, public mt_policy {};

// One connection of a signal with the argument types Args.
template <class... Args>
class _connection_base {
public:
    virtual ~_connection_base() = default;
    virtual has_slots_interface* Receiver() const = 0;
    virtual void Invoke(Args... args) = 0;
    virtual std::unique_ptr<_connection_base> Copy() const = 0;
    // The same member function, called on another receiver of the same class.
    virtual std::unique_ptr<_connection_base> Rebind(has_slots_interface* newReceiver) const = 0;
};

template <class dest_type, class... Args>
class _connection : public _connection_base<Args...> {
public:
    using member_fn = void (dest_type::*)(Args...);

    _connection(has_slots_interface* receiver, member_fn fn) : receiver_(receiver), fn_(fn) {}

    has_slots_interface* Receiver() const override { return receiver_; }
    void Invoke(Args... args) override {
        // Cast at the call, not at connection: a receiver being copy-constructed
        // asks for its connections before it is of its final type.
        (static_cast<dest_type*>(receiver_)->*fn_)(args...);
    }
    std::unique_ptr<_connection_base<Args...>> Copy() const override {
        return std::make_unique<_connection>(receiver_, fn_);
    }
    std::unique_ptr<_connection_base<Args...>> Rebind(has_slots_interface* newReceiver) const override {
        return std::make_unique<_connection>(newReceiver, fn_);
    }

private:
    has_slots_interface* receiver_;
    member_fn fn_;
};

// The connection list and emission shared by signal1 .. signal6.
template <class mt_policy, class... Args>
class _signal_base_n : public _signal_base<mt_policy> {
public:
    _signal_base_n() = default;
    // Signals belong to their owner; a copy would silently share receivers.
    _signal_base_n(const _signal_base_n&) = delete;
    _signal_base_n& operator=(const _signal_base_n&) = delete;

    ~_signal_base_n() {
        DisconnectAll();
        // Tell emissions still running on the stack that the signal is gone.
        for (Emission* e = emissions_; e; e = e->outer) e->signalGone = true;
    }

    // Appends a connection; the same pair connected twice is called twice.
    // The member function may be declared in a base class of the receiver.
    template <class dest_type>
    void Connect(dest_type* receiver, void (std::type_identity_t<dest_type>::*fn)(Args...)) {
        lock_block<mt_policy> lock(this);
        connections_.push_back(Slot{std::make_unique<_connection<dest_type, Args...>>(receiver, fn), true});
        receiver->AddSender(this);
    }

    // Disconnects every receiver; each one forgets this signal.
    void DisconnectAll() {
        lock_block<mt_policy> lock(this);
        for (Slot& slot : connections_) {
            if (!slot.alive) continue;
            slot.conn->Receiver()->RemoveSender(this);
            slot.alive = false;
        }
        Sweep();
    }

    void DropReceiver(has_slots_interface* receiver) override {
        lock_block<mt_policy> lock(this);
        for (Slot& slot : connections_) {
            if (slot.alive && slot.conn->Receiver() == receiver) slot.alive = false;
        }
        Sweep();
    }

    void CopyReceiver(const has_slots_interface* oldReceiver, has_slots_interface* newReceiver) override {
        lock_block<mt_policy> lock(this);
        // Only the connections that exist now: the appended copies are not revisited.
        std::size_t count = connections_.size();
        auto it = connections_.begin();
        for (std::size_t i = 0; i < count; ++i, ++it) {
            if (it->alive && it->conn->Receiver() == oldReceiver) {
                connections_.push_back(Slot{it->conn->Rebind(newReceiver), true});
            }
        }
    }

    // Live connections (for tests and diagnostics).
    std::size_t ConnectionCount() const {
        std::size_t n = 0;
        for (const Slot& slot : connections_) n += slot.alive ? 1 : 0;
        return n;
    }

    void operator()(Args... args) { Emit(args...); }

    // Calls every connection in connection order.
    void Emit(Args... args) {
        this->Lock();
        EmissionScope scope(*this);
        // Connections appended during the emission are reached as well; dead
        // ones stay linked (and alive in memory) until the outermost emission
        // ends, so neither `it` nor a running Invoke is pulled away.
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            if (!it->alive) continue;
            it->conn->Invoke(args...);
            if (scope.frame.signalGone) return;  // a receiver destroyed the signal: touch nothing
        }
    }

private:
    struct Slot {
        std::unique_ptr<_connection_base<Args...>> conn;
        bool alive;  // false once disconnected; unlinked by Sweep
    };
    struct Emission {
        Emission* outer;
        bool signalGone;
    };
    // One running emission on the stack; ends it even when a receiver throws.
    struct EmissionScope {
        explicit EmissionScope(_signal_base_n& s) : signal(s), frame{s.emissions_, false} { s.emissions_ = &frame; }
        ~EmissionScope() {
            if (frame.signalGone) return;
            signal.emissions_ = frame.outer;
            signal.Sweep();
            signal.Unlock();
        }
        EmissionScope(const EmissionScope&) = delete;
        EmissionScope& operator=(const EmissionScope&) = delete;
        _signal_base_n& signal;
        Emission frame;
    };

    // Unlinks dead connections, but never under a running emission.
    void Sweep() {
        if (emissions_) return;
        connections_.remove_if([](const Slot& slot) { return !slot.alive; });
    }

    std::list<Slot> connections_;    // in connection order
    Emission* emissions_ = nullptr;  // innermost running emission
};

template <class A1, class mt_policy = single_threaded>
class signal1 : public _signal_base_n<mt_policy, A1> {};

template <class A1, class A2, class mt_policy = single_threaded>
class signal2 : public _signal_base_n<mt_policy, A1, A2> {};

template <class A1, class A2, class A3, class mt_policy = single_threaded>
class signal3 : public _signal_base_n<mt_policy, A1, A2, A3> {};

template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
class signal4 : public _signal_base_n<mt_policy, A1, A2, A3, A4> {};

template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
class signal5 : public _signal_base_n<mt_policy, A1, A2, A3, A4, A5> {};

template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
class signal6 : public _signal_base_n<mt_policy, A1, A2, A3, A4, A5, A6> {};

// The per-arity names of the shared classes.
template <class A1, class mt_policy = single_threaded>
using _signal_base1 = _signal_base_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using _signal_base2 = _signal_base_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using _signal_base3 = _signal_base_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _signal_base4 = _signal_base_n<mt_policy, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using _signal_base5 = _signal_base_n<mt_policy, A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _signal_base6 = _signal_base_n<mt_policy, A1, A2, A3, A4, A5, A6>;

template <class dest_type, class A1>
using _connection1 = _connection<dest_type, A1>;
template <class dest_type, class A1, class A2>
using _connection2 = _connection<dest_type, A1, A2>;
template <class dest_type, class A1, class A2, class A3>
using _connection3 = _connection<dest_type, A1, A2, A3>;
template <class dest_type, class A1, class A2, class A3, class A4>
using _connection4 = _connection<dest_type, A1, A2, A3, A4>;
template <class dest_type, class A1, class A2, class A3, class A4, class A5>
using _connection5 = _connection<dest_type, A1, A2, A3, A4, A5>;
template <class dest_type, class A1, class A2, class A3, class A4, class A5, class A6>
using _connection6 = _connection<dest_type, A1, A2, A3, A4, A5, A6>;

template <class A1>
using _connection_base1 = _connection_base<A1>;
template <class A1, class A2>
using _connection_base2 = _connection_base<A1, A2>;
template <class A1, class A2, class A3>
using _connection_base3 = _connection_base<A1, A2, A3>;
template <class A1, class A2, class A3, class A4>
using _connection_base4 = _connection_base<A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5>
using _connection_base5 = _connection_base<A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6>
using _connection_base6 = _connection_base<A1, A2, A3, A4, A5, A6>;

}  // namespace sigslot
