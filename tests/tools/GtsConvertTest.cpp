// The GTS conversion: face-left and face-right readings averaged (across
// 0°/360° too), targets met again, targets and readings out of place, the
// output names, and a synthesised network that adjusts back to the truth.
#include <gtest/gtest.h>

#include <cmath>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "vemowin/tools/convert/GtsConvert.h"

using vemo::ConvertGtsFiles;
using vemo::SilentProgress;

namespace {

class GtsConvert : public ConvertTest {
protected:
    std::vector<std::string> Convert(const std::string& text, const std::string& name = "out") {
        vemo::RawConvertRequest request;
        request.folder = folder.Dir().string();
        request.outputName = name;
        request.files = {Write("raw.dat", text)};
        return ConvertGtsFiles(SilentProgress(), request);
    }
    // The observation lines of an output (the comment block dropped).
    std::vector<std::string> Body(const std::string& name) const {
        auto lines = Lines(name);
        return {lines.begin() + 5, lines.end()};
    }
};

vemo::CGtsTarget Target(std::vector<vemo::GtsObservation> observations) {
    return vemo::CGtsTarget{"T", 1.5, std::move(observations)};
}

}  // namespace

TEST(GtsReduce, FacesAreAveragedAcrossZero) {
    vemo::GtsReduced r;
    // The two faces of one pointing: 359°59′58″ and 180°00′02″ give 0°.
    ASSERT_TRUE(
        vemo::ReduceGtsTarget(Target({{359.5958, 88.0, 100.0}, {180.0002, 272.0, 100.2}}), r));
    EXPECT_NEAR(std::fmod(r.direction + 180.0, 360.0) - 180.0, 0.0, 1e-9);
    EXPECT_NEAR(r.verticalAngle, 2.0, 1e-9);
    EXPECT_NEAR(r.slope, 100.1, 1e-9);
    // Two face-left rounds either side of 0° average to 0°.
    ASSERT_TRUE(vemo::ReduceGtsTarget(Target({{359.5950, 90, 50}, {0.0010, 90, 50}}), r));
    EXPECT_NEAR(std::fmod(r.direction + 180.0, 360.0) - 180.0, 0.0, 1e-9);
    // Face right alone is turned through 180°; its vertical angle is z − 270°.
    ASSERT_TRUE(vemo::ReduceGtsTarget(Target({{200.3000, 265.0, 10}}), r));
    EXPECT_NEAR(r.direction, 20.5, 1e-9);
    EXPECT_NEAR(r.verticalAngle, -5.0, 1e-9);
    EXPECT_FALSE(vemo::ReduceGtsTarget(Target({}), r));
}

TEST_F(GtsConvert, SynthesisedNetworkAdjustsBackToTheTruth) {
    const rawnet::Network net = rawnet::SmallNetwork();
    const auto shown = Convert(rawnet::MakeGts(net), "NET.TXT");
    ASSERT_EQ(shown, (std::vector<std::string>{PathOf("NET.in2"), PathOf("NET.in1")}))
        << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("转换文件'" + shown[0] + "'和'" + shown[1] +
                                    "'已形成\n请编辑加入起算高程点数据"));
    EXPECT_EQ(platform.messages.back().caption, "TOPCON文件格式转换");
    EXPECT_EQ(Lines("NET.in2")[1], "//     请用已知起算数据替换该注释内容      ");
    EXPECT_EQ(Lines("NET.in1")[1], "//     请用已知起高程数据替换该注释内容      ");
    // Angles of 10⁻⁴ arc seconds, distances of 0.1 mm; the output keeps
    // 1 mm and 0.1 mm.
    rawnet::ExpectTruth(net, rawnet::AdjustPlane(shown[0], net),
                        rawnet::AdjustLevel(shown[1], net.points[0]), 0.002);
}

TEST_F(GtsConvert, StationsTargetsAndReadings) {
    const std::string text =
        "SD,1,2,3\n"  // before the first station: passed over
        "STN,A,1.450,X\n"
        "SS,B,1.500,P\n"
        "SD,45.3000,90.0000,100.000\n"
        "SS,C,1.200,P\n"
        "SD,10.0000,88.0000,50.000\n"
        "SD,190.0000,272.0000,50.000\n"
        "SS,b,1.500,P\n"  // B again: its readings join the first
        "SD,45.3000,90.0000,100.000\n"
        "SS,D,1.0,P\n"  // a target without readings
        "STN,E,1.0,X\n"
        "SS,F,1.0,P\n"
        "SD,1,2\n"  // too few fields: passed over
        "STN,G,1.0,X\n";
    ASSERT_EQ(Convert(text).size(), 2u) << platform.MessageLog();
    EXPECT_EQ(Body("out.in2"), (std::vector<std::string>{"A", "B, L, 45.30000", "B, S, 100.000",
                                                         "C, L, 10.00000", "C, S, 49.970"}));
    EXPECT_EQ(Body("out.in1"),
              (std::vector<std::string>{"A, B, -0.0500, 0.100", "A, C, 1.9950, 0.050"}));
    EXPECT_TRUE(platform.HasMessage("测站A的目标D没有观测值")) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("测站E的目标F没有观测值"));
}

TEST_F(GtsConvert, BadInputIsReportedAndWritesNothing) {
    EXPECT_TRUE(Convert("STN,A,1.45,X\nSD,45.3,90,100\nSS,B,1.5,P\n", "obs").empty());
    EXPECT_TRUE(platform.HasMessage("raw.dat'第2行数据错误!")) << platform.MessageLog();
    EXPECT_TRUE(Convert("STN,A,1.45,X\nSS,B,1.5,P\nSD,45.3,x,100\n", "value").empty());
    EXPECT_TRUE(platform.HasMessage("raw.dat'第3行数据错误!"));
    EXPECT_TRUE(Convert("STN,A,1.45,X\nSS,B,1.5,P\n", "none").empty());
    EXPECT_TRUE(platform.HasMessage("所选文件中没有可转换的观测值!"));
    for (const char* name : {"obs", "value", "none"}) {
        EXPECT_FALSE(Exists(std::string(name) + ".in2")) << name;
        EXPECT_FALSE(Exists(std::string(name) + ".in1")) << name;
    }
    platform.messages.clear();
    EXPECT_TRUE(Convert("STN,A,1.45,X\n", "").empty());
    EXPECT_TRUE(platform.HasMessage("转换后的IN2文件名不能为空!"));
    vemo::RawConvertRequest request;
    request.outputName = "x";
    EXPECT_TRUE(ConvertGtsFiles(SilentProgress(), request).empty());
    EXPECT_TRUE(platform.HasMessage("没有选择GTS原始观测值文件\n请选择原始文件后再转换!"));
}

TEST(GtsOutputBase, DropsTheExtensionOfTheFileNameOnly) {
    EXPECT_EQ(vemo::GtsOutputBase("/d/", "NET.TXT"), "/d/NET");
    EXPECT_EQ(vemo::GtsOutputBase("/d/", "net"), "/d/net");
    EXPECT_EQ(vemo::GtsOutputBase("/d/", "a.b.c"), "/d/a.b");
    EXPECT_EQ(vemo::GtsOutputBase("/d/", "sub.dir/net"), "/d/sub.dir/net");
}
