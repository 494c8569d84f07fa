// Blunder location on a connecting traverse, run as the menu command runs it
// on .IN2 files synthesised here from true coordinates: exact observations,
// then one planted blunder in an angle or a side, and files that are no
// connecting traverse at all.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    std::string name;
    double x, y;  // metres
};

double AzimuthOf(const Pt& from, const Pt& to) {
    double a = std::atan2(to.y - from.y, to.x - from.x);
    return a < 0 ? a + 2 * kPi : a;
}

// Radians as packed D.MMSS with ten-thousandths of a second.
std::string Dms(double radians) {
    double seconds = std::round(radians * 180.0 / kPi * 3600.0 * 1e4) / 1e4;
    const int d = static_cast<int>(seconds / 3600.0);
    seconds -= d * 3600.0;
    const int m = static_cast<int>(seconds / 60.0);
    seconds -= m * 60.0;
    const long s = std::lround(seconds * 1e4);  // ss.ssss as six digits
    return vemo::FormatText("%d.%02d%06ld", d, m, s);
}

// A connecting traverse A-B-P1-...-C-D: B and C are stations, A and D give
// the orientation. Sides zig-zag so that no two are parallel.
struct Traverse {
    Pt A{"A", 1000.0, 1000.0}, D{"D", 0, 0};
    std::vector<Pt> stations;               // B, P1.., C
    std::vector<double> angleErrorSeconds;  // per station
    std::vector<double> sideErrorMetres;    // per side
    std::vector<bool> backObserved;         // per side: also measured from its far end
    std::vector<double> backLengthError;    // per side, metres, on the far end's length

    explicit Traverse(double endAzimuth = 0.9) {
        stations = {{"B", 1500.0, 1200.0},
                    {"P1", 1650.0, 1480.0},
                    {"P2", 1590.0, 1800.0},
                    {"P3", 1820.0, 2050.0},
                    {"C", 1790.0, 2400.0}};
        const Pt& c = stations.back();
        D = {"D", c.x + 800.0 * std::cos(endAzimuth), c.y + 800.0 * std::sin(endAzimuth)};
        angleErrorSeconds.assign(stations.size(), 0.0);
        sideErrorMetres.assign(stations.size() - 1, 0.0);
        backObserved.assign(stations.size() - 1, false);
        backLengthError.assign(stations.size() - 1, 0.0);
    }

    const Pt& Before(size_t k) const { return k == 0 ? A : stations[k - 1]; }
    const Pt& After(size_t k) const { return k + 1 == stations.size() ? D : stations[k + 1]; }

    // Station lines in the given order of stations (indices).
    std::string Text(const std::vector<size_t>& order) const {
        std::string text = "1.0 2 2 1\n";
        for (const Pt& p : {A, stations.front(), stations.back(), D})
            text += vemo::FormatText("%s %.4f %.4f\n", p.name.c_str(), p.x, p.y);
        for (size_t k : order) {
            const Pt &s = stations[k], &back = Before(k), &next = After(k);
            double angle = AzimuthOf(s, next) - AzimuthOf(s, back) +
                           angleErrorSeconds[k] / 3600.0 * kPi / 180.0;
            if (angle < 0) angle += 2 * kPi;
            text += s.name + "\n";
            text += back.name + " L 0.0000\n";
            text += next.name + " L " + Dms(angle) + "\n";
            if (k + 1 < stations.size())
                text +=
                    vemo::FormatText("%s S %.4f\n", next.name.c_str(),
                                     std::hypot(next.x - s.x, next.y - s.y) + sideErrorMetres[k]);
            if (k > 0 && backObserved[k - 1])
                text += vemo::FormatText("%s S %.4f\n", back.name.c_str(),
                                         std::hypot(back.x - s.x, back.y - s.y) +
                                             sideErrorMetres[k - 1] + backLengthError[k - 1]);
        }
        return text;
    }
    std::string Text() const {
        std::vector<size_t> order;
        for (size_t k = 0; k < stations.size(); ++k) order.push_back(k);
        return Text(order);
    }
    double Length() const {
        double sum = 0;
        for (size_t k = 0; k + 1 < stations.size(); ++k)
            sum += std::hypot(stations[k + 1].x - stations[k].x, stations[k + 1].y - stations[k].y);
        return sum;
    }
};

