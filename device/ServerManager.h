// Runs one device job on a thread of its own and reports its result to the
// window (or sink) that asked, then deletes itself. A window creates one,
// posts one job with a copy of the record and goes back to its loop:
//
//     if (!(new CServerManager(JobTarget{hwnd}))->PostDiscover()) { /* no result will come */ }
//
// The result arrives as WM_DEVICE_JOB_DONE, sent synchronously from the job
// thread; pointers in it point into that thread's stack and are valid only
// while the message is handled.
#pragma once

#include "device/DeviceJobs.h"
#include "device/DeviceRecord.h"
#include "runtime/BaseThread.h"

#include <cstdint>
#include <vector>

// Bytes that a job's result points to while it is handled: 0 when the
// result is a value (set WiFi, write SN and MAC, set mode) or a discovery
// (which points to a DiscoveryResult).
std::size_t jobResultSize(int job);

// What a job's result carried, copied while its pointers are valid (inside
// the WM_DEVICE_JOB_DONE handler or the sink's call). Every receiver reads
// results through this one copy.
struct JobResultCopy {
    int job = -1;
    std::intptr_t value = 0;          // lParam as sent: a status for value results
    bool null = true;                 // lParam was null (a failed discovery)
    std::int32_t count = 0;           // discovery: reply count
    std::vector<std::uint8_t> bytes;  // what lParam pointed to (count replies for a discovery)
};
JobResultCopy copyJobResult(int job, std::intptr_t value);

class CServerManager : public OldBaseThreadProxy {
public:
    explicit CServerManager(JobTarget target);

    // Each stores the job and a copy of the record and starts the thread.
    // On false no thread runs, nothing is reported and the object is gone:
    // the caller must not wait for a result (a window leaves its busy state).
    [[nodiscard]] bool PostJob(int job, const DeviceRecord& record);
    [[nodiscard]] bool PostDiscover() { return PostJob(JobDiscover, DeviceRecord{}); }
    [[nodiscard]] bool PostDiagnose(const DeviceRecord& r) { return PostJob(JobDiagnose, r); }
    [[nodiscard]] bool PostSetNetwork(const DeviceRecord& r) { return PostJob(JobSetNetwork, r); }
    [[nodiscard]] bool PostFactoryReset(const DeviceRecord& r) { return PostJob(JobFactoryReset, r); }
    [[nodiscard]] bool PostRestartNetwork(const DeviceRecord& r) { return PostJob(JobRestartNetwork, r); }
    [[nodiscard]] bool PostNetworkTest(const DeviceRecord& r) { return PostJob(JobNetworkTest, r); }
    [[nodiscard]] bool PostLocalControlInfo(const DeviceRecord& r) { return PostJob(JobLocalControlInfo, r); }
    [[nodiscard]] bool PostWifiScan(const DeviceRecord& r) { return PostJob(JobWifiScan, r); }
    [[nodiscard]] bool PostSetWifi(const DeviceRecord& r) { return PostJob(JobSetWifi, r); }
    [[nodiscard]] bool PostWriteSnMac(const DeviceRecord& r) { return PostJob(JobWriteSnMac, r); }
    [[nodiscard]] bool PostSetMode(const DeviceRecord& r) { return PostJob(JobSetMode, r); }
    [[nodiscard]] bool PostWifiScanExt(const DeviceRecord& r) { return PostJob(JobWifiScanExt, r); }

    // How long an answered factory reset waits for the appliance to reboot
    // before reporting (50,000 ms). Tests shorten it; nothing else should.
    static void SetResetSettleMs(std::uint32_t ms);
    static std::uint32_t ResetSettleMs();
    // The wait before each restart poll (3,000 ms); likewise for tests only.
    static void SetRestartPollDelayMs(std::uint32_t ms);
    // Test settings, read from the environment (never from config.ini):
    // FENDREL_RESET_SETTLE_MS and FENDREL_RESTART_POLL_DELAY_MS, when set,
    // replace the two waits above. End-to-end tests of the programs use them.
    static void ApplyTestTimings();

protected:
    bool Run() override;
    void OnExit() override { delete this; }

private:
    ~CServerManager() override = default;

    void Discover();
    void Diagnose();
    void SetNetwork();
    void FactoryReset();
    void RestartNetwork();
    void NetworkTest();
    void LocalControlInfo();
    void WifiScan();
    void WifiScanExt();
    void SetWifi();
    void WriteSnMac();
    void SetMode();
    void Report(std::intptr_t result);

    DeviceRecord record_;
    std::int32_t job_ = -1;
    JobTarget target_;
};
