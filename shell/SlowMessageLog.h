// The diagnostic of config.ini's [LOGGER] SLOWMSG: while it lives, every
// window message whose handling on the UI thread takes longer than that many
// milliseconds is logged at Warning, with the message, the skin id of its
// window and the time taken (ui/core/StallMeter.h says what counts):
//
//   +Warning+  slow message: WM_LBUTTONUP (0x0202) in window 106 took 73.4 ms
//
// Off (nothing measured) when the setting is 0, its default.
#pragma once

#include <memory>

namespace QuorUI {
class CStallMeter;
}

namespace fendrel {

class CSlowMessageLog {
public:
    // Measures the calling thread's messages when `thresholdMs` > 0.
    explicit CSlowMessageLog(int thresholdMs);
    ~CSlowMessageLog();
    CSlowMessageLog(const CSlowMessageLog&) = delete;
    CSlowMessageLog& operator=(const CSlowMessageLog&) = delete;

private:
    std::unique_ptr<QuorUI::CStallMeter> meter_;
};

// The name of a window message ("WM_TIMER", "WM_DEVICE_JOB_DONE"), or null
// for one the program does not name.
const char* WindowMessageName(unsigned message);

}  // namespace fendrel