class TraverseBlunderTest : public ::testing::Test {
protected:
    // Runs the command on the file text; the texts of the messages shown.
    std::vector<std::string> Run(const std::string& text) {
        const std::string path = (folder.Dir() / "trav.IN2").string();
        std::ofstream(path) << text;
        platform.messages.clear();
        platform.dialogPaths = {path};
        EXPECT_TRUE(RunTraverseBlunder(vemo::SilentProgress())) << platform.MessageLog();
        std::vector<std::string> texts;
        for (const auto& m : platform.messages) {
            EXPECT_EQ(m.caption, "VEMO-PLORIN");
            texts.push_back(m.text);
        }
        return texts;
    }

    ScopedDataFolder folder{"trav"};
    ScopedXdgFolders xdg{folder.Dir()};
    vemo::FakePlatform platform;
};

// The number after a label in the summary.
double Figure(const std::string& summary, const std::string& label) {
    size_t at = summary.find(label);
    EXPECT_NE(at, std::string::npos) << summary;
    return at == std::string::npos ? NAN : std::stod(summary.substr(at + label.size()));
}

TEST_F(TraverseBlunderTest, AnExactTraverseClosesAndHasNoBlunder) {
    Traverse t;
    const auto texts = Run(t.Text());
    ASSERT_EQ(texts.size(), 2u) << platform.MessageLog();
    EXPECT_NEAR(Figure(texts[0], "方位角闭合差 ="), 0.0, 0.05);
    EXPECT_NEAR(Figure(texts[0], "坐标闭合差DX ="), 0.0, 0.0005);
    EXPECT_NEAR(Figure(texts[0], "坐标闭合差DY ="), 0.0, 0.0005);
    EXPECT_NEAR(Figure(texts[0], "导线总长 = "), t.Length() / 1000.0, 0.0005);
    EXPECT_NEAR(Figure(texts[0], "平均边长 = "), t.Length() / 4.0, 0.0005);
    // A misclosure of nearly nothing gives the largest relative precision
    // printed, never a division by zero.
    EXPECT_GE(Figure(texts[0], "相对精度 1/"), 1000000.0);
    EXPECT_EQ(texts[1], "方位角闭合差合格\n\n边长闭合差合格\n\n该导线的观测值没有粗差!");
}

TEST_F(TraverseBlunderTest, AWrongAngleNamesItsStationEvenAtEitherEnd) {
    const char* names[] = {"B", "P1", "P2", "P3", "C"};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(names[k]);
        Traverse t;
        t.angleErrorSeconds[k] = 30.0;
        const auto texts = Run(t.Text());
        ASSERT_EQ(texts.size(), 2u) << platform.MessageLog();
        // Known minus computed: an angle 30″ too large turns the end 30″ too far.
        EXPECT_NEAR(Figure(texts[0], "方位角闭合差 ="), -30.0, 0.05);
        EXPECT_EQ(texts[1].rfind("方位角闭合差超限", 0), 0u) << texts[1];
        EXPECT_NE(texts[1].find(vemo::FormatText("测站 %s 的角度观测值为 ", names[k])),
                  std::string::npos)
            << texts[1];
        EXPECT_NE(texts[1].find("粗差可能为 30 秒\n\n须重测该站的方向和边长"), std::string::npos);
    }
}

TEST_F(TraverseBlunderTest, AWrongSideNamesThatSide) {
    const char* names[] = {"B", "P1", "P2", "P3", "C"};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        Traverse t;
        t.sideErrorMetres[k] = 0.2;
        const auto texts = Run(t.Text());
        ASSERT_EQ(texts.size(), 2u) << platform.MessageLog();
        EXPECT_NEAR(
            std::hypot(Figure(texts[0], "坐标闭合差DX ="), Figure(texts[0], "坐标闭合差DY =")), 0.2,
            0.001);
        // The length of one end is carried to the other: the side counts as
        // measured both ways.
        EXPECT_EQ(texts[1], vemo::FormatText(
                                "方位角闭合差合格\n\n边长闭合差超限\n\n测站 %s 至 %s "
                                "的往返边长(或与之平行的边)观测值可能都含有粗差，粗差为0.200米\n\n"
                                "须重测测站 %s 的方向和边长",
                                names[k], names[k + 1], names[k]));
    }
}

