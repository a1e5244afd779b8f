/*
 * Runs an appliance job on its own thread and hands the outcome to the job's target. PostJob
 * stores the job and its record and starts the thread; Run picks the matching method, which calls
 * the device command with the process-wide local address and ends in Report. A result is either a
 * plain number or a pointer to memory owned by the job method, gone once that method returns, so a
 * receiver that keeps it must copy it during delivery, as copyJobResult does.
 */
#include "device/ServerManager.h"

#include "device/DeviceCommands.h"
#include "device/LocalAddress.h"
#include "runtime/Log.h"
#include "runtime/SysThread.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {
// Atomic because a setter may run while job threads read them; both are shared by all objects.
std::atomic<std::uint32_t> g_resetSettleMs{50000};
std::atomic<std::uint32_t> g_restartPollDelayMs{3000};

void sleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

// These sizes must match the buffers the jobs below report, or copyJobResult reads past them. 0
// means no fixed-size buffer: discovery carries its own count, while JobSetWifi, JobWriteSnMac and
// JobSetMode send a plain number.
std::size_t jobResultSize(int job) {
    switch (job) {
        case JobDiagnose:
            return kDiagnosisTextSize;
        case JobSetNetwork:
        case JobFactoryReset:
        case JobRestartNetwork:
            return 1;
        case JobNetworkTest:
            return kNetworkTestResultSize;
        case JobLocalControlInfo:
            return kLocalControlInfoSize;
        case JobWifiScan:
            return kWifiListSize;
        case JobWifiScanExt:
            return kWifiListExtSize;
        default:
            return 0;
    }
}

// Call it while the reported pointer is still valid. For jobs that send a plain number, 0 also
// sets `null`, so their outcome is read from `value`.
JobResultCopy copyJobResult(int job, std::intptr_t value) {
    JobResultCopy copy;
    copy.job = job;
    copy.value = value;
    copy.null = value == 0;
    if (value == 0) return copy;
    if (job == JobDiscover) {
        const auto* d = reinterpret_cast<const DiscoveryResult*>(value);
        copy.count = d->count;
        // With no replies `bytes` is empty but `null` stays false, which tells an unanswered
        // discovery from a failed one.
        if (d->count > 0)
            copy.bytes.assign(d->replies, d->replies + static_cast<std::size_t>(d->count) * kDatagramSize);
    } else if (const std::size_t n = jobResultSize(job); n != 0) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(value);
        copy.bytes.assign(p, p + n);
    }
    return copy;
}

CServerManager::CServerManager(JobTarget target) : target_(target) {}

void CServerManager::SetResetSettleMs(std::uint32_t ms) {
    g_resetSettleMs.store(ms);
}
std::uint32_t CServerManager::ResetSettleMs() {
    return g_resetSettleMs.load();
}
void CServerManager::SetRestartPollDelayMs(std::uint32_t ms) {
    g_restartPollDelayMs.store(ms);
}

// An unset variable leaves its default; text that does not start with a number parses as 0, which
// removes the wait.
void CServerManager::ApplyTestTimings() {
    if (const char* settle = std::getenv("FENDREL_RESET_SETTLE_MS"))
        SetResetSettleMs(static_cast<std::uint32_t>(std::strtoul(settle, nullptr, 10)));
    if (const char* delay = std::getenv("FENDREL_RESTART_POLL_DELAY_MS"))
        SetRestartPollDelayMs(static_cast<std::uint32_t>(std::strtoul(delay, nullptr, 10)));
}

// The object must come from `new`, and after a false return it must not be touched again. Job and
// record are stored before Create, because the new thread may read them at once.
bool CServerManager::PostJob(int job, const DeviceRecord& record) {
    job_ = job;
    record_ = record;
    if (Create(true)) return true;
    // No thread will ever own the object: nothing else would free it.
    delete this;
    return false;
}

bool CServerManager::Run() {
    switch (job_) {
        case JobDiscover:
            Discover();
            break;
        case JobDiagnose:
            Diagnose();
            break;
        case JobSetNetwork:
            SetNetwork();
            break;
        case JobFactoryReset:
            FactoryReset();
            break;
        case JobRestartNetwork:
            RestartNetwork();
            break;
        case JobNetworkTest:
            NetworkTest();
            break;
        case JobLocalControlInfo:
            LocalControlInfo();
            break;
        case JobWifiScan:
            WifiScan();
            break;
        case JobSetWifi:
            SetWifi();
            break;
        case JobWriteSnMac:
            WriteSnMac();
            break;
        case JobSetMode:
            SetMode();
            break;
        case JobWifiScanExt:
            WifiScanExt();
            break;
        default:
            break;  // unknown job: nothing to do, nothing to report
    }
    return true;
}

