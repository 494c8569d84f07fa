// The port-choice dialog: COM1 or COM2, stored as the single byte of
// "SelectCOM.INI" when confirmed. The transfer dialogs opened afterwards use it.
#pragma once

#include <QDialog>

class QRadioButton;

namespace vemo::comm {

class CSelectPortDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectPortDlg(QWidget* parent = nullptr);

    QRadioButton* Com1Button() const { return m_com1; }
    QRadioButton* Com2Button() const { return m_com2; }
    int PortChoice() const { return m_nPortChoice; }

    void OnConfirm();

private:
    // 0 for COM1, 1 for COM2; a stored byte that is neither shows COM1.
    int m_nPortChoice = 0;
    QRadioButton* m_com1 = nullptr;
    QRadioButton* m_com2 = nullptr;
};

}  // namespace vemo::comm
