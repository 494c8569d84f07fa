// Every menu command that reads a file runs from the menu on the files of
// examples/ as they stand (the README's table names them) and ends with its
// result in a window: the program's editor or, for the documents, the
// desktop's word processor. And the README's table names every command of
// the computing menus with example files that exist.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/CommandTable.h"
#include "vemowin/shell/DesignDialogs.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/tools/design/RandomNumbers.h"

namespace fs = std::filesystem;

namespace vemo::test {
namespace {

using namespace cmd;

class ExampleRunsTest : public ShellTest {
protected:
    std::string Example(const std::string& name) {
        const std::string to = m_home->Path(name);
        fs::copy_file(fs::path(VEMO_EXAMPLES) / name, to, fs::copy_options::overwrite_existing);
        return to;
    }
    // Every file shown to the user so far, in the editor or on the desktop.
    std::set<std::string> Shown() const {
        std::set<std::string> shown;
        for (CFileEditDoc* doc : m_app->Documents()) shown.insert(doc->PathName());
        for (const auto* list : {&m_fake->openedDocuments, &m_fake->desktopOpened})
            for (const std::string& path : *list) shown.insert(CanonicalPath(path));
        return shown;
    }
    bool WasShown(const std::string& name) const {
        return Shown().count(CanonicalPath(m_home->Path(name))) > 0;
    }
    // Runs command with the file dialogs answered by the examples named.
    void Run(int command, std::vector<std::string> chosen) {
        m_fake->dialogPaths.clear();
        for (const std::string& name : chosen) m_fake->dialogPaths.push_back(m_home->Path(name));
        Frame().OnCommand(command);
    }
};

TEST_F(ExampleRunsTest, FileCommandsRunOnTheExamplesAndShowTheirResults) {
    ASSERT_TRUE(Start());
    for (const char* name :
         {"plane.IN2", "level.IN1", "planefree.IN2", "planefree.XY0", "levelfree.IN1",
          "levelfree.h0", "gross.IN2", "traverse.IN2", "varcomp.IN2", "closure.IN2", "closure.IN1",
          "tunnel.IN2", "tunnel.gti", "recordbook.PG0", "recordbook.pfm", "recordbook.SZ0",
          "recordbook.sfm", "recordbook.sdm", "slope.SV"})
        Example(name);
    struct Case {
        int command;
        std::vector<std::string> chosen;
        const char* result;
    };
    const Case cases[] = {
        {kAdjustPlane, {"plane.IN2"}, "plane.ou2"},
        {kAdjustLevel, {"level.IN1"}, "level.ou1"},
        {kAdjustPlaneFree, {"planefree.IN2"}, "planefree.ou2"},
        {kAdjustLevelFree, {"levelfree.IN1"}, "levelfree.ou1"},
        {kLocateGrossErrors, {"gross.IN2"}, "gross.ouc"},
        {kVarianceComponent, {"varcomp.IN2"}, "varcomp.ouf"},
        {kMakeApproximateFile, {"plane.IN2"}, "plane.xyh"},
        {kPlaneClosure, {"closure.IN2"}, "closure.clo"},
        {kLevelClosure, {"closure.IN1"}, "closure.gco"},
        // The break-through error needs the plane adjustment of the tunnel
        // network with its guide file beside it.
        {kAdjustPlane, {"tunnel.IN2"}, "tunnel.ou2"},
        {kBreakthroughError, {}, "tunnel.gto"},
        {kReduceSlope, {"slope.SV"}, "slope.in2"},
        {kPlaneResultReport, {"plane.ou2"}, "plane_rt2.doc"},
        {kLevelResultReport, {"level.ou1"}, "level_rt1.doc"},
        {kPlaneFieldBookReport, {"recordbook.PG0"}, "recordbook_ta1.doc"},
        {kLevelFieldBookReport, {"recordbook.SZ0"}, "recordbook.ta2.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        m_fake->messages.clear();
        Run(c.command, c.chosen);
        EXPECT_TRUE(WasShown(c.result)) << m_fake->MessageLog();
        for (const RecordedMessage& m : m_fake->messages)
            EXPECT_NE(m.icon, MsgIcon::Error) << m.text;
    }
}

TEST_F(ExampleRunsTest, TheOptimisationDesignRunsOnItsExampleAsItStands) {
    ASSERT_TRUE(Start());
    Example("optimize.in2");
    Example("optimize.ob2");
    // The next design's observations are simulated with the random numbers
    // of 设计 > 生成标准随机数.
    ASSERT_TRUE(CRandomGenerator().Generate(6, 500));
    // One cycle at the initial figures, then the end.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dlg = qobject_cast<COptimizeDesignDlg*>(QApplication::activeModalWidget())) {
            static int shown = 0;
            if (++shown == 1) {
                dlg->accept();
            } else {
                timer->stop();
                timer->deleteLater();
                dlg->reject();
            }
        }
    });
    timer->start(5);
    Run(kPlaneOptimize, {"optimize.in2"});
    EXPECT_FALSE(m_fake->HasMessage("出错")) << m_fake->MessageLog();
    EXPECT_TRUE(WasShown("optimize.sc2")) << m_fake->MessageLog();
    EXPECT_TRUE(WasShown("optimizey.in2"));
}

// The README's table: one row per command of the computing menus, and the
// example files it names exist (a row that runs on another command's result
// says "(after ...)").
TEST(ExampleTable, TheReadmeNamesAnExampleForEveryComputingCommand) {
    std::ifstream in(std::string(VEMO_EXAMPLES) + "/../README.md");
    std::vector<std::pair<std::string, std::string>> rows;  // command path, files
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| Menu", 0) == 0) continue;
        std::vector<std::string> cells;
        std::stringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
        if (cells.size() >= 3) rows.emplace_back(cells[0], cells[1]);
    }
    auto squeezed = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    const std::regex file(R"([A-Za-z_0-9]+\.[A-Za-z_0-9]+)");
    for (const auto& [command, files] : rows) {
        // Files another command writes first are not in the folder.
        if (files.find("(after") != std::string::npos) continue;
        for (std::sregex_iterator it(files.begin(), files.end(), file), end; it != end; ++it)
            EXPECT_TRUE(fs::exists(fs::path(VEMO_EXAMPLES) / it->str()))
                << it->str() << " of " << command;
    }
    const std::set<std::string> computing = {"平差(&A)", "报表(&B)", "工具(&T)", "设计(&D)",
                                             "坐标转换(&C)"};
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const auto& entries) {
        for (const MenuEntry& e : entries) {
            if (!e.sub.empty()) walk(e.sub);
            const CommandInfo* info = e.id ? FindCommand(e.id) : nullptr;
            if (!info) continue;
            const std::string caption = squeezed(info->text);
            bool listed = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                return squeezed(row.first).find(caption) != std::string::npos;
            });
            EXPECT_TRUE(listed) << info->text;
        }
    };
    for (const MenuLayout& menu : MainMenus())
        if (computing.count(std::string(menu.title))) walk(menu.entries);
}

}  // namespace
}  // namespace vemo::test
