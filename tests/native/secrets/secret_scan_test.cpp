// Every block the program frees is looked into for the password before it
// goes back: operator new puts the block's size in front of it, operator
// delete scans it (while a test has armed the scan) and counts what it finds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <istream>
#include <new>
#include <streambuf>
#include <string>

#include "device/ExchangeEngine.h"
#include "device/ops/Operations.h"
#include "dialogs/WifiForm.h"
#include "runtime/Console.h"
#include "runtime/Secret.h"

namespace {

// Replaces the global allocation operators so that a freed block's size is known, then takes
// secrets, the Wi-Fi request builders and the exchange engine through their lives with the scan
// armed. A test creates its Scan, lets the objects under test die in an inner block, and reads the
// hits after that block. The flag and counters are atomic because the engine's exchanges free
// memory on another thread than the test's. The fake wire and the borrowed input take the place of
// the network and standard input without putting password copies of their own on the heap.
constexpr char kPassword[] = "Qx7-secret-Pw9";  // ASCII: the same bytes in every code page
constexpr std::size_t kPasswordSize = sizeof kPassword - 1;
constexpr wchar_t kWidePassword[] = L"Qx7-secret-Pw9";

// Constant-initialised, so operator delete can read it even while other static objects are still
// being constructed.
std::atomic<bool> g_armed{false};
std::atomic<int> g_hits{0};
// Size of the block hit last, for the failure messages. Scan does not reset it, so it means
// something only when g_hits is above zero.
std::atomic<std::size_t> g_hitSize{0};

// Tries each offset at which the needle still fits: a 14-byte password in a 16-byte block is
// compared at 0, 1 and 2.
bool holds(const unsigned char* block, std::size_t size, const void* needle, std::size_t needleSize) {
    if (size < needleSize) return false;
    for (std::size_t i = 0; i + needleSize <= size; ++i)
        if (std::memcmp(block + i, needle, needleSize) == 0) return true;
    return false;
}

// Counts blocks, not copies: a block with both the narrow and the wide form adds one. It runs
// inside operator delete, so it keeps to memcmp and atomics and allocates nothing itself. The wide
// needle leaves out its terminator, so an unterminated copy is found too.
void scanFreed(const void* block, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    if (holds(bytes, size, kPassword, kPasswordSize) ||
        holds(bytes, size, kWidePassword, sizeof kWidePassword - sizeof(wchar_t))) {
        g_hits.fetch_add(1);
        g_hitSize.store(size);
    }
}

// Keeps malloc's alignment for what follows the size.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                : sizeof(std::size_t);

// Asks malloc for kHeader bytes more and returns the address just past them. With a header of 16,
// a request for 32 bytes takes 48 and hands out base + 16.
void* allocate(std::size_t size) {
    auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (base == nullptr) return nullptr;
    std::memcpy(base, &size, sizeof size);
    return base + kHeader;
}

// Steps back over the header, so it may be given only pointers that allocate returned. The scan
// must come before free, while the bytes may still be read.
void release(void* block) noexcept {
    if (block == nullptr) return;
    unsigned char* base = static_cast<unsigned char*>(block) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, base, sizeof size);
    if (g_armed.load()) scanFreed(block, size);
    std::free(base);
}

}  // namespace

// The replaced forms of new and delete belong together: a block from plain malloc given to
// release, or one from allocate given to plain free, would be freed at the wrong address.
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
// Reports failure with null, as a nothrow form must, where the plain forms throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The size passed in is not needed, since release reads the one stored in the header.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

using namespace std::chrono_literals;

// Arms the scan for a test's body; the count is what was found.
struct Scan {
    Scan() {
        // Cleared before arming: the other way round, a hit from another thread could be wiped
        // out.
        g_hits.store(0);
        g_armed.store(true);
    }
    // Blocks freed after this go unscanned, so the objects under test must be gone before their
    // Scan is.
    ~Scan() { g_armed.store(false); }
    int hits() const { return g_hits.load(); }
};

// A stream over bytes it does not own (no copy on the heap): standard input.
struct BorrowedInput : std::streambuf {
    // The whole text is the get area and underflow is not overridden, so reading past the last
    // byte gives end of file.
    explicit BorrowedInput(char* text, std::size_t size) { setg(text, text, text + size); }
};

DeviceRecord Kvm() {
    DeviceRecord r;
    r[0] = CmdDiscover;
    for (std::size_t i = 0; i < kMacSize; ++i) r[1 + i] = static_cast<std::uint8_t>(0x10 + i);
    r[record_field::Family] = '2';
    return r;
}

// A wire that answers "accepted", after checking that the password is what
// it was handed; it can hold an exchange until released or aborted.
struct Wire {
    std::atomic<bool> hold{false};
    std::atomic<bool> holding{false};
    std::atomic<int> carried{0};
    // The returned function keeps a pointer to this Wire, so the Wire must outlive the engine. The
    // tests declare it first for that reason.
    ExchangeTransport transport() {
        return [this](const std::string&, const std::uint8_t* request, int, int, std::uint8_t* area,
                      const std::atomic<bool>& abort) {
            if (request[0] == CmdSetWifi && std::memcmp(request + 40, kPassword, kPasswordSize) == 0) ++carried;
            // Set before the wait, so a test can tell that an exchange has reached the wire and is
            // being held there.
            holding = true;
            while (hold.load() && !abort.load()) std::this_thread::sleep_for(1ms);
            holding = false;
            TransportResult r;
            r.count = 1;
            r.lengths = {static_cast<int>(kDatagramSize)};
            area[0] = request[0];
            area[7] = 0;
            return r;
        };
    }
};

