// The 设计 menu and 叠置分析 from the menu: their dialogs, and what they
// formed shown in the editor.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ShellTestSupport.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/DesignDialogs.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/tools/design/RandomNumbers.h"

namespace fs = std::filesystem;

namespace vemo::test {
namespace {

using namespace cmd;

// Acts on the next modal dialog of type Dlg once it is shown (a computation
// may let events through before the dialog opens).
template <class Dlg>
void WhenShown(std::function<void(Dlg*)> act) {
    // On the heap because it must outlive this function: it polls from the dialog's event loop
    // while the caller is blocked in the command.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget())) {
            // Stopped before acting, since act may let events through and a further tick would run
            // it twice. The timer is inside its own signal here, so its deletion is left to the
            // event loop.
            timer->stop();
            timer->deleteLater();
            act(dlg);
        }
    });
    timer->start(5);
}

class DesignMenuTest : public ShellTest {
protected:
    std::string Example(const std::string& name) {
        const std::string to = m_home->Path(name);
        fs::copy_file(fs::path(VEMO_EXAMPLES) / name, to, fs::copy_options::overwrite_existing);
        return to;
    }
    std::vector<std::string> OpenedFiles() const {
        std::vector<std::string> paths;
        for (CFileEditDoc* doc : m_app->Documents()) paths.push_back(doc->PathName());
        return paths;
    }
    bool Opened(const std::string& path) const {
        auto files = OpenedFiles();
        return std::find(files.begin(), files.end(), path) != files.end();
    }
    // Replaces the random number file with a heading and 1000 zeros, so the simulations that read
    // it do not depend on chance. The stream closes on return, before a command can open the file.
    void ZeroRandomNumbers() {
        std::ofstream out(RandomFilePath());
        out << "共生成随机数1000个.\n";
        for (int i = 0; i < 1000; ++i) out << " 0.0";
    }
};

TEST_F(DesignMenuTest, DesignCommandsRunFromTheMenuToTheirResults) {
    ASSERT_TRUE(Start());
    for (int id : {kGenerateRandom, kSimulatePlane, kSimulateLevel, kSimulateGps, kSimulatedNet,
                   kPlaneOptimize, kOverlayAnalysis})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;

    // Armed before the command, which does not return until the dialog is closed.
    WhenShown<CRandomParamDlg>([](CRandomParamDlg* dlg) {
        EXPECT_EQ(dlg->ParameterBox()->count(), 10);
        EXPECT_EQ(dlg->ParameterBox()->currentText(), "6");
        EXPECT_EQ(dlg->CountBox()->currentText(), "500");
        EXPECT_FALSE(dlg->CountBox()->isEnabled());
        dlg->accept();
    });
    Frame().OnCommand(kGenerateRandom);
    // In the program's own editor, which reads the file's GB18030 heading.
    EXPECT_EQ(m_fake->openedDocuments, std::vector<std::string>{RandomFilePath()});
    EXPECT_TRUE(m_fake->shownTextFiles.empty());

    // Has to follow kGenerateRandom, which writes the same file and would put real random numbers
    // back.
    ZeroRandomNumbers();
    m_fake->dialogPaths = {Example("design.FA2")};
    Frame().OnCommand(kSimulatePlane);
    EXPECT_TRUE(Opened(m_home->Path("design.in2"))) << m_fake->MessageLog();
    m_fake->dialogPaths = {Example("design.ob1")};
    Frame().OnCommand(kSimulateLevel);
    EXPECT_TRUE(Opened(m_home->Path("design.in1"))) << m_fake->MessageLog();
    m_fake->dialogPaths = {Example("design.GFA")};
    Frame().OnCommand(kSimulateGps);
    EXPECT_TRUE(Opened(m_home->Path("design_GPS.IN2"))) << m_fake->MessageLog();

    // A full path given as the net's name places the result in the home folder, as grid.in2.
    const std::string net = m_home->Path("grid");
    WhenShown<CSimulateNetDlg>([&net](CSimulateNetDlg* dlg) {
        EXPECT_EQ(dlg->NameEdit()->text(), "simu55");
        dlg->NameEdit()->setText("");
        dlg->accept();  // refused: the name is empty
        EXPECT_TRUE(dlg->isVisible());
        dlg->NameEdit()->setText(QString::fromStdString(net));
        dlg->RowsEdit()->setText("1");
        dlg->ColumnsEdit()->setText("2");
        dlg->accept();
    });
    Frame().OnCommand(kSimulatedNet);
    EXPECT_TRUE(Opened(net + ".in2")) << m_fake->MessageLog();
    EXPECT_TRUE(m_fake->HasMessage("网名不能为空!"));
    EXPECT_TRUE(m_fake->HasMessage("点数为21,模拟完毕!"));
}