void CServerManager::Report(std::intptr_t result) {
    deliverJobResult(target_, job_, result);
}

void CServerManager::Discover() {
    // 133 KB of replies: on the heap, owned by this frame like a stack buffer.
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    const int count = discoverDevices(localAddress(), area.get());
    // A count of 0 is still a result here; only a negative one is reported as null.
    if (count >= 0) {
        theLogger.Print(LogLevel::Info, "discovery %d", count);
        DiscoveryResult result{count, area.get()};
        Report(reinterpret_cast<std::intptr_t>(&result));
    } else {
        theLogger.Print(LogLevel::Error, "discovery failed len:%d", count);
        Report(0);
    }
}

void CServerManager::Diagnose() {
    std::uint8_t status = 0;
    char text[kDiagnosisTextSize] = {};
    const int count = diagnoseDevice(localAddress(), record_, status, text);
    // Unlike in discovery, 0 is a failure here. The status goes only to the log, the text to the
    // receiver.
    if (count > 0) {
        theLogger.Print(LogLevel::Info, "lc_diag %c", static_cast<char>(status));
        Report(reinterpret_cast<std::intptr_t>(text));
    } else {
        theLogger.Print(LogLevel::Error, "lc_diag %d", count);
        Report(0);
    }
}

void CServerManager::SetNetwork() {
    std::uint8_t status = 0;
    const int count = setDeviceNetwork(localAddress(), record_, status);
    theLogger.Print(count > 0 ? LogLevel::Info : LogLevel::Error, "lc_ip %d", count);
    // The status travels by address, so a status byte of 0 is not mistaken for the null that
    // reports a failure.
    Report(count > 0 ? reinterpret_cast<std::intptr_t>(&status) : 0);
}

void CServerManager::FactoryReset() {
    std::uint8_t status = 0;
    const int count = factoryResetDevice(localAddress(), record_, status);
    if (count > 0) {
        // Let the appliance reboot before the window is told.
        sleepMs(g_resetSettleMs.load());
        theLogger.Print(LogLevel::Error, "lc_reset %d", count);
        Report(reinterpret_cast<std::intptr_t>(&status));
    } else {
        theLogger.Print(LogLevel::Error, "lc_reset");
        Report(0);
    }
}

void CServerManager::RestartNetwork() {
    // The pause comes before the request here, not after the reply as in a factory reset.
    sleepMs(g_restartPollDelayMs.load());
    std::uint8_t status = 0xFF;
    restartDeviceNetwork(localAddress(), record_, status);
    theLogger.Print(LogLevel::Error, "lc_rsnet %d", static_cast<int>(static_cast<std::int8_t>(status)));
    // Reported whatever the command returned, so the receiver never gets null; a status still at
    // its initial 0xFF is logged as -1.
    Report(reinterpret_cast<std::intptr_t>(&status));
}

void CServerManager::NetworkTest() {
    std::uint8_t result[kNetworkTestResultSize] = {};
    // The return value is not looked at: where the command stores nothing, the receiver gets
    // zeros, not null. The three queries below work the same way.
    testDeviceNetwork(localAddress(), record_, result);
    Report(reinterpret_cast<std::intptr_t>(result));
}

void CServerManager::LocalControlInfo() {
    std::uint8_t info[kLocalControlInfoSize] = {};
    queryLocalControlInfo(localAddress(), record_, info);
    Report(reinterpret_cast<std::intptr_t>(info));
}

void CServerManager::WifiScan() {
    std::uint8_t list[kWifiListSize] = {};
    scanDeviceWifi(localAddress(), record_, list);
    Report(reinterpret_cast<std::intptr_t>(list));
}

void CServerManager::WifiScanExt() {
    std::uint8_t list[kWifiListExtSize] = {};
    scanDeviceWifiExt(localAddress(), record_, list);
    Report(reinterpret_cast<std::intptr_t>(list));
}

void CServerManager::SetWifi() {
    std::uint8_t status = 0xFF;
    setDeviceWifi(localAddress(), record_, status);
    // Sent by value with its sign: 0xFF, the initial value, arrives as -1, and 1 as 1.
    Report(static_cast<std::intptr_t>(static_cast<std::int8_t>(status)));
}

void CServerManager::WriteSnMac() {
    std::uint8_t written = 0;
    writeDeviceSnMac(localAddress(), record_, written);
    // Also by value, so 0 arrives when the command leaves `written` alone; SetMode does the same
    // with `accepted`.
    Report(written);
}

void CServerManager::SetMode() {
    std::uint8_t accepted = 0;
    setDeviceMode(localAddress(), record_, accepted);
    Report(accepted);
}
