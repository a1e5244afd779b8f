// One way off the UI thread: a job runs on a thread of its own and its
// result, a heap object, is posted to a window; the message's lParam owns it.
// Nothing is sent to the window, and a result nobody takes is freed:
//
//   sys::win::RunJob(window, WM_HOST_PROBE_DONE, [=] { return std::make_unique<ProbeDone>(...); });
//   case WM_HOST_PROBE_DONE: { auto done = sys::win::TakePosted<ProbeDone>(lparam); ... }
//   case WM_DESTROY: sys::win::DropPosted<ProbeDone>(Window(), WM_HOST_PROBE_DONE);
//
// A result is freed, never delivered, when the window is gone (the post
// fails), when the window drops what is still queued for it, or when
// `wanted` says on the worker that the owner no longer waits for it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace sys::win {

// Posts `result` to `window`; on failure (no window, a full queue) frees it.
template <class T>
bool PostResult(HWND window, UINT message, std::unique_ptr<T> result) {
    if (result == nullptr || window == nullptr) return false;
    if (::PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(result.get())) == FALSE) return false;
    (void)result.release();
    return true;
}

// The receiver's side: takes ownership of the posted result.
template <class T>
std::unique_ptr<T> TakePosted(LPARAM lparam) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(lparam));
}

// Frees the results of `message` still queued for `window` (a window that
// is being destroyed); called on the window's thread. No window, nothing
// dropped: a null filter would take the messages of every window.
template <class T>
void DropPosted(HWND window, UINT message) {
    if (window == nullptr) return;
    MSG queued{};
    while (::PeekMessageW(&queued, window, message, message, PM_REMOVE) != FALSE) {
        (void)TakePosted<T>(queued.lParam);
    }
}

// Runs `job` (returning std::unique_ptr<T>) on a thread of its own and posts
// its result to `window` as `message`, unless `wanted` (called on the worker
// once the job is done) says the run is no longer wanted. False when no
// thread could be started; the job then never runs.
template <class Job>
[[nodiscard]] bool RunJob(HWND window, UINT message, Job job, std::function<bool()> wanted = {}) {
    try {
        std::thread([window, message, job = std::move(job), wanted = std::move(wanted)]() mutable {
            auto result = job();
            if (wanted && !wanted()) return;
            (void)PostResult(window, message, std::move(result));
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace sys::win
