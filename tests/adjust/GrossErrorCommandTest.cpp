// The gross-error command as the menu runs it on the example network with
// two planted blunders: the report names both, the cleaned file keeps every
// observation's precision and reads back clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

class GrossErrorCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        vemo::AppSettings().m_nUnitWeightType = 1;
        fs::copy_file(std::string(VEMO_EXAMPLES) + "/gross.IN2", folder.Dir() / "gross.IN2");
    }
    std::string Text(const std::string& path) {
        std::vector<std::string> lines;
        EXPECT_TRUE(vemo::ReadTextLines(path, lines)) << path;
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // The observation of that station, target and type in the record.
    static int Find(const CRead& r, const char* from, const char* to, char type) {
        for (int i = 0; i < r.m_nPoint; ++i) {
            if (r.m_strNames[i] != from || !r.IsStation(i)) continue;
            for (int j = r.m_nFirstObs[i]; j <= r.m_nLastObs[i]; ++j)
                if (r.m_strTargets[j] == to && r.m_cObsType[j] == type) return j;
        }
        return -1;
    }

    ScopedDataFolder folder{"gross"};
    ScopedXdgFolders xdg{folder.Dir()};
    vemo::FakePlatform platform;
};

TEST_F(GrossErrorCommandTest, TheExampleNetworkShowsBothBlundersAndIsCleanAfterwards) {
    platform.dialogPaths = {(folder.Dir() / "gross.IN2").string()};
    const auto report = RunLocateGrossErrors(vemo::SilentProgress());
    ASSERT_EQ(report, folder.Path(".ouc")) << platform.MessageLog();
    ASSERT_GE(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[platform.messages.size() - 2].text, "观测值中存在粗差!");
    EXPECT_EQ(platform.messages.back().text, "粗差剔除完毕!");
    EXPECT_EQ(platform.messages.back().caption, "粗差探测");

    const std::string text = Text(*report);
    const size_t table = text.find("粗差探测结果");
    ASSERT_NE(table, std::string::npos) << text;
    const std::string result = text.substr(table);
    EXPECT_NE(result.find("      P3       P4    L"), std::string::npos) << result;
    EXPECT_NE(result.find("      P1       P4    S"), std::string::npos) << result;

    // The cleaned file, read as the reader reads any file: the same
    // observations with their precision, the blunders gone.
    const CRead original = readPlane;
    CRead cleaned;
    ASSERT_TRUE(cleaned.SelectDataFile(folder.Path("c.in2").c_str()));
    ASSERT_TRUE(cleaned.ReadData()) << platform.MessageLog();
    CRead read;
    ASSERT_TRUE(read.SelectDataFile((folder.Dir() / "gross.IN2").string().c_str()));
    ASSERT_TRUE(read.ReadData());
    ASSERT_EQ(cleaned.m_nObs, read.m_nObs);
    for (int j = 0; j < read.m_nObs; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(cleaned.m_nObsGroup[j], read.m_nObsGroup[j]);
        EXPECT_NEAR(cleaned.m_dSigma[j], read.m_dSigma[j], 1e-4);
    }
    // The observed azimuth stays observed in its group; the line with its own
    // sigma keeps it.
    const int azimuth = Find(cleaned, "K1", "P1", 'A');
    ASSERT_GE(azimuth, 0);
    EXPECT_EQ(cleaned.m_nObsGroup[azimuth], 1);
    EXPECT_FLOAT_EQ(cleaned.m_dSigma[azimuth], 1.0f);
    EXPECT_NEAR(cleaned.m_dSigma[Find(cleaned, "P3", "P5", 'S')], 0.5, 1e-9);
    // The distance lost its 10 cm; both ends of the reciprocal pair carry
    // their common value.
    const int d = Find(cleaned, "P1", "P4", 'S');
    EXPECT_NEAR(cleaned.m_dObs[d], read.m_dObs[d] - 0.10, 0.02);
    EXPECT_NEAR(cleaned.m_dObs[Find(cleaned, "P2", "P4", 'S')],
                cleaned.m_dObs[Find(cleaned, "P4", "P2", 'S')], 1e-6);

    platform.messages.clear();
    platform.dialogPaths = {folder.Path("c.in2")};
    ASSERT_TRUE(RunLocateGrossErrors(vemo::SilentProgress())) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("观测值中不存在粗差!")) << platform.MessageLog();
}

