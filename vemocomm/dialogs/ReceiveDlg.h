// The receive dialogs: one window for every receive kind set, built from the
// kinds' table. The control and levelling dialogs take one file name for all
// kinds (typed, or chosen with ">>>"); the others name a file per kind when
// its box is ticked.
#pragma once

#include <memory>
#include <vector>

#include "vemocomm/dialogs/TransferDlg.h"
#include "vemocomm/protocol/ReceiveSession.h"

class QCheckBox;

namespace vemo::comm {

class CReceiveDlg : public CTransferDlg {
    Q_OBJECT
public:
    explicit CReceiveDlg(const ReceiveDialogSetup& setup, QWidget* parent = nullptr,
                         ProtocolTiming timing = {});
    ~CReceiveDlg() override;

    QCheckBox* KindBox(int kind) const { return m_boxes.at(kind); }
    // The one file name (control and levelling), or the kind's own.
    QLineEdit* FileNameEdit(int kind = 0) const;
    QPushButton* BrowseButton() const { return m_browse; }
    const CReceiveSession& Session() const { return *m_session; }

    void OnBrowse();
    void OnCheckKind(int kind);
    void OnStart();

protected:
    void SetControlsEnabled(bool enabled) override;
    void TransferEnded() override;
    void CloseFiles() override { m_session->CloseAll(); }
    void KindUnticked(int kind) override;

private:
    const ReceiveDialogSetup& m_setup;
    std::unique_ptr<CReceiveSession> m_session;
    std::vector<QCheckBox*> m_boxes;
    std::vector<QLineEdit*> m_names;  // one, or one per kind
    QPushButton* m_browse = nullptr;
};

// The six receive dialogs of the link program's menu.
class CReceiveControlDlg : public CReceiveDlg {
public:
    explicit CReceiveControlDlg(QWidget* parent = nullptr)
        : CReceiveDlg(ControlDataSetup(), parent) {}
};
class CReceiveLevelDlg : public CReceiveDlg {
public:
    explicit CReceiveLevelDlg(QWidget* parent = nullptr) : CReceiveDlg(LevelDataSetup(), parent) {}
};
class CReceiveDetailDlg : public CReceiveDlg {
public:
    explicit CReceiveDetailDlg(QWidget* parent = nullptr)
        : CReceiveDlg(DetailDataSetup(), parent) {}
};
class CReceiveStakeoutDlg : public CReceiveDlg {
public:
    explicit CReceiveStakeoutDlg(QWidget* parent = nullptr)
        : CReceiveDlg(StakeoutDataSetup(), parent) {}
};
class CReceivePierDlg : public CReceiveDlg {
public:
    explicit CReceivePierDlg(QWidget* parent = nullptr) : CReceiveDlg(PierDataSetup(), parent) {}
};
class CReceiveRoadDlg : public CReceiveDlg {
public:
    explicit CReceiveRoadDlg(QWidget* parent = nullptr) : CReceiveDlg(RoadDataSetup(), parent) {}
};

}  // namespace vemo::comm
