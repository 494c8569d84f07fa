// The example plane network end to end through the plane command: read from
// its .IN2, approximate coordinates computed, adjusted, result files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

TEST(PlaneExample, AdjustsFromItsObservationFile) {
    vemo::FakePlatform fake;
    ScopedDataFolder folder("plane");
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    vemo::AppSettings().m_nUnitWeightType = 1;
    const fs::path& dir = folder.Dir();
    ScopedXdgFolders xdg(dir);  // the reader remembers the data folder
    fs::copy_file(std::string(VEMO_EXAMPLES) + "/plane.IN2", dir / "plane.IN2",
                  fs::copy_options::overwrite_existing);
    std::map<std::string, std::pair<double, double>> truth;
    std::ifstream in(std::string(VEMO_EXAMPLES) + "/plane.truth");
    for (std::string name; in >> name;) in >> truth[name].first >> truth[name].second;

    fake.dialogPaths = {(dir / "plane.IN2").string()};
    EXPECT_EQ(RunPlaneAdjustment(vemo::SilentProgress()), folder.Path(".ou2")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("平差完毕!"));
    // The file's values are rounded, so the truth is met to centimetres and
    // the least-squares solution of the same values, iterated from the true
    // coordinates, to a hundredth of a mm.
    ASSERT_EQ(static_cast<size_t>(readPlane.m_nPoint), truth.size());
    std::vector<double> X0, Y0;
    for (const std::string& name : readPlane.m_strNames) {
        ASSERT_TRUE(truth.count(name)) << name;
        X0.push_back(truth[name].first);
        Y0.push_back(truth[name].second);
    }
    const planetest::DenseResult dense = planetest::DenseAdjust(readPlane, X0, Y0);
    ASSERT_TRUE(dense.ok);
    for (int p = 0; p < readPlane.m_nPoint; ++p) {
        const std::string& name = readPlane.m_strNames[p];
        EXPECT_NEAR(readPlane.m_dX[p], truth[name].first, 0.02) << name;
        EXPECT_NEAR(readPlane.m_dY[p], truth[name].second, 0.02) << name;
        EXPECT_NEAR(readPlane.m_dX[p], dense.X[p], 1e-5) << name;
        EXPECT_NEAR(readPlane.m_dY[p], dense.Y[p], 1e-5) << name;
    }
    for (const char* ext : {".ou2", ".cor", ".map"})
        EXPECT_TRUE(fs::exists(dir / (std::string("plane") + ext))) << ext;
    readPlane = CRead();
}

}  // namespace
