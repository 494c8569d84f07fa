// The plane-height field-book conversion (.PG0 → .in2 and .in1): the raw
// record reader, the station tables, the writing rules, the files a
// synthesised network converts to (which adjust back to the truth), and
// bad raw files.
#include <gtest/gtest.h>

#include <cmath>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "platform/TextFormat.h"
#include "vemowin/tools/convert/FieldBookConvert.h"
#include "vemowin/tools/convert/SlopeReduction.h"

using rawnet::RawLine;
using vemo::ConvertFieldBookData;
using vemo::SilentProgress;

namespace {

// The 14 header lines: instrument class 2, refraction k, no constants.
std::string Header(double k = 0.0) {
    std::string text = RawLine('0', "HEAD", 2, 0, k);
    for (int line = 2; line <= 14; ++line) text += RawLine('0', "H", 0, 0, 0);
    return text;
}

// Height difference of a level sight over distance D (k = 0) plus i − v.
std::string LevelRise(double D, double i, double v) {
    return vemo::FormatText("%.4f", D * D / (2 * vemo::kFieldBookEarthRadius) + i - v);
}

using FieldBookConvert = ConvertTest;

}  // namespace

TEST(FieldBookRecord, ReadsTheLinkProgramsLinesAndRefusesOthers) {
    vemo::FieldBookRecord r;
    ASSERT_TRUE(vemo::ParseFieldBookRecord("@,      A1,     1.00000,     2.00000,     3.00000", r));
    EXPECT_EQ(r.code, '@');
    EXPECT_EQ(r.name, "A1");
    EXPECT_EQ(r.value1, 1.0);
    EXPECT_EQ(r.value2, 2.0);
    EXPECT_EQ(r.value3, 3.0);
    ASSERT_TRUE(vemo::ParseFieldBookRecord("-,  测站1,  -12.50000,   0.00000,  90.00000", r));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.name, "测站1");
    EXPECT_EQ(r.value1, -12.5);
    for (const char* bad :
         {"", "-,A,1,2", "-,A,1,2,3,4", "-,A,1,x,3", "-,A,1,2,", " ,A,1,2,3", "\x01\x02,\xff,,,"})
        EXPECT_FALSE(vemo::ParseFieldBookRecord(bad, r)) << bad;
}

