// What the network test dialog shows: the LAN line (hint, then a result next
// to it) and the internet line, from the result of one network test job.
#pragma once

#include <cstdint>
#include <string>

#include "device/DevicePayloads.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

inline constexpr char kNetTestTitle[] = "nettest_title";  // text keys
inline constexpr char kConnectOk[] = "connect_ok";
inline constexpr char kConnectFailed[] = "connect_failed";

// The controls window 213's dialog binds, all inside the panel.
namespace nettest {
inline constexpr BoundControl kPanel{L"net_test_panel", 80310};
inline constexpr BoundControl kHintLan{L"net_test_hint_lan"};
inline constexpr BoundControl kResultLan{L"net_test_result_lan"};
inline constexpr BoundControl kHintNet{L"net_test_hint_net"};
inline constexpr BoundControl kResultNet{L"net_test_result_net"};

inline constexpr BoundControl kRows[] = {kPanel, kHintLan, kResultLan, kHintNet, kResultNet};
}  // namespace nettest

struct NetTestView {
    bool lanResultShown = false;
    std::wstring lanResult;
    bool netHintShown = false;
    bool netResultShown = false;
    std::wstring netResult;
};

// The view after a result: the reply's bytes 7-9 (all zero when the
// appliance did not answer, which reads as a failed LAN test). A reply about
// the LAN fills the LAN line and, when it passed, shows the internet hint; a
// reply about the internet fills the internet line.
NetTestView NetTestViewOf(const std::uint8_t (&result)[kNetworkTestResultSize]);
NetTestView NetTestViewOf(const NetworkTestResult& result);

}  // namespace fendrel
