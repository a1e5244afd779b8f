// An appliance's diagnosis of its own network path: the call to its
// diagnosis service, and how the findings it reports are shown. Shared by
// the diagnosis dialog and fendrelctl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace diagnosis {

inline constexpr std::uint16_t kServicePort = 16062;
inline constexpr int kConnectTimeoutMs = 15000;
inline constexpr int kCallTimeoutMs = 30000;

// Text keys (runtime/Texts.h).
inline constexpr const char* kRunningText = "diagnosis_running";
inline constexpr const char* kNoFaultsText = "diagnosis_no_faults";
inline constexpr const char* kFailedText = "diagnosis_failed";

// The host to call: the record's address text, ending at its first LF.
std::string HostFromAddressText(const std::string& addressText);

// Calls "basic_diagnosis" of "stick_service" at host:16062. True with the
// result text (the reply's "data", read as a string) when the reply carries
// one that is neither null nor empty; false on any failure, with the reason
// in `error` (never shown to the user).
bool CallDiagnosisService(const std::string& host, std::string& resultText, std::string* error = nullptr,
                          int connectTimeoutMs = kConnectTimeoutMs, int callTimeoutMs = kCallTimeoutMs);

// How a result text is shown.
enum class ViewKind {
    Findings,  // the progress line, then one line per finding
    NoFaults,  // an empty list (or null)
    Verbatim,  // not JSON, or JSON of another shape: the text itself
};

struct Finding {
    std::string cause;  // UTF-8
    std::string link;   // network segment code, not shown
};

struct DiagnosisView {
    ViewKind kind = ViewKind::Verbatim;
    std::vector<Finding> findings;
    // What the result view shows, UTF-8 with "\r\n" line ends. For Verbatim
    // it is the result text as received (the caller converts it from the
    // system code page).
    std::string text;
};

DiagnosisView RenderDiagnosisResult(const std::string& resultText);

}  // namespace diagnosis
