// The barrier at every boundary where the system or another thread calls
// in: a window, hook or timer procedure, a worker thread's loop, a
// transport the exchange engine runs. No exception crosses it; one that
// escapes the callback is logged (with its text, when it has one) and the
// callback answers its fallback.
//
//     LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
//         return fendrel::CallbackBarrier<LRESULT>("the menu frame", 0, [&] { return Handle(w, m, wp, lp); });
//     }
#pragma once

namespace fendrel {

// Logs the exception being handled as an Error line naming `where`. Call
// it from a catch block only; it never throws.
void LogEscapedException(const char* where) noexcept;

// Runs `f` and answers what it answered, or `fallback` when it threw.
template <class R, class F>
R CallbackBarrier(const char* where, R fallback, F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        LogEscapedException(where);
        return fallback;
    }
}

// The same for a callback that answers nothing.
template <class F>
void CallbackBarrier(const char* where, F&& f) noexcept {
    try {
        f();
    } catch (...) {
        LogEscapedException(where);
    }
}

}  // namespace fendrel
