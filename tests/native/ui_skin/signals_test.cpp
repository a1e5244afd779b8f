/*
 * Checks the signal classes by connecting receivers that write "name:value" into a shared log,
 * emitting, and comparing the log with the expected calls in order. Most of the cases change the
 * connections while an emission is running: a handler drops itself, deletes its object, destroys
 * the next receiver or destroys the signal. The others cover lifetimes on both sides, copied
 * receivers, handlers of a base class, six arguments and an emission started from inside another.
 * The log is declared before the receivers because they keep a pointer to it.
 */
#include "ui/core/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The log is held by pointer, so a copied receiver writes to the same log. The name is public so
// that a test can rename a copy and tell the two apart.
class Receiver : public sigslot::has_slots<> {
public:
    Receiver(std::string name, Log& log) : name_(std::move(name)), log_(&log) {}

    void OnValue(int v) { log_->push_back(name_ + ":" + std::to_string(v)); }
    void OnValueThenDisconnect(int v) {
        OnValue(v);
        DisconnectAll();
    }
    // Deletes the object in the middle of its own call, so it may be connected only for a receiver
    // made with new that has no other owner. Nothing of the object is touched after the delete.
    void OnValueThenDie(int v) {
        OnValue(v);
        delete this;
    }
    void OnSix(int a, int b, int c, int d, int e, int f) { log_->push_back(std::to_string(a + b + c + d + e + f)); }

    std::string name_;
    Log* log_;
};

TEST(Signals, CallsReceiversInConnectionOrderAndTwiceWhenConnectedTwice) {
    Log log;
    Receiver a("a", log), b("b", log);
    sigslot::signal1<int> sig;
    sig.Connect(&a, &Receiver::OnValue);
    sig.Connect(&b, &Receiver::OnValue);
    sig.Connect(&a, &Receiver::OnValue);
    sig(1);
    EXPECT_EQ(log, (Log{"a:1", "b:1", "a:1"}));
}

// Of four connections, two go away during the first emission, one by deletion and one by
// disconnecting. The two others must still be called in the same pass, and the count drops to 2.
TEST(Signals, ReceiverDisconnectingOrDestroyingItselfDuringEmissionDoesNotStopTheOthers) {
    Log log;
    Receiver first("first", log), last("last", log);
    // Has no delete in this test, as its handler frees it during the first emission.
    auto* quitter = new Receiver("quitter", log);
    Receiver leaver("leaver", log);
    sigslot::signal1<int> sig;
    sig.Connect(&first, &Receiver::OnValue);
    sig.Connect(quitter, &Receiver::OnValueThenDie);
    sig.Connect(&leaver, &Receiver::OnValueThenDisconnect);
    sig.Connect(&last, &Receiver::OnValue);
    sig(1);
    EXPECT_EQ(log, (Log{"first:1", "quitter:1", "leaver:1", "last:1"}));
    EXPECT_EQ(sig.ConnectionCount(), 2u);
    log.clear();
    sig(2);
    EXPECT_EQ(log, (Log{"first:2", "last:2"}));
}

// A receiver that destroys the next receiver in line, or the signal itself.
class Destroyer : public sigslot::has_slots<> {
public:
    std::unique_ptr<Receiver> victim;
    std::unique_ptr<sigslot::signal1<int>> ownedSignal;
    void KillVictim(int) { victim.reset(); }
    void KillSignal(int) { ownedSignal.reset(); }
};

// The victim is connected right after the receiver that destroys it, so it is gone by the time its
// turn comes. The emission has to skip it and go on to "after".
TEST(Signals, ReceiverDestroyingTheNextReceiverOrTheSignalDuringEmissionIsSafe) {
    Log log;
    Destroyer d;
    d.victim = std::make_unique<Receiver>("victim", log);
    Receiver after("after", log);
    sigslot::signal1<int> sig;
    sig.Connect(&d, &Destroyer::KillVictim);
    sig.Connect(d.victim.get(), &Receiver::OnValue);
    sig.Connect(&after, &Receiver::OnValue);
    sig(1);
    EXPECT_EQ(log, (Log{"after:1"}));

    log.clear();
    d.ownedSignal = std::make_unique<sigslot::signal1<int>>();
    d.ownedSignal->Connect(&d, &Destroyer::KillSignal);
    d.ownedSignal->Connect(&after, &Receiver::OnValue);
    (*d.ownedSignal)(2);  // must neither crash nor call `after`
    EXPECT_EQ(d.ownedSignal, nullptr);
    EXPECT_TRUE(log.empty());
}

