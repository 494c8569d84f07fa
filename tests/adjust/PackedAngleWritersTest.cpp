// An azimuth just below a whole degree (29°59'59.9982") through the plane
// command: every packed angle the report and the graph file print near it
// must read back as that angle, never 40' off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"

namespace fs = std::filesystem;

namespace {

constexpr double kAzimuthDegrees = 29.9999995;

// Every number in the file printed as a packed angle beside the azimuth
// (between 29.59 and 30.01): each must read back as the azimuth within the
// printed resolution, with real minutes. Returns how many there were.
int CheckPackedAnglesNearTheAzimuth(const std::string& path) {
    std::vector<std::string> lines;
    vemo::ReadTextLines(path, lines);
    int found = 0;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            char* end = nullptr;
            const double value = std::strtod(word.c_str(), &end);
            if (*end != '\0' || value < 29.59 || value > 30.01) continue;
            ++found;
            const size_t point = word.find('.');
            EXPECT_LT(std::stoi(word.substr(point + 1, 2)), 60) << line;
            // Six printed decimals of D.MMSS: a hundredth of an arc second.
            EXPECT_NEAR(DmsToDegree(value), kAzimuthDegrees, 0.01 / 3600) << line;
        }
    }
    return found;
}

TEST(PackedAngleWriters, AnAzimuthJustBelowAWholeDegreeReadsBackFromTheReportAndGraphFile) {
    ScopedDataFolder folder("belowdegree");
    ScopedXdgFolders xdg{folder.Dir()};
    vemo::FakePlatform platform;
    vemo::AppSettings().m_nAngleUnitType = 1;
    const fs::path in2 = folder.Dir() / "belowdegree.IN2";
    fs::copy_file(std::string(VEMO_FIXTURES) + "/belowdegree.IN2", in2);
    platform.dialogPaths = {in2.string()};
    ASSERT_EQ(RunPlaneAdjustment(vemo::SilentProgress()), folder.Path(".ou2"))
        << platform.MessageLog();
    EXPECT_GT(CheckPackedAnglesNearTheAzimuth(folder.Path(".ou2")), 0);
    EXPECT_GT(CheckPackedAnglesNearTheAzimuth(folder.Path(".map")), 0);
}

}  // namespace
