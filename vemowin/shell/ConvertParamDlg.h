// The parameter dialog of the field-book conversions (格式转换, 高差转换)
// and the small window that shows which station is being converted. What
// the parameter dialog checks lives in CConvertParams.
#pragma once

#include <QDialog>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertParams.h"

class QLabel;
class QLineEdit;

namespace vemo {

class CConvertParamDlg : public QDialog {
    Q_OBJECT
public:
    // mode 0 plane (.PG0), 1 levelling (.SZ0).
    explicit CConvertParamDlg(int mode, QWidget* parent = nullptr);

    const CConvertParams& Params() const { return m_params; }
    QLineEdit* RawFileEdit() const { return m_raw; }
    QLineEdit* OutputEdit() const { return m_output; }
    QLineEdit* EdmConstantEdit() const { return m_edmConstant; }
    QLineEdit* EdmScaleEdit() const { return m_edmScale; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnBrowse();
    void OnSetFocusOutputName();
    // Controls → m_params, and back.
    void TakeControls();
    void FillControls();

    CConvertParams m_params;
    QLineEdit* m_raw;
    QLineEdit* m_output;
    QLineEdit* m_edmConstant;
    QLineEdit* m_edmScale;
};

// "正在进行数据转换": a modeless window with one line of text. The conversion
// cannot be stopped half-way, so its Cancel button is disabled.
class CConvertProgressDlg : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit CConvertProgressDlg(QWidget* parent = nullptr);

    QString Text() const;

    void Open(const std::string& title, int lower, int upper) override;
    void SetText(const std::string& text) override;
    void Show(int) override {}
    void Pump() override;
    bool TakeCancel() override { return false; }
    void Close() override { hide(); }

private:
    QLabel* m_text;
};

}  // namespace vemo
