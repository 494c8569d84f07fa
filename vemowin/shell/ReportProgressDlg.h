// The small modeless window that shows how far a report has come: the step
// text, the percentage and a bar. The main frame creates it on a report's
// first progress call and closes it on the last.
#pragma once

#include <QDialog>
#include <string>

#include "vemowin/report/ReportProgress.h"

class QLabel;
class QProgressBar;

namespace vemo {

class CMainFrame;

class CReportProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportProgressDlg(CMainFrame* owner);
    ~CReportProgressDlg() override;

    // Clamps the percentage to 0..100; an empty message keeps the last one.
    void SetProgress(int nPercent, const std::string& message);
    // Destroys the window; the owner then holds no dialog.
    void Close();
    void DetachOwner() { m_pOwner = nullptr; }

    QString MessageText() const;
    QString PercentText() const;
    int BarValue() const;

protected:
    // Escape or the frame's close button only hides the window; the report
    // carries on and the frame closes it at the end.
    void reject() override { hide(); }

private:
    CMainFrame* m_pOwner;
    CReportProgressState m_state;
    QLabel* m_message;
    QLabel* m_percent;
    QProgressBar* m_bar;
};

// The report progress of the running program: the main frame's report
// progress window, repainted whenever what it shows changes.
class CWindowReportProgress : public IReportProgress {
public:
    explicit CWindowReportProgress(CMainFrame& frame) : m_frame(frame) {}
    void ShowProgress(int nPercent, const std::string& text) override;

private:
    CMainFrame& m_frame;
    int m_lastPercent = -2;
};

}  // namespace vemo
