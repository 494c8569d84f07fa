// The network graph from the menu: an adjusted example network drawn in a
// graph window, its commands, its menus, printing to PDF, and a damaged file.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <filesystem>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/VemowinView.h"

namespace vemo::test {
namespace {

using namespace cmd;

// Drives the main window through its menu actions on a fake platform, from plane adjustment to
// graph window to printed page. The fixture's two helpers form a chain: one adjusts the example
// network and names the .map file this leaves, the other opens such a file and hands back the
// view. File dialogs are answered from the fake's dialogPaths, so a path has to be set before the
// action is triggered. Each test calls Start() before it uses the frame.
class GraphWindowTest : public ShellTest {
protected:
    // Adjusts examples/plane.IN2 from the menu; returns its .map.
    std::string AdjustExample() {
        std::filesystem::path data = m_home->Dir() / "data" / "plane.IN2";
        // Without an overwrite option copy_file throws when the target exists, so this can run
        // only once for each home folder.
        std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / "plane.IN2", data);
        m_fake->dialogPaths = {data.string()};
        Frame().Action(kAdjustPlane)->trigger();
        return (m_home->Dir() / "data" / "plane.map").string();
    }
    // Returns whichever graph view is active after the command. Null therefore tells of a failed
    // opening only if no graph was active before.
    CVemowinView* OpenGraph(const std::string& map) {
        m_fake->dialogPaths = {map};
        Frame().Action(kNetworkGraph)->trigger();
        return Frame().ActiveGraphView();
    }
};

TEST_F(GraphWindowTest, TheAdjustedExampleOpensInAGraphWindowWithItsOwnMenu) {
    ASSERT_TRUE(Start());
    std::string map = AdjustExample();
    ASSERT_TRUE(std::filesystem::exists(map)) << m_fake->MessageLog();
    // Set after the adjustment, so that the folder checked below can only come from opening the
    // graph.
    strDataPath = "/elsewhere/";
    CVemowinView* view = OpenGraph(map);
    ASSERT_NE(view, nullptr) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->dialogTitles.back(), "输入网图参数文件 VEMO-PLORIN");
    EXPECT_EQ(strDataPath, (m_home->Dir() / "data").string() + "/");
    // readPlane still holds the network just adjusted, so its point count checks what was read
    // back from the file.
    EXPECT_EQ(view->GetDocument()->m_nPoint, readPlane.m_nPoint);
    EXPECT_GT(view->GetDocument()->m_nLineCount, 0);
    EXPECT_GT(view->GetDocument()->m_dEllipseScale, 0);
    EXPECT_EQ(Frame().MdiArea()->activeSubWindow()->windowTitle(), "plane.map");
    // The graph's commands are in its 查看 menu and enabled; the graph is
    // printed but never saved.
    EXPECT_EQ(Frame().ActiveMenuKind(), MenuKind::Graph);
    for (int id : {kZoomIn, kZoomOut, kZoomWindow, kZoomPrevious, kShowEllipses, kShowPointNames,
                   kEqualScale, kFilePrint, kFilePrintPreview, kFileClose})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    EXPECT_FALSE(Frame().Action(kFileSave)->isEnabled());
    EXPECT_FALSE(Frame().Action(kFileSaveAs)->isEnabled());
    EXPECT_TRUE(Frame().Menu("查看(&V)")->actions().contains(Frame().Action(kZoomIn)));
    EXPECT_TRUE(Frame().Action(kShowEllipses)->isChecked());
    // Saving by its shortcut does nothing to the .MAP either.
    auto before = std::filesystem::file_size(map);
    // Goes straight to the frame, past the disabled action, so the command's own handling is
    // tested.
    Frame().OnCommand(kFileSave);
    EXPECT_EQ(std::filesystem::file_size(map), before);

    // The same file again: a second window.
    OpenGraph(map);
    EXPECT_EQ(WindowCount(), 3);  // the report and two graphs
}

TEST_F(GraphWindowTest, TheViewCommandsRunOnTheActiveGraph) {
    ASSERT_TRUE(Start());
    CVemowinView* view = OpenGraph(AdjustExample());
    ASSERT_NE(view, nullptr);
    CGraphView& g = view->Graph();
    const double fit = g.m_dZoom;
    Frame().Action(kZoomIn)->trigger();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 0.8);
    Frame().Action(kZoomOut)->trigger();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit);
    // Zooming out added a level instead of going back one: the history is fit, 0.8 fit, fit (0.8 ×
    // 1.25 = 1), so the previous level is 0.8 fit.
    Frame().Action(kZoomPrevious)->trigger();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 0.8);
    Frame().Action(kShowEllipses)->trigger();
    EXPECT_FALSE(g.m_bShowEllipses);
    EXPECT_FALSE(Frame().Action(kShowEllipses)->isChecked());
    Frame().Action(kShowPointNames)->trigger();
    EXPECT_FALSE(g.m_bShowNames);
    Frame().Action(kEqualScale)->trigger();
    EXPECT_FALSE(g.m_bEqualScale);
    // Changing the scale mode fits the network anew and restarts the history, dropping the
    // zoomed-in level.
    EXPECT_EQ(g.m_nZoomDepth, 1);
    Frame().Action(kZoomWindow)->trigger();
    EXPECT_TRUE(g.m_bWindowZoom);
    view->grab();  // paints without trouble at any state
}

