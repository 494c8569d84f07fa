/*
 * Compares two plane adjustment reports point by point and checks the resulting .dxy table, which
 * lists the coordinate shifts beside limits of twice the combined error of both reports. The
 * reports come from an adjustment of an example net or are built by Report from a few rows. Choose
 * passes their paths through the dialog's OnOK, which derives the titles that name the output, and
 * Rows parses the table back by point name. The output folder is the global strDataPath, so it has
 * to be set before RunOverlayAnalysis is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/coordinates/OverlayAnalysis.h"

namespace {

using designtest::Lines;
using toolstest::TempFolder;
using vemo::COverlayFileChoice;

// A small report: the coordinate section as the plane report prints it.
std::string Report(const std::string& rows) {
    return "                                  平差坐标及其精度\n"
           "-----------------------------------------------------------\n"
           "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm)  F(cm)   "
           "T(dms)\n"
           "-----------------------------------------------------------\n" +
           rows +
           "-----------------------------------------------------------\n"
           "                    Mx均值:  0.34      My均值:  0.68      Mp均值:  0.76\n";
}

COverlayFileChoice Choose(const std::string& a, const std::string& b) {
    COverlayFileChoice choice;
    choice.m_strPath1 = a;
    choice.m_strPath2 = b;
    // OnOK fills m_strTitle1 and m_strTitle2, from which the output name is built. EXPECT is used
    // because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(choice.OnOK());
    return choice;
}

// Name → the five numbers of a .dxy row.
std::map<std::string, std::vector<double>> Rows(const std::string& dxy) {
    std::map<std::string, std::vector<double>> rows;
    auto lines = Lines(dxy);
    // The points start at index 6. The line at index 5 does not parse as a name with five numbers
    // and is dropped by the same test that would drop any other text.
    for (size_t k = 5; k < lines.size(); ++k) {
        std::istringstream in(lines[k]);
        std::string name;
        std::vector<double> v(5);
        if (in >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4]) rows[name] = v;
    }
    return rows;
}

TEST(OverlayAnalysisTest, TheSameAdjustmentTwiceGivesZeroShiftAndTwiceRootTwoTheError) {
    TempFolder folder;
    vemo::FakePlatform platform;
    platform.dialogPaths = {folder.CopyExample("plane.IN2")};
    auto ou2 = RunPlaneAdjustment(vemo::SilentProgress());
    ASSERT_TRUE(ou2) << platform.MessageLog();
    std::vector<vemo::OverlayPoint> points;
    ASSERT_EQ(vemo::ReadAdjustedCoordinates(*ou2, points), vemo::OverlayError::None);
    // The count is fixed first, so that the loop below cannot pass by having no points to look at.
    ASSERT_EQ(points.size(), 8u);

    auto dxy = vemo::RunOverlayAnalysis(vemo::SilentProgress(), Choose(*ou2, *ou2));
    ASSERT_TRUE(dxy) << platform.MessageLog();
    // Both titles are plane, since the same report is chosen twice; the title of the first report
    // stands before the hyphen.
    EXPECT_EQ(*dxy, strDataPath + "plane-plane.dxy");
    auto lines = Lines(*dxy);
    EXPECT_EQ(lines[0], std::string(71, '='));
    EXPECT_EQ(lines[1], "|                          叠 置 分 析 结 果 文 件                     |");
    EXPECT_EQ(lines[4], "  点号                DX(m)     DY(m)       △X(m)     △Y(m)    △P(m)");
    ASSERT_EQ(lines.size(), 6u + points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const auto& p = points[k];
        // Rows in the report's order.
        EXPECT_EQ(lines[6 + k].substr(0, p.name.size()), p.name);
        auto row = Rows(*dxy)[p.name];
        EXPECT_EQ(row[0], 0.0);
        EXPECT_EQ(row[1], 0.0);
        // Two equal errors combine to √2 · mx, the limit is twice that, and 0.01 turns the
        // report's centimetres into metres. The tolerance is a little over half a millimetre, the
        // room that rounding to three decimals needs.
        EXPECT_NEAR(row[2], 2 * std::sqrt(2.0) * p.mx * 0.01, 0.0006) << p.name;
        EXPECT_NEAR(row[3], 2 * std::sqrt(2.0) * p.my * 0.01, 0.0006) << p.name;
        EXPECT_NEAR(row[4], 2 * std::sqrt(2.0) * p.mp * 0.01, 0.0006) << p.name;
    }
}

TEST(OverlayAnalysisTest, DifferencesKnownPointsAndPointsOfOneReportOnly) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // A folder apart from the inputs shows that the table goes to strDataPath and not beside the
    // reports. It has to exist before the run.
    strDataPath = folder.Path("out/");
    std::filesystem::create_directories(folder.Path("out"));
    // K1 has coordinates without errors, which makes it a known point in this report. The second
    // report lists its points in another order, so a match can only be made by name.
    const std::string a = folder.Write(
        "epoch1.ou2", Report("  K1  1000.0000  2000.0000\n"
                             "  AVeryLongPointName17  1500.0000  2500.0000  0.300  0.400  0.500\n"
                             "  P2  1600.0000  2600.0000  0.300  0.400  0.500\n"
                             "  ONLY1  1.0  2.0  0.1 0.1 0.1\n"));
    const std::string b =
        folder.Write("epoch2.ou2",
                     Report("  P2  1600.0100  2599.9800  0.400  0.300  1.200\n"
                            "  K1  1000.0000  2000.0000  0.300  0.400  0.500\n"
                            "  ONLY2  1.0  2.0  0.1 0.1 0.1\n"
                            "  AVeryLongPointName17  1500.0000  2500.0000  0.300  0.400  0.500\n"));
    auto dxy = vemo::RunOverlayAnalysis(vemo::SilentProgress(), Choose(a, b));
    ASSERT_TRUE(dxy) << platform.MessageLog();
    EXPECT_EQ(*dxy, folder.Path("out/epoch1-epoch2.dxy"));
    auto rows = Rows(*dxy);
    // K1, P2 and the long name are in both reports; ONLY1 and ONLY2 each lack a partner and get no
    // row.
    ASSERT_EQ(rows.size(), 3u);
    // Shifts are second minus first: 1600.01 − 1600 = 0.010 and 2599.98 − 2600 = −0.020. For X and
    // Y the errors 0.3 and 0.4 cm combine to 0.5, doubled to 1.0 cm = 0.010 m; for the point, 0.5
    // and 1.2 give 1.3, doubled to 2.6 cm = 0.026 m.
    EXPECT_EQ(rows["P2"], (std::vector<double>{0.010, -0.020, 0.010, 0.010, 0.026}));
    // Known in the first, unknown in the second: twice the second's error.
    EXPECT_EQ(rows["K1"], (std::vector<double>{0, 0, 0.006, 0.008, 0.010}));
    EXPECT_EQ(Lines(*dxy)[6].substr(0, 2), "K1");  // the first report's order
    // All 20 characters of the name are kept, not cut to a column width.
    EXPECT_EQ(Lines(*dxy)[7].substr(0, 20), "AVeryLongPointName17");
}

TEST(OverlayAnalysisTest, ReportsThatCannotBeComparedAreRefused) {
    TempFolder folder;
    vemo::FakePlatform platform;
    platform.dialogPaths = {folder.CopyExample("level.IN1")};
    auto ou1 = RunLevelAdjustment(vemo::SilentProgress());
    ASSERT_TRUE(ou1) << platform.MessageLog();
    const std::string good = folder.Write("good.ou2", Report("  P1  1.0  2.0  0.1 0.1 0.1\n"));
    struct Case {
        std::string first, second, message;
    };
    // The files are written while this array is built, before the loop starts. A table without
    // rows gets another message than a report without a table, and missing.ou2 passes OnOK, so its
    // absence shows up only when the analysis opens it.
    const Case cases[] = {
        {*ou1, good, "选择的文件不可比!"},
        {good, folder.Write("cut.ou2", "平差坐标及其精度\n----\n"), "选择的文件不可比!"},
        {good, folder.Write("empty.ou2", Report("")), "点数不够!"},
        {good, folder.Write("text.ou2", Report("  P1  abc  2.0\n")), "第5行"},
        // Errors that are no numbers, or are negative, are no row either.
        {good, folder.Write("mx.ou2", Report("  P1  1.0  2.0  inf 0.1 0.1\n")), "第5行"},
        {good, folder.Write("mp.ou2", Report("  P1  1.0  2.0  0.1 0.1 -0.1\n")), "第5行"},
        {good, folder.Write("my.ou2", Report("  P1  1.0  2.0  0.1 3inf2\n")), "第5行"},
        {good, folder.Path("missing.ou2"), "打开文件错!"},
        {good, folder.Write("other.ou2", Report("  Q1  1.0  2.0  0.1 0.1 0.1\n")),
         "没有相同的点名"},
    };
    for (const Case& c : cases) {
        // The fake outlives the cases; without clearing, the count of one message and the look at
        // messages[0] would see earlier refusals.
        platform.messages.clear();
        strDataPath = folder.Path("");
        auto choice = Choose(c.first, c.second);
        EXPECT_FALSE(vemo::RunOverlayAnalysis(vemo::SilentProgress(), choice)) << c.second;
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.message << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].icon, vemo::MsgIcon::Information);
        // The name is put together from the titles just as a successful run would do it, so this
        // looks in the place where a table would have appeared.
        EXPECT_FALSE(
            vemo::FileExists(folder.Path(choice.m_strTitle1 + "-" + choice.m_strTitle2 + ".dxy")));
    }
    // A table that cannot be written.
    platform.messages.clear();
    // Both reports are readable here, so the message comes from opening the output in a folder
    // that does not exist.
    strDataPath = folder.Path("no/such/");
    EXPECT_FALSE(vemo::RunOverlayAnalysis(vemo::SilentProgress(), Choose(good, good)));
    EXPECT_TRUE(platform.HasMessage("打开文件错!"));
}

TEST(OverlayAnalysisTest, TheDialogTakesTitlesFromThePathsAtOk) {
    TempFolder folder;
    vemo::FakePlatform platform;
    COverlayFileChoice choice;
    choice.m_strStartFolder = folder.Path("");
    // The fake answers the file dialogs in this order. Neither file exists on disk, so the titles
    // are taken from the path text alone.
    platform.dialogPaths = {folder.Path("a.ou2"), folder.Path("b.ou2")};
    EXPECT_TRUE(choice.OnSelectFile1());
    EXPECT_TRUE(choice.OnSelectFile2());
    EXPECT_EQ(choice.m_strTitle1, "a");
    EXPECT_EQ(platform.dialogFilters[0][0].description, "结果文件(*.ou2)");
    choice.m_strPath1 = folder.Path("edited.ou2");  // typed over after browsing
    // OnOK derives the titles again from the current paths. Had it kept the one set while
    // browsing, the output would be named after a, not edited.
    ASSERT_TRUE(choice.OnOK());
    EXPECT_EQ(choice.m_strTitle1, "edited");
    EXPECT_EQ(choice.m_strTitle2, "b");

    COverlayFileChoice empty;
    // With one path filled in and the other left out, OnOK refuses; both are required.
    empty.m_strPath1 = folder.Path("a.ou2");
    EXPECT_FALSE(empty.OnOK());
    EXPECT_EQ(platform.messages.back().text, "文件名不能为空!");
    EXPECT_EQ(platform.messages.back().caption, "选择平差结果文件");
    platform.dialogPaths = {""};
    EXPECT_FALSE(empty.OnSelectFile2());
}

}  // namespace
