// The geometric transformation dialog, offscreen: loading both point files
// into their lists, computing, and converting a chosen file; failures keep it
// open.
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "ShellTestSupport.h"
#include "tests/support/FileBytes.h"
#include "vemowin/shell/GeometricTransformDlg.h"

namespace vemo::test {
namespace {

class GeometricTransformDlgTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    // Copies an example into the temporary folder and lets the next file
    // dialog pick it.
    std::string Pick(const std::string& name) {
        const std::string to = home.Path(name);
        std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + name, to,
                                   std::filesystem::copy_options::overwrite_existing);
        fake.dialogPaths.push_back(to);
        return to;
    }
    std::string PickText(const std::string& name, const std::string& text) {
        const std::string to = home.Write(name, text);
        fake.dialogPaths.push_back(to);
        return to;
    }

    TempHome home;
    FakePlatform fake;
};

TEST_F(GeometricTransformDlgTest, LoadComputeAndConvertShowsTheResultAndCloses) {
    CGeometricTransformDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "三维几何坐标转换 VEMO-PLORIN");
    EXPECT_EQ(dlg.FirstList()->headerItem()->text(0), "点名");
    EXPECT_EQ(dlg.FirstList()->headerItem()->text(3), "Z坐标");

    Pick("geometric1.txt");
    dlg.Button(1000)->click();
    Pick("geometric2.txt");
    dlg.Button(1001)->click();
    ASSERT_EQ(dlg.FirstList()->topLevelItemCount(), 5);
    // The list shows the file from its last line up.
    EXPECT_EQ(dlg.FirstList()->topLevelItem(0)->text(0), "T5");
    EXPECT_EQ(dlg.SecondList()->topLevelItem(2)->text(0), "T3");  // upper-cased
    EXPECT_EQ(dlg.CountCommonPoints(), 5);

    // Loading the same file again replaces the list.
    Pick("geometric1.txt");
    dlg.Button(1000)->click();
    EXPECT_EQ(dlg.FirstList()->topLevelItemCount(), 5);
    EXPECT_EQ(dlg.Transform().m_firstPoints.size(), 5u);

    Pick("geometric_points.txt");
    dlg.Button(1078)->click();
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
    ASSERT_EQ(fake.openedDocuments.size(), 1u);
    EXPECT_EQ(fake.openedDocuments[0], home.Path("geometric_points转换结果.txt"));
    EXPECT_EQ(ReadBytes(fake.openedDocuments[0]),
              ReadBytes(std::string(VEMO_EXAMPLES) + "/.." +
                        "/tests/tools/fixtures/geometric_points转换结果.txt"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(GeometricTransformDlgTest, FailuresAreShownAndTheDialogStaysOpen) {
    CGeometricTransformDlg dlg;
    // Too few common points.
    Pick("geometric1.txt");
    dlg.Button(1000)->click();
    dlg.Button(1078)->click();
    EXPECT_TRUE(fake.HasMessage("公共点数目少于4个,无法计算转换参数!"));

    // A file that cannot be opened, and a malformed line: the points above it stay.
    fake.dialogPaths.push_back(home.Path("missing.txt"));
    dlg.Button(1001)->click();
    EXPECT_TRUE(fake.HasMessage("不能打开该文件!"));
    PickText("flat.txt",
             "T1 100 200 0\r\nT2 450 220 0\r\nT3 300 600 0\r\nT4 80 520 0\r\nT5 260 380 x\r\n");
    dlg.Button(1001)->click();
    EXPECT_TRUE(fake.HasMessage("请检查数据文件第5行的格式!"));
    EXPECT_EQ(dlg.SecondList()->topLevelItemCount(), 4);

    // Four common points on one plane: the matrix error is shown, not thrown.
    fake.messages.clear();
    dlg.Button(1078)->click();
    EXPECT_TRUE(fake.HasMessage("Matrix inversion error")) << fake.MessageLog();
    EXPECT_TRUE(fake.openedDocuments.empty());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vemo::test
