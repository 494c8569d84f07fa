// The dialogs behind the port-choice, receive and send commands. Each runs
// modally and does all its work itself; a command whose dialog is not set
// stays disabled in the menu.
#pragma once

#include <functional>

namespace vemo::comm {

struct LinkDialogs {
    std::function<void()> selectPort;       // CSelectPortDlg
    std::function<void()> receiveControl;   // CReceiveControlDlg
    std::function<void()> receiveLevel;     // CReceiveLevelDlg
    std::function<void()> receiveDetail;    // CReceiveDetailDlg
    std::function<void()> receivePier;      // CReceivePierDlg
    std::function<void()> receiveRoad;      // CReceiveRoadDlg
    std::function<void()> receiveStakeout;  // CReceiveStakeoutDlg
    // CSendDataDlg; it reads nSendKind, which the send command sets first.
    std::function<void()> sendData;
};

// The program's own dialogs.
LinkDialogs DefaultLinkDialogs();

}  // namespace vemo::comm
