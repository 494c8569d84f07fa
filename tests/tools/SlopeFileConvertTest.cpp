// The slope-distance reduction of .SV files: headers, known points with
// their markers, stations and observations, the pressure unit applied to
// every station alike, and a synthesised network that adjusts back to the
// truth.
#include <gtest/gtest.h>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "platform/TextFormat.h"
#include "vemowin/tools/convert/SlopeFileConvert.h"

using vemo::ReduceSlopeDistances;
using vemo::SilentProgress;

namespace {

using SlopeFileConvert = ConvertTest;

// Headers without constants on a flat earth, pressure in millibars.
const char* kFlatHeaders = "1.0,2.0,2.0\n0 0 0\n0 0 0\n1e15 mb\n";

}  // namespace

TEST_F(SlopeFileConvert, SynthesisedNetworkAdjustsBackToTheTruth) {
    const rawnet::Network net = rawnet::SmallNetwork();
    rawnet::Constants c;
    // Non-zero constants give the corrections something to take out; with zeros, a skipped
    // correction could go unnoticed.
    c.c0 = -2.0, c.s = 3.0, c.q = 15.0, c.K = 279.7, c.F = 3.9, c.k = 0.13;
    c.pressure = 745.0, c.temperature = 22.5;  // mmHg, as the correction takes it
    for (const char* unit : {"mb", "MB", "mmHg"}) {
        // Each pass uses the same file names and expects the same text, so a message from the pass
        // before would satisfy the check.
        platform.messages.clear();
        const std::string raw = Write("net.SV", rawnet::MakeSv(net, c, unit));
        const auto shown = ReduceSlopeDistances(SilentProgress(), raw);
        ASSERT_EQ(shown, (std::vector<std::string>{PathOf("net.in2"), PathOf("net.in1")}))
            << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage("平面观测值文件" + shown[0] + "\n高程观测值文件" +
                                        shown[1] + "\n已形成!"));
        const auto in2 = Lines("net.in2");
        EXPECT_EQ(in2[1].substr(0, 4), "K1, ");
        // The adjustment gets the known points from the file itself.
        rawnet::ExpectTruth(net, rawnet::AdjustPlane(shown[0], rawnet::Network{{}, 0, {}}),
                            rawnet::AdjustLevel(shown[1], net.points[0]), 0.001);
    }
}

TEST_F(SlopeFileConvert, KnownPointMarkersStationsAndObservationTypes) {
    // Known points may be partly known. Letters in place of coordinates leave B with a height
    // only, and H in place of the height leaves C with coordinates only. The input also mixes
    // blanks with commas, upper with lower case, and puts a blank after S2.
    const std::string text = std::string(kFlatHeaders) +
                             "A 1000 2000 50\n"
                             "b x y 60.5\n"
                             "C 3000 4000 H\n"
                             "S1\n1.5 20 1000\n"
                             "A l 0.0000\n"
                             "B L 45.3000\n"
                             "C a 120.1530\n"
                             "B S 100.0 90.0000 1.5\n"
                             "S2 \n1.6,20,1000\n"
                             "A,s,200.0,60.0000,1.6\n";
    ASSERT_EQ(ReduceSlopeDistances(SilentProgress(), Write("k.SV", text)).size(), 2u)
        << platform.MessageLog();
    // B is missing among the known points because it has no coordinates. The slope distance 200 at
    // zenith angle 60° becomes 200 · sin 60° = 173.2051.
    EXPECT_EQ(Lines("k.in2"),
              (std::vector<std::string>{"1.000000,2.000000,2.000000", "A, 1000.000000, 2000.000000",
                                        "C, 3000.000000, 4000.000000", "S1", "A,L,0.000000",
                                        "B,L,45.300000", "C,A,120.153000", "B,S,100.0000", "S2",
                                        "A,S,173.2051"}));
    // Here C is missing, having no height. From S2 to A the rise is 200 · cos 60° = 100, as
    // instrument and target height are both 1.6 and cancel. The last column is the horizontal
    // distance in kilometres, 0.17321.
    EXPECT_EQ(Lines("k.in1"),
              (std::vector<std::string>{"A, 50.000000", "B, 60.500000", "S1,B,0.00000,0.10000",
                                        "S2,A,100.00000,0.17321"}));
}

TEST_F(SlopeFileConvert, EveryStationsPressureIsConvertedFromMillibars) {
    // With K = 0 and F = 10⁴ the correction is −p/(1 + 0.00366·t) ppm: the
    // distance shows which pressure the reduction was given.
    const std::string text =
        "1,2,2\n0 0 0\n0 10000 0\n1e15 Mb\n"
        "S1\n0 0 1000\nT S 1000 90 0\n"
        "S2\n0 0 1000\nT S 1000 90 0\n";
    ASSERT_EQ(ReduceSlopeDistances(SilentProgress(), Write("p.SV", text)).size(), 2u);
    const std::string expected =
        vemo::FormatText("T,S,%.4f", 1000.0 * (1 - 1000 * 0.7502438292445045 * 1e-6));
    const auto in2 = Lines("p.in2");
    EXPECT_EQ(in2[2], expected);
    EXPECT_EQ(in2[4], expected);
}

TEST_F(SlopeFileConvert, BadFilesAreReportedAndWriteNothing) {
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"header", "1,2,2\n0 0\n0 0 0\n1e15 mb\nS\n0 0 0\nT S 1 90 0\n", "第2行数据格式错!"},
        {"radius", "1,2,2\n0 0 0\n0 0 0\n\n0 mb\nS\n0 0 0\nT S 1 90 0\n", "第5行数据格式错!"},
        {"short", std::string(kFlatHeaders) + "S\n1.5 20\nT S 1 90 0\n", "第6行数据格式错!"},
        {"obs", std::string(kFlatHeaders) + "S\n1.5 20 1000\nT S 100 90\n", "第7行数据格式错!"},
        {"value", std::string(kFlatHeaders) + "S\n1.5 20 1000\nT L 1x\n", "第7行数据格式错!"},
        {"known", std::string(kFlatHeaders) + "A 10 Q 5\nS\n1 1 1\nT L 0\n", "第5行数据格式错!"},
        {"cut", std::string(kFlatHeaders) + "S\n", "第6行数据格式错!"},
        {"empty", "", "第1行数据格式错!"},
        {"nothing", std::string(kFlatHeaders) + "A 1 2 3\n", "没有可转换的观测值"},
    };
    for (const Case& c : cases) {
        // Several cases expect the same line number, so messages must not carry over from one to
        // the next.
        platform.messages.clear();
        EXPECT_TRUE(ReduceSlopeDistances(SilentProgress(), Write(c.name + ".SV", c.text)).empty());
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.name << ": " << platform.MessageLog();
        EXPECT_FALSE(Exists(c.name + ".in2")) << c.name;
        // Both outputs have to be absent, since a plane file without its level file would look
        // like a finished conversion.
        EXPECT_FALSE(Exists(c.name + ".in1")) << c.name;
    }
    platform.messages.clear();
    EXPECT_TRUE(ReduceSlopeDistances(SilentProgress(), PathOf("none.SV")).empty());
    EXPECT_TRUE(platform.HasMessage("打开文件：" + PathOf("none.SV") + "出错！"));
}
