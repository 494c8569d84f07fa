// The send dialog: one file of the kind the menu command chose (23 to 29)
// goes to the field book, chosen with ">>>" and sent with "开始通讯".
#pragma once

#include <memory>

#include "vemocomm/dialogs/TransferDlg.h"
#include "vemocomm/protocol/SendSession.h"

namespace vemo::comm {

class CSendDataDlg : public CTransferDlg {
    Q_OBJECT
public:
    explicit CSendDataDlg(int sendKind, QWidget* parent = nullptr);
    ~CSendDataDlg() override;

    QLineEdit* FileNameEdit() const { return m_fileEdit; }
    QPushButton* BrowseButton() const { return m_browse; }
    const std::string& Title() const { return m_strTitle; }

    void OnBrowse();
    void OnStart();

protected:
    void SetControlsEnabled(bool enabled) override;
    void KindUnticked(int) override {}

private:
    int m_nSendKind;
    std::string m_strTitle;
    std::string m_strFilePath;
    std::string m_strShortName;
    std::unique_ptr<CSendSession> m_session;
    QLineEdit* m_fileEdit = nullptr;
    QPushButton* m_browse = nullptr;
};

}  // namespace vemo::comm
