// How long the UI thread spends handling each window message, for the
// diagnostic that logs the slow ones (config.ini, [DIAGNOSTICS]
// SLOW_MESSAGE_MS; docs/logging.md).
//
// A message is measured from the moment a message loop (or, outside every
// loop of ours, a window procedure) takes it until its handling returns.
// Messages sent while it is handled are part of it. A modal loop run while it
// is handled (a dialog's RunModal, a menu, the system's move loop or file
// dialog) is not: the whole time spent in that loop is taken off the outer
// message, and the messages the nested loop hands out are measured on their
// own. So a button that opens a dialog costs what opening the dialog costs,
// not how long the user kept it open.
//
//   CStallMeter meter(50.0, [](const CStallMeter::Stall& s) { ... });
//   CStallMeter::Install(&meter);   // the calling thread is the UI thread
//   { CStallMeter::MessageScope m(hwnd, WM_TIMER); ... }
//   { CStallMeter::LoopScope l; TrackPopupMenu(...); }
//
// The scopes cost one pointer test when no meter is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace QuorUI {

class CStallMeter {
public:
    struct Stall {
        const void* window;  // the window the message was for
        unsigned message;
        int skinId;  // the window's skin template id; -1 when not known
        double ms;   // time taken, nested loops not counted
    };
    using Report = std::function<void(const Stall&)>;
    // Microseconds from any fixed origin.
    using Clock = std::function<std::int64_t()>;

    // Reports every message that took longer than `thresholdMs`.
    CStallMeter(double thresholdMs, Report report, Clock clock = {});

    void BeginMessage(const void* window, unsigned message, int skinId = -1);
    void EndMessage();
    void EnterLoop();
    void LeaveLoop();

    // The meter the scopes below use, on the thread that installs it; null
    // uninstalls.
    static void Install(CStallMeter* meter);
    static CStallMeter* Installed();

    class MessageScope {
    public:
        MessageScope(const void* window, unsigned message, int skinId = -1);
        ~MessageScope();
        MessageScope(const MessageScope&) = delete;
        MessageScope& operator=(const MessageScope&) = delete;

    private:
        CStallMeter* meter_;
    };
    class LoopScope {
    public:
        LoopScope();
        ~LoopScope();
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;

    private:
        CStallMeter* meter_;
    };

private:
    enum class Kind { Message, Sent, Loop };
    struct Frame {
        Kind kind;
        const void* window;
        unsigned message;
        int skinId;
        std::int64_t start;
        std::int64_t excluded;  // time in loops nested inside
    };
    static CStallMeter* ForThisThread();

    std::int64_t thresholdUs_;
    Report report_;
    Clock clock_;
    std::vector<Frame> frames_;
    std::thread::id thread_;
};

}  // namespace QuorUI
