/*
 * Runs timers on the steady clock without any window: starting one stores its period and due time
 * under its id, and RunFor sleeps until the earliest is due, then ticks the controls the manager
 * lists for that id. All ticks happen on the calling thread, inside RunFor. The recording base
 * sees each start and stop as well.
 */
#include <algorithm>
#include <map>
#include <thread>

#include "tests/native/ui_scrollbar/TimerHost.h"
#include "ui/core/UIBase.h"

namespace fendrel_test {

using Clock = std::chrono::steady_clock;

struct TimerHost::Impl {
    struct Timer {
        Clock::duration period;
        Clock::time_point due;
    };
    QuorUI::CSkinManager& manager;
    std::map<unsigned, Timer> timers;
};

TimerHost::TimerHost(QuorUI::CSkinManager& manager) : impl_(std::make_unique<Impl>(Impl{manager, {}})) {}

TimerHost::~TimerHost() = default;

QuorUI::WindowHandle TimerHost::Host() const {
    return FakeHost();
}

void TimerHost::StartHostTimer(QuorUI::WindowHandle host, unsigned id, unsigned ms) {
    RecordingBridge::StartHostTimer(host, id, ms);
    const auto period = std::chrono::milliseconds(ms);
    // Starting a running id again replaces its entry and restarts the countdown.
    impl_->timers[id] = {period, Clock::now() + period};
}

void TimerHost::StopHostTimer(QuorUI::WindowHandle host, unsigned id) {
    RecordingBridge::StopHostTimer(host, id);
    impl_->timers.erase(id);
}

void TimerHost::RunFor(std::chrono::milliseconds span) {
    const Clock::time_point end = Clock::now() + span;
    for (;;) {
        auto next = std::min_element(impl_->timers.begin(), impl_->timers.end(),
                                     [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next == impl_->timers.end() || next->second.due > end) {
            std::this_thread::sleep_until(end);
            return;
        }
        std::this_thread::sleep_until(next->second.due);
        // The id is copied and the due time set before the handlers run, since OnTimer may stop
        // this timer and erase the entry.
        const unsigned id = next->first;
        // Periodic, like a window timer: the next tick counts from now.
        next->second.due = Clock::now() + next->second.period;
        for (QuorUI::CQuorUIBase* control : impl_->manager.TimerControls(id)) control->OnTimer(id);
    }
}

}  // namespace fendrel_test
