/*
 * Supplies one callable per link command. Making the set builds no dialog; each call builds a
 * fresh one and destroys it once it closes.
 */
#include "vemocomm/shell/LinkDialogs.h"

#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/dialogs/ReceiveDlg.h"
#include "vemocomm/dialogs/SelectPortDlg.h"
#include "vemocomm/dialogs/SendDataDlg.h"

namespace vemo::comm {

namespace {

// Each dialog lives for one command, with no parent window; its result is not looked at.
template <typename Dialog, typename... Args>
std::function<void()> Modal(Args... args) {
    // Arguments are captured by value, because the callable outlives this call.
    return [args...] {
        Dialog dialog(args...);
        dialog.exec();
    };
}

}  // namespace

LinkDialogs DefaultLinkDialogs() {
    LinkDialogs dialogs;
    dialogs.selectPort = Modal<CSelectPortDlg>();
    dialogs.receiveControl = Modal<CReceiveControlDlg>();
    dialogs.receiveLevel = Modal<CReceiveLevelDlg>();
    dialogs.receiveDetail = Modal<CReceiveDetailDlg>();
    dialogs.receivePier = Modal<CReceivePierDlg>();
    dialogs.receiveRoad = Modal<CReceiveRoadDlg>();
    dialogs.receiveStakeout = Modal<CReceiveStakeoutDlg>();
    // Written out rather than made with Modal, which would copy nSendKind now; here it is read at
    // each call.
    dialogs.sendData = [] {
        CSendDataDlg dialog(nSendKind);
        dialog.exec();
    };
    return dialogs;
}

}  // namespace vemo::comm
