// Device jobs, their results and the window messages that carry them.
#pragma once

#include <cstdint>

enum DeviceJob : int {
    JobDiscover = 0,
    JobDiagnose = 1,
    JobSetNetwork = 2,
    JobFactoryReset = 3,
    JobRestartNetwork = 4,
    JobNetworkTest = 6,
    JobLocalControlInfo = 9,
    JobWifiScan = 11,
    JobSetWifi = 12,
    JobWriteSnMac = 13,
    JobSetMode = 14,
    JobWifiScanExt = 15,
};

// Window messages of the application (WM_USER based).
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned WM_DEVICE_JOB_DONE = kWmUser + 100;
inline constexpr unsigned WM_REFRESH_DEVICES = kWmUser + 101;
inline constexpr unsigned WM_DIAGNOSIS_STATE = kWmUser + 102;
inline constexpr unsigned WM_ADAPTERS_READY = kWmUser + 103;
inline constexpr unsigned WM_MESSAGE_BOX_CLOSED = kWmUser + 104;

// What a discovery hands over: `count` replies of 1331 bytes at `replies`.
// Both live on the job thread and are valid only while the result is handled.
struct DiscoveryResult {
    std::int32_t count;
    const std::uint8_t* replies;
};

// Receives job results where there is no window (fendrelctl, native tests).
// Called on the job thread; `result` is the message's lParam.
class JobResultSink {
public:
    virtual ~JobResultSink() = default;
    virtual void OnDeviceJobDone(int job, std::intptr_t result) = 0;
};

// Where a job reports: a window (a HWND, Windows only) or a sink.
struct JobTarget {
    void* window = nullptr;
    JobResultSink* sink = nullptr;
};

// Hands a result over synchronously: a sink is called, a window gets
// WM_DEVICE_JOB_DONE by SendMessage (nothing happens when it is gone).
void deliverJobResult(const JobTarget& target, int job, std::intptr_t result);