TEST_F(DesignMenuTest, OptimisationAndOverlayRunFromTheMenu) {
    ASSERT_TRUE(Start());
    // The optimisation below needs a plane network as input, so design.in2 is simulated first and
    // the test stops if it did not form.
    ZeroRandomNumbers();
    m_fake->dialogPaths = {Example("design.FA2")};
    Frame().OnCommand(kSimulatePlane);
    ASSERT_TRUE(Opened(m_home->Path("design.in2"))) << m_fake->MessageLog();

    // A refused direction precision, a refused distance precision, a refused
    // target redundancy, one confirmed cycle, then the end.
    WhenShown<COptimizeDesignDlg>([](COptimizeDesignDlg* dlg) {
        // Each valid value is put back before the next field is spoiled, so every refusal has a
        // single cause. The focus shows which field was blamed.
        const QString direction = dlg->DesignDirEdit()->text();
        dlg->DesignDirEdit()->setText("abc");
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), dlg->DesignDirEdit());
        dlg->DesignDirEdit()->setText(direction);
        dlg->DesignDistEdit()->setText("2.0");
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), dlg->DesignDistEdit());
        // The distance precision takes two numbers, here parted by a full-width comma; the single
        // 2.0 above was refused.
        dlg->DesignDistEdit()->setText("2.0，2.0");
        const QString redundancy = dlg->DesignRedundancyEdit()->text();
        dlg->DesignRedundancyEdit()->setText("abc");
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), dlg->DesignRedundancyEdit());
        // The target is set 0.05 below the value offered, to two decimals: an offered 0.60 would
        // become 0.55.
        dlg->DesignRedundancyEdit()->setText(QString::number(redundancy.toDouble() - 0.05, 'f', 2));
        dlg->accept();
        // Armed after accept() has closed this dialog, so the new timer cannot catch it again. The
        // command resumes only when this function returns, and rejecting its next dialog ends the
        // cycles.
        WhenShown<COptimizeDesignDlg>([](COptimizeDesignDlg* next) { next->reject(); });
    });
    m_fake->dialogPaths = {m_home->Path("design.in2")};
    Frame().OnCommand(kPlaneOptimize);
    EXPECT_TRUE(m_fake->HasMessage("方向精度输入值不正确!"));
    EXPECT_TRUE(m_fake->HasMessage("边长精度输入值不正确!"));
    EXPECT_TRUE(m_fake->HasMessage("平均多余观测分量输入值不正确!"));
    EXPECT_TRUE(Opened(m_home->Path("design.sc2"))) << m_fake->MessageLog();
    EXPECT_TRUE(Opened(m_home->Path("designy.in2")));

    // 叠置分析 of the first design's report with the thinned one's.
    const std::string first = m_home->Path("design.ou2"), second = m_home->Path("designy.ou2");
    WhenShown<COverlayFileDlg>([&](COverlayFileDlg* dlg) {
        dlg->PathEdit1()->setText(QString::fromStdString(first));
        dlg->accept();  // refused: the second report is missing
        EXPECT_TRUE(dlg->isVisible());
        // Queued just before the call that uses it: OnSelectFile2 takes the path as the user's
        // choice and puts it in the second field.
        m_fake->dialogPaths = {second};
        dlg->OnSelectFile2();
        EXPECT_EQ(dlg->PathEdit2()->text().toStdString(), second);
        dlg->accept();
    });
    Frame().OnCommand(kOverlayAnalysis);
    EXPECT_TRUE(m_fake->HasMessage("文件名不能为空!"));
    // The result goes to the data folder under both reports' base names joined by a hyphen:
    // design.ou2 and designy.ou2 give design-designy.dxy.
    EXPECT_TRUE(Opened(strDataPath + "design-designy.dxy")) << m_fake->MessageLog();
}

}  // namespace
}  // namespace vemo::test
