// The dialog of the 几何转换 command: load the common points of two systems,
// compute the twelve parameters and convert a chosen point file. The work is
// done by CGeometricTransform; the dialog shows the points and asks for files.
#pragma once

#include <QDialog>

#include "vemowin/tools/coordinates/GeometricTransform.h"

class QTreeWidget;
class QPushButton;

namespace vemo {

class CGeometricTransformDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGeometricTransformDlg(QWidget* parent = nullptr);

    // Buttons 1000, 1001 and 1078.
    void OnLoadFirstPoints();
    void OnLoadSecondPoints();
    void OnCompute();

    int CountCommonPoints() const { return m_transform.CountCommonPoints(); }
    const CGeometricTransform& Transform() const { return m_transform; }
    QTreeWidget* FirstList() const { return m_listFirst; }
    QTreeWidget* SecondList() const { return m_listSecond; }
    QPushButton* Button(int id) const;

private:
    void LoadPoints(std::vector<GeoPoint>& points, QTreeWidget* list);
    QTreeWidget* MakeList();

    CGeometricTransform m_transform;
    QTreeWidget* m_listFirst;   // control 1076
    QTreeWidget* m_listSecond;  // control 1077
};

}  // namespace vemo
