// Field books that showed faults of the approximation: a ray from a
// computed station meeting its circle twice, points seen by one direction
// beside one that can be placed, and a sparse network that an earlier
// build placed and a later one refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

struct Truth {
    double x, y;  // metres
};

struct FieldBookCase {
    const char* file;  // in the fixtures, without .IN2
    int result;
    std::string message;                 // the one message box, if any
    std::string list;                    // the list dialog, if any
    std::map<std::string, Truth> truth;  // where the placed points are, within 5 cm
};
void PrintTo(const FieldBookCase& c, std::ostream* out) {
    *out << c.file;
}

class FieldBook : public testing::TestWithParam<FieldBookCase> {};

TEST_P(FieldBook, IsPlacedOrRefusedAsItShouldBe) {
    const FieldBookCase& c = GetParam();
    vemo::FakePlatform platform;
    ScopedDataFolder folder(c.file);
    const fs::path in2 = folder.Dir() / (std::string(c.file) + ".IN2");
    fs::copy_file(std::string(VEMO_FIXTURES) + "/" + c.file + ".IN2", in2);
    CRead record;
    ASSERT_TRUE(record.SelectDataFile(in2.c_str()));
    ASSERT_TRUE(record.ReadData()) << platform.MessageLog();
    SetPathAndReaddataObject(folder.Dir().string() + "/", c.file, &record);
    EXPECT_EQ(CalculateApproximateXY(true), c.result) << platform.MessageLog();
    if (c.message.empty()) {
        EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    } else {
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text, c.message);
    }
    if (c.list.empty()) {
        EXPECT_TRUE(platform.listDialogs.empty()) << platform.listDialogs[0].text;
    } else {
        ASSERT_EQ(platform.listDialogs.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.listDialogs[0].text, c.list);
    }
    for (int i = 0; i < record.m_nPoint; ++i) {
        const auto truth = c.truth.find(record.m_strNames[i]);
        if (truth == c.truth.end()) continue;
        EXPECT_NEAR(record.m_dX[i], truth->second.x, 0.05) << record.m_strNames[i];
        EXPECT_NEAR(record.m_dY[i], truth->second.y, 0.05) << record.m_strNames[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, FieldBook,
    testing::Values(
        // QC1: a direction from C1, itself computed from K1 and K2, and a
        // distance from K1. The ray meets the circle twice ahead of C1,
        // 611 m apart, and both places fit every observation.
        FieldBookCase{"raycircle",
                      0,
                      "点QC1的近似坐标可能有镜像解,\n请在文件raycircle.XY0中给出它的近似坐标!",
                      "",
                      {}},
        // K1, oriented on K2, sees A and C by one direction each and B by a
        // direction and a distance: B is placed, A and C are named.
        FieldBookCase{"onedirection", 0, "", "计算以下点的近似坐标失败\n点名:A\n点名:C\n", {}},
        // Twenty new points about two known ones, partly reached only
        // through local frames; the build before this placing refused it,
        // naming P8.
        FieldBookCase{
            "sparse",
            -1,
            "",
            "",
            {{"P1", {3400272.1185, 500310.6248}},  {"P2", {3400122.3456, 500054.7217}},
             {"P3", {3400387.7778, 500718.0864}},  {"P4", {3400189.4507, 500762.1150}},
             {"P5", {3400611.6547, 500032.7113}},  {"P6", {3400814.4780, 500223.5049}},
             {"P7", {3400543.2725, 500513.7218}},  {"P8", {3400333.2158, 500318.1983}},
             {"P9", {3400449.3756, 500558.8616}},  {"P10", {3400639.9626, 500609.6239}},
             {"P11", {3400385.7387, 500222.9842}}, {"P12", {3400137.0216, 500680.4947}},
             {"P13", {3400147.4141, 500290.6939}}, {"P14", {3400518.7130, 500036.5976}},
             {"P15", {3400442.3578, 500362.2841}}, {"P16", {3400203.0667, 500350.1941}},
             {"P17", {3400033.7956, 500007.7707}}, {"P18", {3400529.2446, 500263.2410}},
             {"P19", {3400644.5869, 500296.3231}}, {"P20", {3400724.7238, 500321.8791}}}}),
    [](const testing::TestParamInfo<FieldBookCase>& info) { return std::string(info.param.file); });

}  // namespace
