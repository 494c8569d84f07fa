// The height-difference table dialog "水准高差报表": the .IN1, the table file,
// the project name and the grade. What its buttons and boxes do is the
// form's; the dialog only shows the form and takes its boxes back.
#pragma once

#include <QDialog>

#include "vemocomm/core/LevelDiffReportForm.h"

class QLineEdit;

namespace vemo::comm {

class CLevelDiffReportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLevelDiffReportDlg(CLevelDiffReportForm& form, QWidget* parent = nullptr);

    QLineEdit* InputBox() const { return m_input; }
    QLineEdit* ReportBox() const { return m_report; }
    QLineEdit* ProjectBox() const { return m_project; }
    QLineEdit* GradeBox() const { return m_grade; }
    void OnBrowse();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowForm();
    void TakeForm();

    CLevelDiffReportForm& m_form;
    QLineEdit* m_input;
    QLineEdit* m_report;
    QLineEdit* m_project;
    QLineEdit* m_grade;
};

}  // namespace vemo::comm
