#include <gtest/gtest.h>

#include <filesystem>

#include "platform/IniProfile.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {
std::string ProfilePath(const char* name) {
    std::string dir = fs::temp_directory_path() / ("vemo-profile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = dir + "/" + name;
    fs::remove(path);
    return path;
}
}  // namespace

TEST(IniProfile, KeepsNamesWithBlanksReadable) {
    std::string path = ProfilePath("a.ini");
    {
        CIniProfile p(path);
        EXPECT_EQ(p.GetProfileString("Adjust Option", "Iteration Limit", "10.0"), "10.0");
        EXPECT_TRUE(p.WriteProfileString("Adjust Option", "Iteration Limit", "5.00"));
        EXPECT_TRUE(p.WriteProfileInt("Units Section", "Angle Unit Type", 2));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines[0], "[Adjust Option]");
    EXPECT_EQ(lines[1], "Iteration Limit=5.00");
    CIniProfile again(path);
    EXPECT_EQ(again.GetProfileInt("Units Section", "Angle Unit Type", 1), 2);
    EXPECT_EQ(again.GetProfileInt("Units Section", "Missing", 7), 7);
}

TEST(Settings, FirstStartDefaultsAndSavedFormats) {
    std::string path = ProfilePath("b.ini");
    CIniProfile p(path);
    CVemowinSettings s;
    std::string dataPath;
    s.LoadOptions(p, "/work/here/", dataPath);
    EXPECT_FLOAT_EQ(s.m_fIterationLimit, 10.0f);
    EXPECT_EQ(s.m_nDistanceWeightType, 1);
    EXPECT_EQ(s.m_bUseDistanceIntersect, 1);
    EXPECT_DOUBLE_EQ(s.m_dLongHalfAxis, 6378245.0);
    EXPECT_NEAR(s.m_dShortHalfAxis, (1 - 1 / 298.3) * 6378245.0, 1e-9);
    EXPECT_EQ(dataPath, "/work/here/");
    s.SaveOptions(p, dataPath);
    CIniProfile saved(path);
    EXPECT_EQ(saved.GetProfileString("Adjust Option", "Iteration Limit", ""), "10.00");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Short Half-Axie Scale", ""),
              "298.30000000");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Long Half-Axie", ""), "6378245.000");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Center Longitude", ""), "111.000000");
    EXPECT_EQ(saved.GetProfileString("Variance And Blunder Option", "Blunder Scale", ""), "4.00");
}

TEST(Settings, WgsFlatteningAndNonNumericLimit) {
    std::string path = ProfilePath("c.ini");
    CIniProfile p(path);
    p.WriteProfileString("Coordinates System", "Long Half-Axie", "6378137.0");
    p.WriteProfileString("Coordinates System", "Short Half-Axie Scale", "298.2572235630");
    p.WriteProfileString("Adjust Option", "Iteration Limit", "abc");
    CVemowinSettings s;
    std::string dataPath;
    s.LoadOptions(p, "/", dataPath);
    EXPECT_FLOAT_EQ(s.m_fIterationLimit, 0.0f);
    EXPECT_DOUBLE_EQ(s.EffectiveIterationLimit(), 0.1);
    s.SaveOptions(p, dataPath);
    EXPECT_EQ(CIniProfile(path).GetProfileString("Coordinates System", "Short Half-Axie Scale", ""),
              "298.25722356");
}
