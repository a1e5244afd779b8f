#include "dialogs/DiagnosisHandover.h"

namespace fendrel {

unsigned DiagnosisHandover::Begin() {
    std::lock_guard<std::mutex> guard(lock_);
    ++generation_;
    delivered_ = false;
    text_.clear();
    return generation_;
}

bool DiagnosisHandover::Deliver(unsigned generation, std::string text) {
    std::lock_guard<std::mutex> guard(lock_);
    if (generation != generation_) return false;
    text_ = std::move(text);
    delivered_ = true;
    return true;
}

bool DiagnosisHandover::Current(unsigned generation) const {
    std::lock_guard<std::mutex> guard(lock_);
    return generation == generation_;
}

std::optional<std::string> DiagnosisHandover::Take(unsigned generation) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (generation != generation_ || !delivered_) return std::nullopt;
    return text_;
}

}  // namespace fendrel
