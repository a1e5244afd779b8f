#include "shell/MessageLoop.h"

#include <algorithm>

#include "ui/core/StallMeter.h"

namespace fendrel {

void CMessageLoop::AddMessageFilter(CMessageFilter* filter) {
    filters_.push_back(filter);
}

void CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) {
    filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

bool CMessageLoop::Filtered(MSG& msg) {
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
        if ((*it)->PreTranslateMessage(&msg)) return true;
    }
    return false;
}

int CMessageLoop::Run(const std::function<bool()>& done) {
    quit_ = false;
    // A loop run while a message is handled: the time in it is not that
    // message's; each message it hands out is measured on its own.
    QuorUI::CStallMeter::LoopScope nested;
    MSG msg{};
    while (!(done && done())) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) return -1;
        if (got == 0) {
            // Not this loop's to keep: the loops below end as well.
            quit_ = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            return static_cast<int>(msg.wParam);
        }
        QuorUI::CStallMeter::MessageScope measured(msg.hwnd, msg.message);
        if (!Filtered(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}

}  // namespace fendrel