// Checks both orders of destruction. A receiver that goes first takes its connection with it, so
// the count falls from 1 to 0 at the end of the block.
TEST(Signals, DestroyedReceiverIsNotCalledAndDestroyedSignalIsNotTouched) {
    Log log;
    sigslot::signal1<int> sig;
    {
        Receiver gone("gone", log);
        sig.Connect(&gone, &Receiver::OnValue);
        EXPECT_EQ(sig.ConnectionCount(), 1u);
    }
    EXPECT_EQ(sig.ConnectionCount(), 0u);
    sig(1);
    EXPECT_TRUE(log.empty());

    // The receiver outlives the signal; its destruction (run under ASan or
    // valgrind) must not reach the freed signal.
    auto receiver = std::make_unique<Receiver>("r", log);
    {
        sigslot::signal1<int> shortLived;
        shortLived.Connect(receiver.get(), &Receiver::OnValue);
    }
    receiver.reset();
}

TEST(Signals, CopiedReceiverGetsItsOwnConnections) {
    Log log;
    sigslot::signal1<int> sig;
    Receiver original("o", log);
    sig.Connect(&original, &Receiver::OnValue);
    {
        // Copying a receiver connects the copy to the signals of the original, after the existing
        // connections, hence "o:1" before "c:1". The copy's end removes just its own connection,
        // so the second emission reaches the original alone.
        Receiver copy(original);
        copy.name_ = "c";
        sig(1);
        EXPECT_EQ(log, (Log{"o:1", "c:1"}));
    }
    log.clear();
    sig(2);
    EXPECT_EQ(log, (Log{"o:2"}));
}

// A handler declared in a base class, connected through the derived receiver.
class DerivedReceiver : public Receiver {
public:
    using Receiver::Receiver;
};

// The handler's type names Receiver while the object is a DerivedReceiver, so Connect has to
// accept two different classes. The connection must still end with the derived object.
TEST(Signals, HandlerOfABaseClassConnectsThroughTheDerivedReceiver) {
    Log log;
    sigslot::signal1<int> sig;
    {
        DerivedReceiver d("d", log);
        sig.Connect(&d, &Receiver::OnValue);
        sig(1);
    }
    sig(2);  // d is gone
    EXPECT_EQ(log, (Log{"d:1"}));
}

TEST(Signals, DisconnectAllOfSignalAndReentrantEmission) {
    Log log;
    Receiver a("a", log);
    sigslot::signal6<int, int, int, int, int, int> six;
    six.Connect(&a, &Receiver::OnSix);
    six(1, 2, 3, 4, 5, 6);
    // 1 + 2 + 3 + 4 + 5 + 6 = 21, so all six arguments arrived.
    EXPECT_EQ(log, (Log{"21"}));
    six.DisconnectAll();
    six(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(log.size(), 1u);

    // A receiver that re-emits once: inner and outer emissions both complete.
    struct Echo : sigslot::has_slots<> {
        sigslot::signal1<int>* sig = nullptr;
        Log* log = nullptr;
        void On(int v) {
            log->push_back("echo:" + std::to_string(v));
            // Re-emits for 1 only, which ends the recursion: the inner emission carries 2. It runs
            // to its end first, giving "echo:2" and "a:2", and then the outer one goes on to
            // "a:1".
            if (v == 1) (*sig)(2);
        }
    } echo;
    sigslot::signal1<int> sig;
    echo.sig = &sig;
    echo.log = &log;
    log.clear();
    sig.Connect(&echo, &Echo::On);
    sig.Connect(&a, &Receiver::OnValue);
    sig(1);
    EXPECT_EQ(log, (Log{"echo:1", "echo:2", "a:2", "a:1"}));
}

}  // namespace
