#include "vemowin/adjust/ConfirmStop.h"

#include "platform/Platform.h"
#include "vemodll/VemoDll.h"

bool ConfirmStopAdjustment(CDisplayMessageDlg& dialog, const char* caption) {
    if (!dialog.m_bCancel) return false;
    if (vemo::ShowMessage("确认中断平差处理?", caption, vemo::MsgIcon::Question,
                          vemo::MsgButtons::YesNo) == vemo::MsgAnswer::Yes)
        return true;
    dialog.m_bCancel = 0;
    return false;
}
