// DiagnosisHandover: where a diagnosis running on a thread of its own hands
// its result to the dialog, without a window. Every diagnosis the dialog
// starts, by RPC or through the device protocol, takes a new generation;
// a result is handed over, and taken, only while its generation is the
// newest, and the comparison is made under the same lock as the handover.
// So a diagnosis left running (a silent stick, the dialog closed, another
// appliance diagnosed since) never writes into a later one.
//
//     const unsigned g = handover.Begin();          // UI thread, at each start
//     if (handover.Deliver(g, text)) post(ready, g); // the diagnosis's thread
//     if (auto text = handover.Take(g)) show(*text); // UI thread, on `ready`
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace fendrel {

class DiagnosisHandover {
public:
    // A new diagnosis: the newest generation from now on; the text of an
    // earlier one is dropped.
    unsigned Begin();
    // Hands `text` over for `generation`; false (and nothing kept) when a
    // newer diagnosis has begun since.
    bool Deliver(unsigned generation, std::string text);
    // True while `generation` is the newest (its outcome may still be shown).
    bool Current(unsigned generation) const;
    // The text handed over for `generation`, when it is still the newest and
    // has delivered; nothing otherwise.
    std::optional<std::string> Take(unsigned generation) const;

private:
    mutable std::mutex lock_;
    unsigned generation_ = 0;
    bool delivered_ = false;
    std::string text_;
};

}  // namespace fendrel