// Polls up to 2000 times with a sleep of at least 1 ms, so it gives up after two seconds or
// somewhat more. The condition is asked once again at the end, so it should be a state that lasts.
template <class Done>
bool waitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

TEST(SecretScan, SeesAFreedCopyOfThePassword) {
    // The scan itself: a plain string's freed storage holds it.
    Scan scan;
    { std::string copy(kPassword, kPasswordSize + 10); }
    {
        std::wstring copy(kWidePassword);
        copy += L"-longer-than-any-small-buffer";
    }
    EXPECT_GE(scan.hits(), 2);
}

TEST(SecretScan, ASecretLeavesNoCopyWhenItGrowsMovesAndDies) {
    Scan scan;
    {
        sys::Secret grown;
        // Five appends of 14 bytes make 70, to push the secret through growth. A block left behind
        // on the way would count as a hit if it still held the text.
        for (std::size_t i = 0; i < 5; ++i) grown.append(std::string_view(kPassword, kPasswordSize));
        sys::Secret moved(std::move(grown));
        sys::Secret assigned;
        assigned = std::move(moved);
        assigned.clear();
        sys::WideSecret wide(kWidePassword);
        sys::Secret utf8 = sys::utf8OfWide(wide.view());
        sys::Secret system;
        ASSERT_TRUE(sys::utf8ToSystemText(utf8.view(), system));
        EXPECT_EQ(system.view(), std::string_view(kPassword, kPasswordSize));
    }
    EXPECT_EQ(scan.hits(), 0);
}

TEST(SecretScan, TheDialogsPasswordDiesWithItsExchange) {
    Wire wire;
    const DeviceRecord device = Kvm();
    Scan scan;
    {
        CExchangeEngine engine("10.0.0.1", wire.transport());
        fendrel::WifiInput input;
        input.typed = true;
        input.typedSsid = "office";
        input.password = kWidePassword;
        fendrel::WifiApply apply = fendrel::BuildWifiApply(device, input);
        ASSERT_TRUE(apply.refusal.empty());
        ASSERT_TRUE(apply.request.secret);
        const ExchangeResult result = exchangeAndWait(engine, apply.request, 10s);
        EXPECT_EQ(ops::ReadSetWifi(result), ops::SetOutcome::Accepted);
        // Without this check, zero hits could also mean that the password never reached the
        // datagram.
        EXPECT_EQ(wire.carried.load(), 1);
    }
    EXPECT_EQ(scan.hits(), 0) << "a freed block of " << g_hitSize.load() << " bytes held the password";
}

TEST(SecretScan, ACancelledOrAbandonedRequestTakesThePasswordWithIt) {
    Wire wire;
    // Stays true for the whole test, so an exchange can leave the wire only through its abort
    // flag. The wait for Pending() to reach zero relies on that.
    wire.hold = true;
    const DeviceRecord device = Kvm();
    Scan scan;
    {
        CExchangeEngine engine("10.0.0.1", wire.transport());
        ops::WifiInput input;
        input.typedSsid = "office";
        input.password = kPassword;
        input.passwordChars = kPasswordSize;
        ops::Plan plan = ops::SetWifi(device, input);
        ASSERT_TRUE(plan.sends());
        struct Sink : IExchangeReceiver {
            void OnExchangeDone(ExchangeResult&&) override {}
        } sink;
        // One held on the wire, one queued behind it and cancelled, one
        // queued when the engine goes.
        const RequestId running = engine.Submit(plan.request, &sink);
        // The first request must be on the wire before the second is submitted, or the second
        // might not be waiting behind it when it is cancelled.
        ASSERT_TRUE(waitFor([&] { return wire.holding.load(); }));
        const RequestId queued = engine.Submit(plan.request, &sink);
        engine.Cancel(queued);
        engine.Cancel(running);
        ASSERT_TRUE(waitFor([&] { return engine.Pending() == 0; }));
        engine.Submit(plan.request, &sink);
        engine.Submit(plan.request, &sink);
    }
    EXPECT_EQ(scan.hits(), 0) << "a freed block of " << g_hitSize.load() << " bytes held the password";
}

TEST(SecretScan, FendrelctlsPasswordLineGoesIntoTheSecretAlone) {
    // A byte order mark, the password, a CRLF and a second line. The \xBF escape ends at the Q
    // because Q is no hex digit. The array is on the stack, where the scan does not look.
    char line[] = "\xEF\xBB\xBFQx7-secret-Pw9\r\nnext";
    Scan scan;
    {
        BorrowedInput bytes(line, sizeof line - 1);
        // A string stream would keep its own heap copy of the text and be counted as a hit.
        std::istream in(&bytes);
        sys::Secret password;
        ASSERT_TRUE(sys::readSecretLine(in, password));
        // Equality shows that the byte order mark, the CR and the following line were all left
        // out.
        EXPECT_EQ(password.view(), std::string_view(kPassword, kPasswordSize));
        sys::Secret system;
        ASSERT_TRUE(sys::utf8ToSystemText(password.view(), system));
        ops::WifiInput input;
        input.typedSsid = "office";
        input.password = std::move(system);
        input.passwordChars = kPasswordSize;
        const ops::Plan plan = ops::SetWifi(Kvm(), input);
        ASSERT_TRUE(plan.sends());
        EXPECT_EQ(std::memcmp(plan.request.datagram.data() + 40, kPassword, kPasswordSize), 0);
    }
    EXPECT_EQ(scan.hits(), 0) << "a freed block of " << g_hitSize.load() << " bytes held the password";
}

}  // namespace