TEST_F(GraphWindowTest, PrintingToPdfGivesTitleAndLegendAndLeavesTheScreenAsItWas) {
    ASSERT_TRUE(Start());
    CVemowinView* view = OpenGraph(AdjustExample());
    ASSERT_NE(view, nullptr);
    CGraphView& g = view->Graph();
    // Moves the view off the fit; otherwise a plain refit after printing would pass for a restored
    // view.
    Frame().Action(kZoomIn)->trigger();
    const double zoom = g.m_dZoom, x = g.m_dOriginX, y = g.m_dOriginY;
    const int hpos = g.m_nHScrollPos;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = QString::fromStdString(m_home->Path("graph.pdf"));
    printer.setOutputFileName(pdf);
    view->PrintTo(&printer);
    EXPECT_DOUBLE_EQ(g.m_dZoom, zoom);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, x);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, y);
    EXPECT_EQ(g.m_nHScrollPos, hpos);
    EXPECT_FALSE(g.Printing());

    QProcess text;
    // Needs pdftotext on the search path; "-" sends the text to standard output. The wait also
    // fails if the program cannot be started.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    // A CJK font may map a glyph back to its Kangxi radical (⽹ for 网);
    // compatibility normalisation reads it as the character.
    const QString got =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // The printed title has no space after the net name, unlike the one on the screen.
    EXPECT_TRUE(got.contains("plane控制网网图")) << got.toStdString();
    // The legend as the print scales give it.
    const CVemowinDoc& d = *view->GetDocument();
    EXPECT_GT(d.m_dPlotRight, d.m_dPlotLeft);
    // Lays out the same page again, in whole millimetres, because the legend depends on the print
    // scales: 1.4 m per mm reads 1:1400.
    g.OnBeginPrinting(
        static_cast<int>(printer.pageLayout().paintRect(QPageLayout::Millimeter).width()),
        static_cast<int>(printer.pageLayout().paintRect(QPageLayout::Millimeter).height()));
    // Has to be read before OnEndPrinting, which brings the screen's scales back.
    const std::string legend = g.LegendText();
    g.OnEndPrinting();
    // Found at position 0, so the legend starts with it. With equal scale off it would start with
    // 网图X.
    EXPECT_EQ(legend.rfind("网图 1:", 0), 0u) << legend;
    // This part is left out when the ellipse scale is 0.
    EXPECT_NE(legend.find("   椭圆 1:"), std::string::npos);
    // Runs of blanks are reduced to one on both sides, since -layout may widen the gaps between
    // words.
    EXPECT_TRUE(got.simplified().contains(QString::fromStdString(legend).simplified()))
        << got.toStdString() << "\n"
        << legend;
}

TEST_F(GraphWindowTest, ADamagedFileOpensNoWindow) {
    ASSERT_TRUE(Start());
    // P is an unknown point, which needs eight numbers after its name. It has four here, on the
    // file's fourth line.
    std::string map = m_home->Write("data/bad.map", "2 3\nA 0 0\nB 1 1\nP 5 5 1 1\n");
    EXPECT_EQ(OpenGraph(map), nullptr);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_fake->HasMessage("第4行数据错误")) << m_fake->MessageLog();
    m_fake->dialogPaths.clear();  // cancelled: nothing at all
    Frame().Action(kNetworkGraph)->trigger();
    EXPECT_EQ(WindowCount(), 0);
}

// The other commands of this window's menus, run from the menu on the example.
TEST_F(GraphWindowTest, TheApproximateFileAndTheLinkProgramRunFromTheMenu) {
    ASSERT_TRUE(Start());
    std::filesystem::path data = m_home->Dir() / "data" / "plane.IN2";
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / "plane.IN2", data);
    m_fake->dialogPaths = {data.string()};
    Frame().Action(kMakeApproximateFile)->trigger();
    ASSERT_NE(Frame().ActiveEditView(), nullptr) << m_fake->MessageLog();
    EXPECT_EQ(Frame().ActiveEditView()->GetDocument()->PathName(),
              (m_home->Dir() / "data" / "plane.xyh").string());
    // A notice, not a failure: the file was still written and opened, with plane coordinates only.
    EXPECT_TRUE(m_fake->HasMessage("没有近似高程，只输出平面近似坐标。"));

    Frame().Action(kFieldBookLink)->trigger();
    const std::string program = LaunchedFolder() + "vemocomm";
    // Either outcome is accepted, depending on whether vemocomm lies in the launched program's
    // folder: the fake records the start, or a message names the path.
    if (FileExists(program)) {
        ASSERT_EQ(m_fake->startedPrograms.size(), 1u) << m_fake->MessageLog();
        EXPECT_EQ(m_fake->startedPrograms[0], program);
    } else {
        EXPECT_TRUE(m_fake->HasMessage(program));
    }
    // Holds for both branches: the busy state must not outlast the command, even when the program
    // is not found.
    EXPECT_FALSE(m_app->IsBusy());
}

}  // namespace
}  // namespace vemo::test
