// The message loop of a modal run: every message goes to the registered
// filters first (the newest first) and is translated and dispatched only when
// none consumed it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace fendrel {

class CMessageFilter {
public:
    virtual ~CMessageFilter() = default;
    // True when the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

class CMessageLoop {
public:
    void AddMessageFilter(CMessageFilter* filter);
    void RemoveMessageFilter(CMessageFilter* filter);
    // Runs until `done` says so (asked after every message) or WM_QUIT
    // arrives. A WM_QUIT is the whole program's: it is posted again, so
    // every loop below this one ends too. Returns the WM_QUIT's wParam,
    // 0 when `done` ended the loop, or -1 when GetMessage fails.
    int Run(const std::function<bool()>& done = {});
    // Whether the last Run ended on WM_QUIT.
    bool QuitSeen() const { return quit_; }

private:
    bool Filtered(MSG& msg);
    std::vector<CMessageFilter*> filters_;
    bool quit_ = false;
};

}  // namespace fendrel