// A control survey whose one blunder, K2's direction to K1 50′ off, kept
// the approximation from placing its points: the approximation places them
// now, and the search runs and finds the blunder.
TEST_F(GrossErrorCommandTest, ABlunderThatOnceBlockedTheApproximationIsFound) {
    fs::copy_file(std::string(VEMO_FIXTURES) + "/blocked.IN2", folder.Dir() / "blocked.IN2");
    platform.dialogPaths = {(folder.Dir() / "blocked.IN2").string()};
    const auto report = RunLocateGrossErrors(vemo::SilentProgress());
    ASSERT_TRUE(report) << platform.MessageLog();
    EXPECT_FALSE(platform.HasMessage("计算近似坐标出错！")) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("观测值中存在粗差!")) << platform.MessageLog();
    const std::string text = Text(*report);
    const size_t table = text.find("粗差探测结果");
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_NE(text.substr(table).find("      K2       K1    L"), std::string::npos)
        << text.substr(table);
}

TEST_F(GrossErrorCommandTest, ACancelledChoiceOrAFailedReductionStopsWithoutAReport) {
    platform.dialogPaths = {""};
    EXPECT_EQ(RunLocateGrossErrors(vemo::SilentProgress()), std::nullopt);
    EXPECT_TRUE(platform.messages.empty());
    vemo::AppSettings().m_bCorrectObservation = 1;  // no .xyh beside the file
    platform.dialogPaths = {(folder.Dir() / "gross.IN2").string()};
    EXPECT_EQ(RunLocateGrossErrors(vemo::SilentProgress()), std::nullopt);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "概算出错!");
    EXPECT_FALSE(fs::exists(folder.Path(".ouc")));
}

// The network of fixtures/golden_gross.py with one planted blunder: the
// report's English sections, the search and its result, and the cleaned
// file, byte for byte as the script formed them from an independent solution.
TEST(GrossErrorGoldenTest, TheReportAndTheCleanedFileMatchTheirIndependentForms) {
    ScopedDataFolder folder("golden_gross");
    ScopedXdgFolders xdg(folder.Dir());
    vemo::FakePlatform platform;
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    const std::string fixtures = VEMO_FIXTURES;
    fs::copy_file(fixtures + "/golden_gross.IN2", folder.Dir() / "golden_gross.IN2");
    platform.dialogPaths = {(folder.Dir() / "golden_gross.IN2").string()};
    const auto report = RunLocateGrossErrors(vemo::SilentProgress());
    ASSERT_TRUE(report) << platform.MessageLog();
    const std::string text = ReadBytes(*report);
    // From the dash line above the unit-weight section to the end.
    const size_t title = text.find("UNIT WEIGHT AND PVV");
    ASSERT_NE(title, std::string::npos);
    const size_t from = text.rfind(std::string(94, '-'), title);
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(text.substr(from), ReadBytes(fixtures + "/golden_gross.ouc"));
    EXPECT_EQ(ReadBytes(folder.Path("c.in2")), ReadBytes(fixtures + "/golden_grossc.in2"));
}

}  // namespace

namespace {

// P has two distances only, from K1 and K2, and its mirror image about
// K1–K2 fits them as well: the approximate coordinates name P, and that one
// box is all the user sees; the search does not run.
TEST_F(GrossErrorCommandTest, AnUndecidedPointIsToldOnceAndNothingRuns) {
    std::ofstream(folder.Dir() / "mirror.IN2", std::ios::binary)
        << "1 2 2 1\r\nK1 1000.0000 1000.0000\r\nK2 1000.0000 1800.0000\r\n\r\nP\r\n"
           "K1 S 500.0000\r\nK2 S 640.3124\r\n";
    platform.dialogPaths = {(folder.Dir() / "mirror.IN2").string()};
    EXPECT_FALSE(RunLocateGrossErrors(vemo::SilentProgress()));
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    EXPECT_EQ(platform.messages[0].text,
              "点P的近似坐标可能有镜像解,\n请在文件mirror.XY0中给出它的近似坐标!");
    EXPECT_FALSE(fs::exists(folder.Dir() / "mirror.ouc"));
}

}  // namespace
