/*
 * Shows two lists of common points side by side and drives the transform held in m_transform. Each
 * load button fills one of its point vectors and the matching list; the compute button then solves
 * for the parameters, asks for a further point file and converts it. The three file requests go
 * through ChoosePointFile, where a cancelled dialog and a rejected file look the same to the
 * caller.
 */
#include "vemowin/shell/GeometricTransformDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "platform/qt/GuardedCommands.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/data/Read.h"

namespace vemo {
namespace {

// Starts in the data folder, or in the current folder while none is set. Cancelling, an empty path
// and a file that CheckDataFile refuses all give nullopt, so callers just stop.
std::optional<std::string> ChoosePointFile() {
    const std::string start = strDataPath.empty() ? CurrentFolder() : strDataPath;
    auto path = Platform().OpenFileDialog(
        "打开", {{"文本文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*.*"}}, start);
    if (!path || path->empty() || !CheckDataFile(*path)) return std::nullopt;
    return path;
}

// The row has no owner until LoadPoints inserts it into a list. Rounding to four decimals affects
// the display only; the vector keeps the values as loaded.
QTreeWidgetItem* PointRow(const GeoPoint& p) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(p.name),
                                                 QString::fromStdString(FormatText("%.4f", p.X)),
                                                 QString::fromStdString(FormatText("%.4f", p.Y)),
                                                 QString::fromStdString(FormatText("%.4f", p.Z))});
    for (int c = 0; c < 4; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    return item;
}

}  // namespace

CGeometricTransformDlg::CGeometricTransformDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("三维几何坐标转换 VEMO-PLORIN");
    m_listFirst = MakeList();
    m_listSecond = MakeList();
    // The id goes into the object name, which is how Button(id) finds the widget again. With
    // auto-default off, Enter does not trigger a load or compute button that has the focus; it
    // goes to the default button, the one that closes the dialog.
    auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString("button_%1").arg(id));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* first = button("坐标系一下公共点文件", 1000);
    QPushButton* second = button("坐标系二下公共点文件", 1001);
    QPushButton* compute = button("转换计算", 1078);
    QPushButton* quit = button("退出", 1);
    quit->setDefault(true);
    ConnectCommand(first, this, [this] { OnLoadFirstPoints(); });
    ConnectCommand(second, this, [this] { OnLoadSecondPoints(); });
    ConnectCommand(compute, this, [this] { OnCompute(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(first, 0, 0, Qt::AlignCenter);
    grid->addWidget(second, 0, 1, Qt::AlignCenter);
    grid->addWidget(m_listFirst, 1, 0);
    grid->addWidget(m_listSecond, 1, 1);
    grid->addWidget(compute, 2, 0, Qt::AlignCenter);
    grid->addWidget(quit, 2, 1, Qt::AlignCenter);
    resize(900, 380);
}

QTreeWidget* CGeometricTransformDlg::MakeList() {
    auto* list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setColumnCount(4);
    list->setHeaderLabels({"点名", "X坐标", "Y坐标", "Z坐标"});
    list->header()->setDefaultAlignment(Qt::AlignCenter);
    list->setColumnWidth(0, 60);
    for (int c = 1; c < 4; ++c) list->setColumnWidth(c, 100);
    return list;
}

QPushButton* CGeometricTransformDlg::Button(int id) const {
    // Gives null for an id that no button was created with.
    return findChild<QPushButton*>(QString("button_%1").arg(id));
}

void CGeometricTransformDlg::OnLoadFirstPoints() {
    LoadPoints(m_transform.m_firstPoints, m_listFirst);
}

void CGeometricTransformDlg::OnLoadSecondPoints() {
    LoadPoints(m_transform.m_secondPoints, m_listSecond);
}

void CGeometricTransformDlg::LoadPoints(std::vector<GeoPoint>& points, QTreeWidget* list) {
    auto path = ChoosePointFile();
    if (!path) return;
    // Read into a local vector first: when the file cannot be opened, the earlier points and their
    // list stay as they were.
    std::vector<GeoPoint> loaded;
    const auto result = CGeometricTransform::LoadPoints(*path, loaded);
    if (result.status == CGeometricTransform::LoadStatus::CannotOpen) {
        ShowMessage(kCannotOpenPointFile, kAppTitle);
        return;
    }
    // A file loaded again replaces what the list showed before.
    points = std::move(loaded);
    list->clear();
    // Inserting at index 0 puts the last point on top: a file with P1, P2, P3 is listed as P3, P2,
    // P1, while the vector keeps the order in which it was loaded.
    for (const GeoPoint& p : points) list->insertTopLevelItem(0, PointRow(p));
    // A bad line is reported after the list is filled, so the points that were loaded remain in
    // use.
    if (result.status == CGeometricTransform::LoadStatus::BadLine)
        ShowMessage(FormatText(kPointLineFormat, result.line), kAppTitle);
}

void CGeometricTransformDlg::OnCompute() {
    // Without a solution no file is asked for.
    if (!m_transform.Compute()) return;
    auto path = ChoosePointFile();
    if (!path) return;
    // The dialog closes only after a conversion that gave a result file; otherwise it stays open
    // with its points.
    if (auto result = m_transform.ConvertFile(*path)) {
        Platform().OpenDocumentFile(*result);
        accept();
    }
}

}  // namespace vemo
