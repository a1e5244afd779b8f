#include "dialogs/NetTestForm.h"

namespace fendrel {

NetTestView NetTestViewOf(const NetworkTestResult& result) {
    NetTestView view;
    if (result.selector == 0) {
        view.lanResultShown = true;
        view.lanResult = result.lanPassed ? kConnectOk : kConnectFailed;
        view.netHintShown = result.lanPassed;
    } else {
        view.netResultShown = true;
        view.netResult = result.internetPassed ? kConnectOk : kConnectFailed;
    }
    return view;
}

NetTestView NetTestViewOf(const std::uint8_t (&result)[kNetworkTestResultSize]) {
    return NetTestViewOf(readNetworkTestResult(result));
}

}  // namespace fendrel
