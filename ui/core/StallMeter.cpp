#include "ui/core/StallMeter.h"

#include <chrono>
#include <utility>

namespace QuorUI {

namespace {

CStallMeter* g_installed = nullptr;

std::int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CStallMeter::CStallMeter(double thresholdMs, Report report, Clock clock)
    : thresholdUs_(static_cast<std::int64_t>(thresholdMs * 1000.0)),
      report_(std::move(report)),
      clock_(clock ? std::move(clock) : Clock(&SteadyMicros)),
      thread_(std::this_thread::get_id()) {
    frames_.reserve(32);
}

void CStallMeter::BeginMessage(const void* window, unsigned message, int skinId) {
    // Inside a message already: a sent message, part of that one. Its window's
    // skin id names the message when the loop that took it could not.
    if (!frames_.empty() && frames_.back().kind != Kind::Loop) {
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
            if (it->kind != Kind::Message) continue;
            if (it->skinId < 0 && it->window == window) it->skinId = skinId;
            break;
        }
        frames_.push_back({Kind::Sent, window, message, skinId, 0, 0});
        return;
    }
    frames_.push_back({Kind::Message, window, message, skinId, clock_(), 0});
}

void CStallMeter::EndMessage() {
    if (frames_.empty() || frames_.back().kind == Kind::Loop) return;
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.kind != Kind::Message) return;
    const std::int64_t taken = clock_() - frame.start - frame.excluded;
    if (taken > thresholdUs_ && report_) {
        report_({frame.window, frame.message, frame.skinId, static_cast<double>(taken) / 1000.0});
    }
}

void CStallMeter::EnterLoop() {
    frames_.push_back({Kind::Loop, nullptr, 0, -1, clock_(), 0});
}

void CStallMeter::LeaveLoop() {
    if (frames_.empty() || frames_.back().kind != Kind::Loop) return;
    const std::int64_t spent = clock_() - frames_.back().start;
    frames_.pop_back();
    // The whole loop, its waiting and its own messages, is not the handling
    // of the message that ran it. A loop run straight inside another loop is
    // already part of that one's time.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (it->kind == Kind::Sent) continue;
        if (it->kind == Kind::Message) it->excluded += spent;
        break;
    }
}

void CStallMeter::Install(CStallMeter* meter) {
    if (meter != nullptr) meter->thread_ = std::this_thread::get_id();
    g_installed = meter;
}

CStallMeter* CStallMeter::Installed() {
    return g_installed;
}

CStallMeter* CStallMeter::ForThisThread() {
    CStallMeter* meter = g_installed;
    return meter != nullptr && meter->thread_ == std::this_thread::get_id() ? meter : nullptr;
}

CStallMeter::MessageScope::MessageScope(const void* window, unsigned message, int skinId) : meter_(ForThisThread()) {
    if (meter_) meter_->BeginMessage(window, message, skinId);
}
CStallMeter::MessageScope::~MessageScope() {
    if (meter_) meter_->EndMessage();
}

CStallMeter::LoopScope::LoopScope() : meter_(ForThisThread()) {
    if (meter_) meter_->EnterLoop();
}
CStallMeter::LoopScope::~LoopScope() {
    if (meter_) meter_->LeaveLoop();
}

}  // namespace QuorUI
