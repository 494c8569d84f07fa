// The free plane engine's files byte for byte against files built from their
// layouts and an independent dense solution of a small free network near
// X = 3,000,000 m, Y = 500,000 m (fixtures/golden_free.py writes them), run
// from the .IN2 and .XY0 through the command; and the refusals when a result
// file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/adjust/FailedResultWrites.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"

namespace fs = std::filesystem;

namespace {

class PlaneFreeResultFiles : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = vemo::AppSettings();
        s.m_nAngleUnitType = 1;
        s.m_nUnitWeightType = 0;
        s.m_nDecimalXY = 4;
        s.m_fIterationLimit = 10.0f;
        s.m_nDistanceWeightType = 1;
        s.m_bCorrectObservation = 0;
        for (const char* ext : {".IN2", ".XY0", ".eli", ".QXI"})
            fs::copy_file(std::string(VEMO_FIXTURES) + "/free" + ext, folder.Path(ext));
        platform.dialogPaths = {folder.Path(".IN2")};
    }
    void ExpectSameFile(const char* ext, const std::string& fixture = "free") {
        const std::string got = ReadBytes(folder.Path(ext));
        const std::string want = ReadBytes(std::string(VEMO_FIXTURES) + "/" + fixture + ext);
        ASSERT_FALSE(want.empty()) << ext;
        EXPECT_TRUE(got == want) << ext << "\n got:\n" << got << "\nwant:\n" << want;
    }

    ScopedDataFolder folder{"free"};
    vemo::FakePlatform platform;
};

TEST_F(PlaneFreeResultFiles, MatchTheExpectedFilesByteForByte) {
    const auto path = RunPlaneFreeAdjustment(vemo::SilentProgress());
    ASSERT_TRUE(path) << platform.MessageLog();
    EXPECT_EQ(*path, folder.Path(".ou2"));
    for (const char* ext : {".ou2", ".cor", ".map", ".elo", ".QXO"}) ExpectSameFile(ext);
    std::vector<std::string> texts;
    for (const auto& m : platform.messages) texts.push_back(m.text);
    const std::vector<std::string> expected = {"d1和d2间没有相对精度", "相对椭圆输入数据:3行出错!",
                                               "平差完毕!"};
    EXPECT_EQ(texts, expected);
}

// The same network with its angles in gon (directions in G.MMSS, the direction
// sigma in centesimal seconds): the .elo still gives azimuths and orientations
// in D.MMSS.
TEST_F(PlaneFreeResultFiles, RelativeEllipsesUnderGonArePrintedInDegrees) {
    vemo::AppSettings().m_nAngleUnitType = 2;
    for (const char* ext : {".IN2", ".XY0", ".eli"})
        fs::copy_file(std::string(VEMO_FIXTURES) + "/freegon" + ext, folder.Path(ext),
                      fs::copy_options::overwrite_existing);
    ASSERT_TRUE(RunPlaneFreeAdjustment(vemo::SilentProgress())) << platform.MessageLog();
    ExpectSameFile(".elo", "freegon");
}

TEST_F(PlaneFreeResultFiles, AFileThatCannotBeWrittenIsNamedAndNothingIsCalledDone) {
    for (const char* ext : {".cor", ".map", ".elo", ".QXO"}) {
        SCOPED_TRACE(ext);
        platform.messages.clear();
        platform.dialogPaths = {folder.Path(".IN2")};
        fs::remove_all(folder.Path(ext));
        fs::create_directory(folder.Path(ext));  // a folder where the file should go
        EXPECT_FALSE(RunPlaneFreeAdjustment(vemo::SilentProgress()));
        EXPECT_TRUE(platform.HasMessage(folder.Path(ext))) << platform.MessageLog();
        EXPECT_FALSE(platform.HasMessage("平差完毕!"));
        fs::remove_all(folder.Path(ext));
    }
}

// A run whose result set cannot be written leaves the previous run's report,
// coordinates and graph file byte for byte.
TEST_F(PlaneFreeResultFiles, AFailedResultWriteLeavesThePreviousSetWhole) {
    failedwrites::ExpectThePreviousSetKept(folder, platform, {".ou2", ".cor", ".map"}, [&] {
        platform.dialogPaths = {folder.Path(".IN2")};
        return RunPlaneFreeAdjustment(vemo::SilentProgress()).has_value();
    });
}

TEST_F(PlaneFreeResultFiles, WithReductionOnTheFreeRecordIsReduced) {
    // No .xyh beside the data: the reduction of the free record warns and the
    // command stops before the engine.
    vemo::AppSettings().m_bCorrectObservation = 1;
    EXPECT_FALSE(RunPlaneFreeAdjustment(vemo::SilentProgress()));
    EXPECT_TRUE(platform.HasMessage("free.xyh")) << platform.MessageLog();
    EXPECT_EQ(platform.messages.back().text, "概算出错!");
    EXPECT_FALSE(fs::exists(folder.Path(".ou2")));
}

}  // namespace
