// Commands chosen from the real menu bar while the menus switch under them.
// A command that opens a document changes the menu bar to the editor's
// menus, and one that then pumps its progress window does so while the menu
// it was chosen from is still handling the key: that menu must outlive the
// handler. Each command runs with nothing open and with a network graph in
// front, and the program then quits from its own menu.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "platform/Paths.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/MenuBarUser.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RawConvertDlg.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

struct MenuCommand {
    QStringList path;
    const char* input;
    const char* result;  // the document it leaves in front
};

// The conversions open their input in the editor before they convert.
const MenuCommand kConversions[] = {
    {{"坐标转换(&C)", "XYZ->BLH"}, "coords.XYZ_I", "coords.BLH_O"},
    {{"坐标转换(&C)", "BLH->XYZ"}, "coords.BLH_I", "coords.XYZ_O"},
    {{"坐标转换(&C)", "BL ->XY"}, "coords.BL_I", "coords.XY_O"},
    {{"坐标转换(&C)", "XY ->BL"}, "coords.XY_I", "coords.BL_O"},
};

class MenuBarCommandTest : public OwnDialogsTest {
protected:
    void SetUp() override {
        OwnDialogsTest::SetUp();
        fs::copy(VEMO_EXAMPLES, m_home->Dir() / "examples");
    }
    std::string Example(const char* name) const {
        return (m_home->Dir() / "examples" / name).string();
    }
    // A fresh program, as it comes up.
    void StartAgain() {
        m_app.reset();
        QApplication::processEvents();
        ASSERT_TRUE(StartWithOwnDialogs());
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    void Choose(const QStringList& path, std::vector<Answer> answers) {
        for (Answer& a : answers) m_answers->Expect(std::move(a));
        ChooseFromMenuBar(Frame(), path);
        ExpectAllAnswered(path.join(" > ").toStdString());
    }
    // The plane network adjusted and its graph drawn, in front of the
    // adjustment's reports.
    void ShowGraphInFront() {
        Choose({"平差(&A)", "平面网"}, {ChooseFile(Example("plane.IN2")), Ok("完毕!")});
        Choose({"工具(&T)", "网图显绘"}, {ChooseFile(Example("plane.map"))});
        ASSERT_NE(Frame().ActiveGraphView(), nullptr);
    }
    bool Shows(const char* name) const {
        const std::string path = CanonicalPath(Example(name));
        for (CFileEditDoc* doc : m_app->Documents())
            if (doc->PathName() == path) return true;
        return false;
    }
    void Quit() {
        Choose({"文件(&F)", "退出"}, {});
        EXPECT_FALSE(Frame().isVisible());
        // The deletions and the quit the closed window left behind.
        QApplication::processEvents();
    }
};

TEST_F(MenuBarCommandTest, ConversionWithNoEditorInFrontThenQuit) {
    for (const bool graphInFront : {false, true}) {
        for (const MenuCommand& c : kConversions) {
            SCOPED_TRACE(c.path.join(" > ").toStdString() + (graphInFront ? ", graph" : ""));
            StartAgain();
            if (graphInFront) ShowGraphInFront();
            const ObjectWarnings warnings;
            Choose(c.path, {ChooseFile(Example(c.input))});
            EXPECT_TRUE(Shows(c.result));
            EXPECT_NE(Frame().ActiveEditView(), nullptr);
            Quit();
            EXPECT_TRUE(warnings.Warnings().isEmpty())
                << warnings.Warnings().join('\n').toStdString();
        }
    }
}

// Fills the raw-file dialog as a user does: all files of the data folder,
// the output name, 转换 twice (the second converts with the editor's menus
// up), then 退出. Each conversion says what it formed.
Answer ConvertAllRawFiles(const char* outputName) {
    return [outputName](QWidget* w) {
        auto* dlg = qobject_cast<CRawConvertDlg*>(w);
        ASSERT_NE(dlg, nullptr) << w->windowTitle().toStdString();
        auto button = [dlg](const char* text) {
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return static_cast<QPushButton*>(nullptr);
        };
        button("全选─〉")->click();
        dlg->OutputEdit()->setText(outputName);
        button("转换")->click();
        button("转换")->click();
        button("退出")->click();
    };
}

TEST_F(MenuBarCommandTest, OtherCommandsThatOpenADocumentThenQuit) {
    const struct {
        QStringList path;
        std::vector<Answer> answers;
        const char* shown;
    } cases[] = {
        {{"平差(&A)", "高程网"}, {ChooseFile(Example("level.IN1")), Ok("完毕!")}, "level.ou1"},
        {{"坐标转换(&C)", "XY1->XY2", "三参数法"},
         {ChooseFile(Example("transform.XYXY_I"))},
         "transform.XYXY_O"},
        {{"工具(&T)", "拓普康GTS格式转换"},
         {ConvertAllRawFiles("NET"), Ok("已形成"), Ok("已形成")},
         "NET.in2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        StartAgain();
        strDataPath = Example("");  // where the raw files are listed from
        const ObjectWarnings warnings;
        Choose(c.path, c.answers);
        EXPECT_TRUE(Shows(c.shown));
        Quit();
        EXPECT_TRUE(warnings.Warnings().isEmpty()) << warnings.Warnings().join('\n').toStdString();
    }
}

}  // namespace
}  // namespace vemo::test
