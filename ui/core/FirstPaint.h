// First-paint stamps for the start-up and window-opening benchmarks. When
// FENDREL_FIRST_PAINT_FILE names a file, the first paint of each window after
// each click or key press (and the very first paint of the process) appends
// one line to it:
//
//     <template id> <ms since the process was created> <ms since the click, or -1>
//
// The process's age comes from the system (its creation time against the
// system time), the click's from QueryPerformanceCounter, taken when the
// button-up or key-down message leaves the thread's queue. So the figures
// are the program's own, not steps of whoever polls for them. Without the
// variable nothing is done. Programs that are not skinned (the benchmarks'
// yardsticks) link this file alone and call it the same way.
#pragma once

namespace QuorUI::firstpaint {

// Call after a window's WM_PAINT has drawn it (EndPaint done).
void WindowPainted(void* window, int templateId);

}  // namespace QuorUI::firstpaint
