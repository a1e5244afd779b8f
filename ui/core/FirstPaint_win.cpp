/*
 * Appends a timing line to a file when a window is painted for the first time since the last click
 * or key press. The first WindowPainted call reads the setting and, if it is on, installs a
 * message hook for the calling thread. The hook notes the time of each input and forgets which
 * windows were painted, so that their next paint is stamped again. Both sides share one Stamps
 * object without a lock and rely on running on the same thread.
 */
#include "ui/core/FirstPaint.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace QuorUI::firstpaint {

namespace {

struct Stamps {
    bool checked = false;
    std::string path;  // empty: stamping is off
    LARGE_INTEGER input{};
    bool hadInput = false;
    std::set<void*> painted;  // windows painted since the last click
};

Stamps& TheStamps() {
    static Stamps stamps;
    return stamps;
}

double MsOfCounter(LONGLONG ticks) {
    // The counter's frequency is fixed while the system runs, so it is asked for once. At
    // 10,000,000 ticks per second, 25,000 ticks are 2.5 ms.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

// Sees every message the thread takes from its queue, nested loops too.
LRESULT CALLBACK OnMessageTaken(int code, WPARAM removed, LPARAM lp) {
    // A message that is only peeked at stays queued and would be seen again, so only its removal
    // counts.
    if (code == HC_ACTION && removed == PM_REMOVE) {
        const UINT message = reinterpret_cast<const MSG*>(lp)->message;
        if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
            Stamps& s = TheStamps();
            QueryPerformanceCounter(&s.input);
            s.hadInput = true;
            s.painted.clear();
        }
    }
    return CallNextHookEx(nullptr, code, removed, lp);
}

double MsSinceProcessCreated() {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& f) {
        return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
    };
    // FILETIME counts units of 100 ns, 10,000 to the millisecond.
    return static_cast<double>(ticks(now) - ticks(created)) / 1e4;
}

}  // namespace

void WindowPainted(void* window, int templateId) {
    Stamps& s = TheStamps();
    if (!s.checked) {
        s.checked = true;
        if (const char* path = std::getenv("FENDREL_FIRST_PAINT_FILE"); path != nullptr && *path != '\0') {
            s.path = path;
            // Input taken from the queue before this point goes unseen, so the very first line
            // carries -1 for the click.
            SetWindowsHookExW(WH_GETMESSAGE, OnMessageTaken, nullptr, GetCurrentThreadId());
        }
    }
    // insert reports false for a window already stamped since the last input, which ends its later
    // paints here.
    if (s.path.empty() || !s.painted.insert(window).second) return;
    // Both times are taken before the file is opened, so the cost of writing is not part of them.
    const double age = MsSinceProcessCreated();
    double sinceInput = -1;
    if (s.hadInput) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        sinceInput = MsOfCounter(now.QuadPart - s.input.QuadPart);
    }
    if (FILE* f = std::fopen(s.path.c_str(), "a")) {
        std::fprintf(f, "%d %.1f %.1f\n", templateId, age, sinceInput);
        std::fclose(f);
    }
}

}  // namespace QuorUI::firstpaint
