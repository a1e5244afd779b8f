#include "dialogs/NetTestForm.h"

namespace fendrel {

NetTestView NetTestViewOf(const std::uint8_t (&result)[kNetworkTestResultSize]) {
    NetTestView view;
    if (result[0] == 0) {
        view.lanResultShown = true;
        view.lanResult = result[1] != 0 ? kConnectOk : kConnectFailed;
        view.netHintShown = result[1] != 0;
    } else {
        view.netResultShown = true;
        view.netResult = result[2] != 0 ? kConnectOk : kConnectFailed;
    }
    return view;
}

}  // namespace fendrel