TEST_F(TraverseBlunderTest, AClosingAzimuthAcrossNorthGivesTheSmallMisclosure) {
    // D lies 10″ east of north from C; the computed end azimuth, 15″ short,
    // falls on the other side of north.
    Traverse t(10.0 / 3600.0 * kPi / 180.0);
    t.angleErrorSeconds[2] = -15.0;
    const auto texts = Run(t.Text());
    ASSERT_EQ(texts.size(), 2u) << platform.MessageLog();
    EXPECT_NEAR(Figure(texts[0], "方位角闭合差 ="), 15.0, 0.05);
    EXPECT_EQ(texts[1].rfind("方位角闭合差合格", 0), 0u) << texts[1];
}

TEST_F(TraverseBlunderTest, StationsOutOfOrderFollowTheirForwardTargets) {
    Traverse t;
    t.angleErrorSeconds[3] = 30.0;
    const auto texts = Run(t.Text({0, 3, 1, 4, 2}));
    ASSERT_EQ(texts.size(), 2u) << platform.MessageLog();
    EXPECT_NE(texts[1].find("测站 P3 的角度观测值为 "), std::string::npos) << texts[1];
}

TEST_F(TraverseBlunderTest, ReciprocalLengthsFarApartAreReportedAndAveraged) {
    Traverse t;
    t.backObserved[1] = true;
    t.backLengthError[1] = 0.6;  // the mean is 0.3 m long
    const auto texts = Run(t.Text());
    ASSERT_EQ(texts.size(), 3u) << platform.MessageLog();
    EXPECT_EQ(texts[0], "测站 P1 至 P2 的边长往返观测值相差较大,\n较差为0.600米");
    EXPECT_NE(texts[2].find(
                  "测站 P1 至 P2 的往返边长(或与之平行的边)观测值可能都含有粗差，粗差为0.300米"),
              std::string::npos)
        << texts[2];
}

TEST_F(TraverseBlunderTest, FilesThatAreNoConnectingTraverseAreRefusedWithTheirReason) {
    const Traverse t;
    const std::string good = t.Text();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"a station with one direction", replaced("P2\nP1 L 0.0000\n", "P2\n"),
         "测站:P2不是导线观测!"},
        {"no end orientation point", replaced("D ", "E "),
         "附合导线的终止定向点(D) D 不是已知点，观测文件中没有它的坐标!"},
        {"no start orientation point", replaced("A ", "Z "),
         "附合导线的起始定向点(A) A 不是已知点，观测文件中没有它的坐标!"},
        {"an end station without coordinates", replaced("C 1790", "Q 1790"),
         "附合导线的终点(C) C 不是已知点，观测文件中没有它的坐标!"},
        {"a broken chain", replaced("P2\nP1 L 0.0000\nP3 L", "P2\nP1 L 0.0000\nX9 L"),
         "测站 P2 的前视点 X9 不是导线的下一个测站，\n观测文件不是一条附合导线!"},
        {"the forward direction first", replaced("P3\nP2 L 0.0000\nC L", "P3\nC L 0.0000\nP2 L"),
         "测站 P3 的第一个方向不是指向导线的前一测站 P2，\n观测文件不是一条附合导线!"},
        {"a single station", "1.0 2 2 1\nA 0 0\nB 100 0\nD 100 100\nB\nA L 0\nD L 90\n",
         "观测文件中的导线测站少于两个，不是一条附合导线!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = Run(c.text);
        ASSERT_EQ(texts.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(texts[0], c.message);
    }
}

TEST_F(TraverseBlunderTest, ACancelledChoiceOrAnUnreadableFileStopsTheCommand) {
    platform.dialogPaths = {""};
    EXPECT_FALSE(RunTraverseBlunder(vemo::SilentProgress()));
    EXPECT_TRUE(platform.messages.empty());
    const std::string path = (folder.Dir() / "bad.IN2").string();
    std::ofstream(path) << "1.0 2 2 1\nA 0 x\n";
    platform.dialogPaths = {path};
    EXPECT_FALSE(RunTraverseBlunder(vemo::SilentProgress()));
    EXPECT_FALSE(platform.messages.empty());
}

}  // namespace
