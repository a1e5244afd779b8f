// Signal emission and connection: the toolkit's signals (ui/core/Signals.h)
// beside libsigc++ (Debian's libsigc++-3.0-dev, the yardstick only). The
// signature is a control's mouse notification (control, key flags, point);
// each receiver's member function adds to a counter of its own, so the
// figures are the signals' own cost and not the work behind them.
#include "ui/core/Signals.h"

#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>

namespace {

struct Point {
    std::int32_t x, y;
};
struct Control;

struct OurReceiver : sigslot::has_slots<> {
    void OnMouse(Control*, unsigned flags, Point p) { sum += flags + static_cast<unsigned>(p.x); }
    unsigned sum = 0;
};

struct TheirReceiver : sigc::trackable {
    void OnMouse(Control*, unsigned flags, Point p) { sum += flags + static_cast<unsigned>(p.x); }
    unsigned sum = 0;
};

using OurSignal = sigslot::signal3<Control*, unsigned, Point>;
using TheirSignal = sigc::signal<void(Control*, unsigned, Point)>;

template <class Receiver>
unsigned Total(const std::array<Receiver, 8>& receivers) {
    unsigned total = 0;
    for (const Receiver& r : receivers) total += r.sum;
    return total;
}

void BM_EmitOurs(benchmark::State& state) {
    std::array<OurReceiver, 8> receivers;
    OurSignal signal;
    for (int i = 0; i < state.range(0); ++i) signal.Connect(&receivers[i], &OurReceiver::OnMouse);
    unsigned flags = 0;
    for (auto _ : state) signal(nullptr, flags++, Point{3, 4});
    benchmark::DoNotOptimize(Total(receivers));
}

void BM_EmitLibsigc(benchmark::State& state) {
    std::array<TheirReceiver, 8> receivers;
    TheirSignal signal;
    for (int i = 0; i < state.range(0); ++i) signal.connect(sigc::mem_fun(receivers[i], &TheirReceiver::OnMouse));
    unsigned flags = 0;
    for (auto _ : state) signal(nullptr, flags++, Point{3, 4});
    benchmark::DoNotOptimize(Total(receivers));
}

// A receiver connects and goes away again, as a row control of a list does:
// ours has no disconnection but the receiver's (or the signal's) DisconnectAll.
void BM_ConnectDisconnectOurs(benchmark::State& state) {
    OurSignal signal;
    OurReceiver receiver;
    for (auto _ : state) {
        signal.Connect(&receiver, &OurReceiver::OnMouse);
        receiver.DisconnectAll();
    }
    benchmark::DoNotOptimize(signal.ConnectionCount());
}

void BM_ConnectDisconnectLibsigc(benchmark::State& state) {
    TheirSignal signal;
    TheirReceiver receiver;
    for (auto _ : state) {
        sigc::connection c = signal.connect(sigc::mem_fun(receiver, &TheirReceiver::OnMouse));
        c.disconnect();
    }
    benchmark::DoNotOptimize(signal.size());
}

BENCHMARK(BM_EmitOurs)->Arg(1)->Arg(8);
BENCHMARK(BM_EmitLibsigc)->Arg(1)->Arg(8);
BENCHMARK(BM_ConnectDisconnectOurs);
BENCHMARK(BM_ConnectDisconnectLibsigc);

}  // namespace

BENCHMARK_MAIN();
