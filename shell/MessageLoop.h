// The message loop of a modal run: every message goes to the registered
// filters first (the newest first) and is translated and dispatched only when
// none consumed it. Runs until WM_QUIT.
#pragma once

#include <windows.h>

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
    // Returns the WM_QUIT's wParam (or -1 when GetMessage fails).
    int Run();

private:
    bool Filtered(MSG& msg);
    std::vector<CMessageFilter*> filters_;
};

}  // namespace fendrel