TEST(FieldBookRecord, PackedPressureAndTemperature) {
    struct Case {
        double packed;
        float pressure, temperature;
    } cases[] = {{1013.2153, 1013.2f, 15.3f},
                 {9000 + 1008.4052, 1008.4f, -5.2f},
                 {760.0, 760.0f, 0.0f},
                 {9000.0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        float p = 0, t = 0;
        vemo::UnpackPressureTemperature(c.packed, p, t);
        EXPECT_NEAR(p, c.pressure, 1e-3) << c.packed;
        EXPECT_NEAR(t, c.temperature, 1e-3) << c.packed;
    }
}

// The instrument class is the whole part of the header's first value: 2, 3
// and 4 have their direction sigmas, any other class is its own sigma, even
// one far outside the int range.
TEST(FieldBookConstants, TheInstrumentClassGivesTheDirectionSigma) {
    const struct {
        double written, sigma;
    } cases[] = {{2, 1.0}, {2.9, 1.0}, {3, 1.8}, {4, 2.5}, {5, 5.0}, {3333333330, 3333333330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::vector<vemo::FieldBookRecord> header(14);
        header[0].value1 = c.written;
        EXPECT_EQ(vemo::ReadFieldBookConstants(header).directionSigma, c.sigma);
    }
}

TEST_F(FieldBookConvert, SynthesisedNetworkAdjustsBackToTheTruth) {
    const rawnet::Network net = rawnet::SmallNetwork();
    rawnet::Constants c;
    c.c0 = 3.0, c.s = 2.5, c.K = 279.7, c.F = 2904.0, c.k = 0.14;
    c.pressure = 1013.2, c.temperature = 15.3;
    const std::string raw = Write("net.PG0", rawnet::MakePg0(net, c));
    const std::string base = PathOf("out");
    const auto shown = ConvertFieldBookData(SilentProgress(), raw, base, 2.0, 2.0);
    ASSERT_EQ(shown, (std::vector<std::string>{base + ".in2", base + ".in1"}))
        << platform.MessageLog();
    EXPECT_EQ(Lines("out.in2").front(), "0.71,2.000000,2.000000");
    EXPECT_TRUE(platform.HasMessage("平面观测值文件" + base + ".in2\n已形成"));
    EXPECT_TRUE(platform.HasMessage("高程观测值文件" + base + ".in1\n已形成"));

    // Directions, zenith angles and distances carry 10⁻⁵ degrees and metres
    // of rounding, height differences 0.1 mm.
    rawnet::ExpectTruth(net, rawnet::AdjustPlane(shown[0], net),
                        rawnet::AdjustLevel(shown[1], net.points[0]), 0.001);
}

TEST_F(FieldBookConvert, StationTablesFollowTheWritingRules) {
    std::string raw = Header();
    // S1: two direction groups (the second, typed in lower case, updates B
    // and adds C), distances to B, C and D, zenith angles of 270° and 5°.
    raw += RawLine('@', "S1", 0, 40002, 0) + RawLine('-', "A", 0, 0, 0) +
           RawLine('-', "B", 30.5, 0, 0);
    raw += RawLine('@', "S1", 0, 50004, 0) + RawLine('-', "A", 1013.2153, 50, 0) +
           RawLine('-', "B", 1013.2153, 200, 0) + RawLine('-', "C", 1013.2153, 120, 0) +
           RawLine('-', "D", 1013.2153, 150, 0);
    // S2 begins here but comes after S1, whose groups run on below.
    raw += RawLine('@', "S2", 0, 40001, 0) + RawLine('-', "A", 0, 0, 0);
    raw += RawLine('@', "S2", 0, 50001, 0) + RawLine('-', "A", 1013.2153, 100, 0);
    raw += RawLine('@', "s1", 0, 40002, 0) + RawLine('-', "C", 10.25, 0, 0) +
           RawLine('-', "B", 31.0, 0, 0);
    raw += RawLine('@', "S1", 1.4, 60002, 0) + RawLine('-', "B", 1.5, 0, 270.0) +
           RawLine('-', "A", 1.6, 0, 5.0);
    // A header followed by no observation does not start a station.
    raw += RawLine('@', "S3", 0, 40001, 0) + RawLine('!', "S3", 0, 10101, 0);
    // The last line has no line end.
    raw += RawLine('@', "S4", 0, 50001, 0) + RawLine('-', "A", 1013.2153, 80, 0);
    raw.pop_back();
    const std::string base = PathOf("rules");
    ASSERT_EQ(ConvertFieldBookData(SilentProgress(), Write("rules.PG0", raw), base, 0, 0).size(),
              2u)
        << platform.MessageLog();
    EXPECT_EQ(
        Lines("rules.in2"),
        (std::vector<std::string>{"0.71,0.000000,0.000000", "S1", "A,L,0.00000", "A,S,50.0000",
                                  "C,L,10.15000", "C,S,120.0000", "B,L,31.00000", "B,S,200.0000",
                                  "D,S,150.0000", "S2", "A,S,100.0000", "S4", "A,S,80.0000"}));
    // Without a zenith target a distance is level with target height 0.
    EXPECT_EQ(Lines("rules.in1"),
              (std::vector<std::string>{"S1,A," + LevelRise(50, 1.4, 1.6) + ",0.050",
                                        "S1,C," + LevelRise(120, 1.4, 0) + ",0.120",
                                        "S1,B," + LevelRise(200, 1.4, 1.5) + ",0.200",
                                        "S1,D," + LevelRise(150, 1.4, 0) + ",0.150",
                                        "S2,A," + LevelRise(100, 0, 0) + ",0.100",
                                        "S4,A," + LevelRise(80, 0, 0) + ",0.080"}));
}

TEST_F(FieldBookConvert, LaterZenithGroupsReferTargetHeightsToTheFirstInstrumentHeight) {
    // The second group is read with the instrument 0.2 m higher: its target
    // height counts 0.2 m less against the first group's instrument height.
    std::string raw = Header() + RawLine('@', "S", 0, 50001, 0) + RawLine('-', "T", 760, 100, 0) +
                      RawLine('@', "S", 1.5, 60001, 0) + RawLine('-', "U", 1.0, 0, 90) +
                      RawLine('@', "S", 1.7, 60001, 0) + RawLine('-', "T", 1.9, 0, 90);
    ASSERT_EQ(ConvertFieldBookData(SilentProgress(), Write("z.PG0", raw), PathOf("z"), 0, 0).size(),
              2u);
    EXPECT_EQ(Lines("z.in1"),
              (std::vector<std::string>{"S,T," + LevelRise(100, 1.7, 1.9) + ",0.100"}));
}

TEST_F(FieldBookConvert, BadRawFilesAreReportedAndWriteNothing) {
    const std::string good =
        Header() + RawLine('@', "S", 0, 50001, 0) + RawLine('-', "T", 760, 100, 0);
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"short", Header().substr(0, 200), "文件头不完整"},
        {"commas", good + "-,T,1,2\n", "读观测值文件第17行错误!"},
        {"empty", Header() + "\n" + good.substr(Header().size()), "读观测值文件第15行错误!"},
        {"garbled", good + "-,T,1.2.3,4,5\n", "读观测值文件第17行错误!"},
        {"binary", std::string("\x00\x01\xff\xfe,\x80,,,\n", 10) + good, "读观测值文件第1行错误!"},
        {"nothing", Header() + RawLine('@', "S", 0, 60001, 0) + RawLine('-', "T", 1, 0, 90),
         "没有可转换的观测值"},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        const std::string raw = Write(c.name + ".PG0", c.text);
        EXPECT_TRUE(ConvertFieldBookData(SilentProgress(), raw, PathOf(c.name), 0, 0).empty());
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.name << ": " << platform.MessageLog();
        EXPECT_FALSE(Exists(c.name + ".in2")) << c.name;
        EXPECT_FALSE(Exists(c.name + ".in1")) << c.name;
    }
    platform.messages.clear();
    EXPECT_TRUE(
        ConvertFieldBookData(SilentProgress(), PathOf("none.PG0"), PathOf("none"), 0, 0).empty());
    EXPECT_TRUE(platform.HasMessage("文件：" + PathOf("none.PG0") + "不存在!"));

    // An output folder that does not exist: the file is named.
    platform.messages.clear();
    const std::string raw = Write("good.PG0", good);
    EXPECT_TRUE(ConvertFieldBookData(SilentProgress(), raw, PathOf("no/such/out"), 0, 0).empty());
    EXPECT_TRUE(platform.HasMessage(PathOf("no/such/out") + ".in2")) << platform.MessageLog();
}

TEST_F(FieldBookConvert, ALevellingFileWithoutLinesLeavesAnExistingOneAlone) {
    // Only distances below 0.1 m: the station has a distance table, nothing
    // to write to either file but its name.
    const std::string raw = Header() + RawLine('@', "S", 0, 40002, 0) + RawLine('-', "A", 0, 0, 0) +
                            RawLine('-', "B", 45, 0, 0);
    Write("keep.in1", "A 10.0\n");
    const auto shown =
        ConvertFieldBookData(SilentProgress(), Write("keep.PG0", raw), PathOf("keep"), 0, 0);
    EXPECT_EQ(shown, std::vector<std::string>{PathOf("keep.in2")});
    EXPECT_EQ(Lines("keep.in1"), std::vector<std::string>{"A 10.0"});
    EXPECT_FALSE(platform.HasMessage("高程观测值文件"));
}
