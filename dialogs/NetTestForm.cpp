/*
 * Turns one network test reply into result texts: selector 0 fills the LAN line, any other the
 * internet line.
 */
#include "dialogs/NetTestForm.h"

#include "shell/AppTexts.h"
namespace fendrel {

NetTestView NetTestViewOf(const NetworkTestResult& result) {
    NetTestView view;
    if (result.selector == 0) {
        view.lanResultShown = true;
        view.lanResult = Tr(result.lanPassed ? kConnectOk : kConnectFailed);
        view.netHintShown = result.lanPassed;
    } else {
        // The LAN fields stay hidden here, so a caller already showing a LAN result must not
        // replace its whole view.
        view.netResultShown = true;
        view.netResult = Tr(result.internetPassed ? kConnectOk : kConnectFailed);
    }
    return view;
}

NetTestView NetTestViewOf(const std::uint8_t (&result)[kNetworkTestResultSize]) {
    return NetTestViewOf(readNetworkTestResult(result));
}

}  // namespace fendrel
