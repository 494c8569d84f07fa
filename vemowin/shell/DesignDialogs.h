// The dialogs of the 设计 menu and of 叠置分析. Each is a window over a plain
// class of the tools folder that holds and checks its values.
#pragma once

#include <QDialog>

#include "vemowin/tools/coordinates/OverlayAnalysis.h"
#include "vemowin/tools/design/OptimizeDesign.h"
#include "vemowin/tools/design/RandomNumbers.h"
#include "vemowin/tools/design/SimulateNet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vemo {

// "输入生成随机数参数  VEMO-PLORIN": the parameter and the (fixed) count.
class CRandomParamDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRandomParamDlg(QWidget* parent = nullptr);
    CRandomParams Params() const;
    QComboBox* ParameterBox() const { return m_parameter; }
    QComboBox* CountBox() const { return m_count; }

private:
    QComboBox* m_parameter;
    QComboBox* m_count;
};

// "生成模拟网 VEMO-PLORIN": network name and grid size.
class CSimulateNetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSimulateNetDlg(QWidget* parent = nullptr);
    const CSimulateNetParams& Params() const { return m_params; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* RowsEdit() const { return m_rows; }
    QLineEdit* ColumnsEdit() const { return m_columns; }
    void accept() override;

private:
    CSimulateNetParams m_params;
    QLineEdit* m_name;
    QLineEdit* m_rows;
    QLineEdit* m_columns;
};

// "叠置文件选择 VEMO-PLORIN": the two plane reports to compare.
class COverlayFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit COverlayFileDlg(QWidget* parent = nullptr);
    const COverlayFileChoice& Choice() const { return m_choice; }
    QLineEdit* PathEdit1() const { return m_path1; }
    QLineEdit* PathEdit2() const { return m_path2; }
    void OnSelectFile1();
    void OnSelectFile2();
    void accept() override;

private:
    void TakeControls();
    void FillControls();
    COverlayFileChoice m_choice;
    QLineEdit* m_path1;
    QLineEdit* m_path2;
};

// "平面网优化设计信息": the first design's figures beside the current ones,
// the current ones editable as the next cycle's targets.
class COptimizeDesignDlg : public QDialog {
    Q_OBJECT
public:
    COptimizeDesignDlg(const COptimizeDesignValues& values, QWidget* parent = nullptr);
    const COptimizeDesignValues& Values() const { return m_values; }
    QLineEdit* DesignDirEdit() const { return m_designDir; }
    QLineEdit* DesignDistEdit() const { return m_designDist; }
    QLineEdit* DesignRedundancyEdit() const { return m_designRedundancy; }
    void accept() override;

private:
    COptimizeDesignValues m_values;
    QLineEdit* m_designDir;
    QLineEdit* m_designDist;
    QLineEdit* m_designRedundancy;
};

}  // namespace vemo
