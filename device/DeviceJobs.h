// The window messages of the application (WM_USER based). Device results
// arrive as WM_DEVICE_JOB_DONE with the request's id in wParam
// (device/ExchangeEngine.h, shell/DialogBase.h).
#pragma once

inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned WM_DEVICE_JOB_DONE = kWmUser + 100;
inline constexpr unsigned WM_REFRESH_DEVICES = kWmUser + 101;
inline constexpr unsigned WM_DIAGNOSIS_STATE = kWmUser + 102;
inline constexpr unsigned WM_ADAPTERS_READY = kWmUser + 103;
inline constexpr unsigned WM_MESSAGE_BOX_CLOSED = kWmUser + 104;
// The batch dialog's check for other hosts at the planned addresses has ended.
inline constexpr unsigned WM_HOST_PROBE_DONE = kWmUser + 105;
// An RPC diagnosis has ended (dialogs/DiagnoseDlg_win.cpp; lParam owns its outcome).
inline constexpr unsigned WM_DIAGNOSIS_DONE = kWmUser + 106;
