// The question every adjustment engine asks when the user presses cancel on
// its progress dialog.
#pragma once

class CDisplayMessageDlg;

// True when the cancel button of the dialog was pressed and the user confirms
// stopping the adjustment; on No the dialog's flag is cleared and the run goes
// on. The question box carries the engine's caption.
bool ConfirmStopAdjustment(CDisplayMessageDlg& dialog, const char* caption);
